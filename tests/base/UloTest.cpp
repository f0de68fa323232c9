/*
 * Checks the bitmap, the id set, the bit stream writer, the dump context and the toggle reader.
 * The bitmap is compared with hand-worked indices and, under random changes, with a plain standard
 * container that receives the same changes. The toggle tests write a JSON file into a directory of
 * their own, point an environment variable at it, and look at both the answer and what was logged.
 * getToggleState reads the file afresh on each call, but the named toggle functions keep their
 * first answer for the life of the process, so only one test here asks them.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <vector>

#include "base/ulo/BitStream.h"
#include "base/ulo/DumpContext.h"
#include "base/ulo/HBitmap.h"
#include "base/ulo/IdSet.h"
#include "base/ulo/Toggles.h"
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"

namespace {

using namespace Ulo;
using enum IndexPreference;
using testing::ElementsAre;

// What a search returns when it finds no bit.
constexpr U32 none = 0xffffffff;

// The sizes lie on both sides of those at which the tree gains a level.
TEST(HBitmap, HandsOutEveryIndexOnceAndNoneBeyondItsSize) {
  for (const U32 size : {0, 1, 63, 64, 65, 4096, 4097}) {
    const auto bitmap = hBitmapFactory(/*id=*/7, size, BitState::allSet);
    EXPECT_EQ(bitmap->findBitInClearState(lowest), none);
    for (U32 index = 0; index < size; ++index) {
      // Clearing the bit just found makes the next index the lowest one, so the loop fails at the
      // first index that is skipped or handed out twice.
      ASSERT_EQ(bitmap->findBitInSetState(lowest), index);
      bitmap->clearBit(index);
    }
    EXPECT_EQ(bitmap->findBitInSetState(lowest), none);
    for (U32 index = 0; index < size; ++index) {
      ASSERT_EQ(bitmap->findBitInClearState(lowest), index);
      bitmap->setBit(index);
    }
    EXPECT_EQ(bitmap->findBitInClearState(lowest), none);
    // For size 0 the subtraction wraps to 0xffffffff, which equals none, so the empty bitmap needs
    // no case of its own.
    EXPECT_EQ(bitmap->findBitInSetState(highest), size - 1);
    for (U32 index = 0; index < size; ++index) bitmap->clearBit(index);
    EXPECT_EQ(bitmap->findBitInSetState(highest), none);
    EXPECT_EQ(bitmap->findBitInClearState(highest), size - 1);
  }
}

TEST(HBitmap, SearchesInARangeAgreeWithAnOrderedSet) {
  constexpr U32 size = 300'000;
  const auto bitmap = hBitmapFactory(0, size, BitState::allClear);
  std::set<U32> model;
  // The fixed seed repeats the same steps in each run, so a failure can be reproduced.
  std::mt19937 random(1);
  for (int step = 0; step < 20'000; ++step) {
    const U32 index = random() % size;
    // The victim is the nearest set index at or above the random one. Clearing the random index
    // itself would mostly hit a bit that is already clear.
    if (const auto victim = model.lower_bound(index); victim != model.end() && random() % 2) {
      bitmap->clearBit(*victim);
      model.erase(victim);
    } else {
      bitmap->setBit(index);
      model.insert(index);
    }
    const U32 begin = random() % size;
    // The shift of 12 to 31 bits gives lengths from 0 or 1 up to 1,048,575, so short ranges are as
    // well covered as long ones. The end is cut to the size, and an empty range must find nothing.
    const U32 end = std::min<U32>(size, begin + (random() >> (12 + random() % 20)));
    // The range is half-open: when both bounds meet, no set index lies in it; otherwise the
    // highest one is just before last.
    const auto first = model.lower_bound(begin), last = model.lower_bound(end);
    ASSERT_EQ(bitmap->isBitSet(index), model.contains(index));
    ASSERT_EQ(bitmap->findBitInSetStateInRange(lowest, begin, end), first == last ? none : *first);
    ASSERT_EQ(bitmap->findBitInSetStateInRange(highest, begin, end), first == last ? none : *std::prev(last));
  }
}

// An allocator takes the lowest clear index and gives indices back in any order: each search must see what
// was given back below what the one before it found, also once none was left.
TEST(HBitmap, TheLowestClearIndexIsFoundWhereverIndicesAreGivenBack) {
  const auto bitmap = hBitmapFactory(0, 4097, BitState::allClear);
  // Plays the allocator: takes the lowest clear index, or returns none and changes nothing when
  // the bitmap is full.
  const auto take = [&] {
    const U32 index = bitmap->findBitInClearState(lowest);
    if (index != none) bitmap->setBit(index);
    return index;
  };
  for (U32 index = 0; index < 200; ++index) ASSERT_EQ(take(), index);
  // Given back in falling order, the indices must still come out as 3, then 70, and only then 200,
  // the first one never taken.
  bitmap->clearBit(70);
  bitmap->clearBit(3);
  EXPECT_EQ(take(), 3);
  EXPECT_EQ(take(), 70);
  EXPECT_EQ(take(), 200);
  // Ends because each round sets one more of the 4097 bits.
  while (take() != none) {
  }
  // 4096 is alone in the last word and is given back first, yet 64 must be found before it.
  bitmap->clearBit(4096);
  bitmap->clearBit(64);
  EXPECT_EQ(take(), 64);
  EXPECT_EQ(take(), 4096);
  EXPECT_EQ(take(), none);
  EXPECT_EQ(bitmap->findBitInClearState(highest), none);
  // Runs given back or taken at once count alike.
  const auto runs = hBitmapFactory(1, 100, BitState::allClear);
  for (U32 index = 0; index < 10; ++index) runs->setBit(index);
  // The end is not included: 2, 3 and 4 become clear. The run set next stops at 11, so 12 is the
  // lowest clear index.
  runs->clearBits(2, 5);
  EXPECT_EQ(runs->findBitInClearState(lowest), 2);
  runs->setBits(2, 12);
  EXPECT_EQ(runs->findBitInClearState(lowest), 12);
}

// Ranges that begin and end inside a word, on its edges, and across the words of all three levels; both
// searches, of the set bits and of the clear ones, see every change.
TEST(HBitmap, RangesAgreeWithAModel) {
  constexpr U32 size = 20'000;
  const auto bitmap = hBitmapFactory(0, size, BitState::allClear);
  std::vector<bool> model(size);
  const auto lowestFrom = [&](bool bit, U32 from) {
    const auto found = std::find(model.begin() + from, model.end(), bit);
    return found == model.end() ? none : static_cast<U32>(found - model.begin());
  };
  // This name hides the enumerator highest inside the test, so the searches below have to spell
  // out IndexPreference::highest.
  const auto highest = [&](bool bit) {
    const auto found = std::find(model.rbegin(), model.rend(), bit);
    // Turns a reverse position into an index: a match on the last bit is rbegin, which gives size
    // - 1.
    return found == model.rend() ? none : static_cast<U32>(model.rend() - found - 1);
  };
  std::mt19937 random(2);
  for (int step = 0; step < 2'000; ++step) {
    const U32 begin = random() % size;
    // Lengths go up to 32,767, more than the size, so some runs are cut off exactly at the end of
    // the bitmap.
    const U32 end = std::min<U32>(size, begin + (random() >> (17 + random() % 15)));
    const bool set = random() % 2;
    if (set) {
      bitmap->setBits(begin, end);
    } else {
      bitmap->clearBits(begin, end);
    }
    std::fill(model.begin() + begin, model.begin() + end, set);
    const U32 probe = random() % size;
    ASSERT_EQ(bitmap->isBitSet(probe), model[probe]);
    ASSERT_EQ(bitmap->findBitInSetStateInRange(lowest, probe, size), lowestFrom(true, probe));
    ASSERT_EQ(bitmap->findBitInSetState(IndexPreference::highest), highest(true));
    ASSERT_EQ(bitmap->findBitInClearState(lowest), lowestFrom(false, 0));
    ASSERT_EQ(bitmap->findBitInClearState(IndexPreference::highest), highest(false));
  }
  bitmap->setBits(0, size);
  EXPECT_EQ(bitmap->findBitInClearState(lowest), none);
  bitmap->clearBits(0, size);
  EXPECT_EQ(bitmap->findBitInSetState(lowest), none);
}

// Valid indices are 0 to 9, but 10 is still a valid end, so the range calls need 11 to fail. Each
// EXPECT_DEATH runs its statement in a child process and leaves this bitmap as it is.
TEST(HBitmap, AnIndexBeyondTheSizeIsFatal) {
  const auto bitmap = hBitmapFactory(0, 10, BitState::allSet);
  EXPECT_DEATH(bitmap->isBitSet(10), "index < size");
  EXPECT_DEATH(bitmap->setBit(10), "index < size");
  EXPECT_DEATH(bitmap->clearBit(10), "index < size");
  EXPECT_DEATH(bitmap->setBits(5, 11), "end <= size");
  EXPECT_DEATH(bitmap->findBitInSetStateInRange(lowest, 0, 11), "end <= size");
}

// The double 2 is dropped and the rest is sorted. Reading accepts any order and loose spaces, but
// not a trailing comma, text after the bracket, or 65536, the first number beyond 16 bits.
TEST(IdSet, IsOrderedAndRoundTrips) {
  const IdSet set{9, 2, 300, 2};
  EXPECT_THAT(std::vector(set.begin(), set.end()), ElementsAre(2, 9, 300));
  EXPECT_EQ(Zel::toText(set), "[2, 9, 300]");
  EXPECT_EQ(IdSet("[300,9, 2]"), set);
  EXPECT_TRUE(IdSet(Zel::toText(IdSet())).empty());
  for (const char* text : {"", "[1", "[1,]", "[65536]", "[1]x"}) {
    EXPECT_THROW(IdSet{text}, Zel::ParseError) << text;
  }
}

TEST(BitStream, ReplacesOnlyItsRun) {
  U32 words[4] = {0xffffffff, 0x0000ff00};
  const auto stream = std::as_writable_bytes(std::span(words));
  // Only the low 8 bits of the value, 0x5a, are stored. Bits 28 to 31 of the first word take the
  // a, bits 0 to 3 of the second take the 5, and the neighbouring bits stay.
  bitStreamStore(stream, 28, 8, 0xf5a);
  EXPECT_THAT(words, ElementsAre(0xafffffff, 0x0000ff05, 0, 0));
  EXPECT_DEATH(bitStreamStore(stream, 0, 64, 0), "len < 64");
  EXPECT_DEATH(bitStreamStore(stream, 0, 73, 0), "startSlice >= endSlice - 8");
  // The stream has 128 bits, and 125 + 4 would end at 129.
  EXPECT_DEATH(bitStreamStore(stream, 125, 4, 0), "failed");
}

TEST(DumpContext, AHostReadsTheIndentedLinesByName) {
  const Zel::Any context = Zel::construct("Ulo::DumpContext");
  // Both calls reach the one object behind context, so their lines add up in its text. The number
  // is the indent in spaces, and %x prints 14 as e.
  _objDumpPrintf(context.as<Ptr<const DumpContext>>(), 0, "Sm(%x)\n", 14);
  _objDumpPrintf(context.as<Ptr<const DumpContext>>(), 2, "%s: %d\n", "count", 3);
  EXPECT_EQ(context.get("text").as<Pilko::String>(), "Sm(e)\n  count: 3\n");
  EXPECT_THROW(_objDumpPrintf(nullptr, 0, "lost"), Zel::NullArgumentError);
}

struct Toggles : testing::Test {
  // mkdtemp replaces the XXXXXX in directory itself, so the file writer and the destructor use the
  // real name too.
  Toggles() { setenv("VORN_TOGGLE_DIR", mkdtemp(directory.data()), /*overwrite=*/1); }
  ~Toggles() override { std::filesystem::remove_all(directory); }

  // Replaces the whole file. The stream is a temporary, so the text is written out and closed
  // before the next statement reads it.
  void fileIs(const char* text) { std::ofstream(directory + "/Vorn.json") << text; }
  static bool state(const char* name, bool otherwise) {
    return QeToggles::getToggleState(name, "Vorn.json", otherwise);
  }

  std::string directory = testing::TempDir() + "toggles.XXXXXX";
  Zel::Capture capture;
};

TEST_F(Toggles, AStatedValueBeatsTheDefault) {
  // There is no file yet: that gives the default and, unlike an empty file, logs nothing.
  EXPECT_TRUE(state("Off", true));
  fileIs("{}");
  EXPECT_TRUE(state("Off", true));
  fileIs(" {\"Off\": false,\r\n\t\"On\" :true }\n");
  EXPECT_FALSE(state("Off", true));
  EXPECT_TRUE(state("On", false));
  // O begins both keys in the file but is neither of them: only a whole key counts.
  EXPECT_FALSE(state("O", false));
  EXPECT_TRUE(capture.lines.empty());
}

TEST_F(Toggles, AKeyIsReadAsJsonReadsIt) {
  struct Case {
    const char* text;
    const char* name;
  };
  for (const auto& [text, name] :
       {Case{R"({"J2P\u0076lan\u0056xlan": false})", "J2PvlanVxlan"}, Case{R"({"A\"B": false})", "A\"B"},
        Case{R"({"A\\": false})", "A\\"}, Case{R"({"\/\b\f\n\r\t": false})", "/\b\f\n\r\t"},
        Case{R"({"\u00e9\u20AC\ud83d\ude00": false})", "\u00e9\u20ac\U0001f600"},
        Case{"{\"\u00e9\u20ac\U0001f600\": false}", "\u00e9\u20ac\U0001f600"}}) {
    fileIs(text);
    EXPECT_FALSE(state(name, true)) << text;
  }
  EXPECT_TRUE(capture.lines.empty());
}

TEST_F(Toggles, AMalformedFileIsLoggedAndGivesTheDefault) {
  const auto expectMalformed = [&](const char* text) {
    fileIs(text);
    // Without this the entries of earlier texts would add up, and ElementsAre accepts exactly one.
    capture.lines.clear();
    EXPECT_TRUE(state("A", true)) << text;
    EXPECT_THAT(capture.logs(), ElementsAre("TOGGLE_FILE_INVALID")) << text;
  };
  // Most of these texts state false for A, so the default of true also shows that nothing is taken
  // from a file with an error further on, such as the x after the closing brace.
  for (const char* text :
       {"", R"({"A": false)", R"({"A": false,})", R"({"A": 0})", R"({"A": falsey})", R"({"A": false} x)",
        R"({A: false})", R"({"A": false "B": true})", "{\"A\tB\": false}", "{\"A\x01\": false}",
        R"({"A\q": false})", R"({"A\u00g1": false})", R"({"A\u00": false})", R"({"A\": false})",
        R"({"A\ud83d\n": false})", R"({"A\ude00": false})", R"({"A": fals})", R"({"A": True})"}) {
    expectMalformed(text);
  }
  // JSON's whitespace is only space, tab, line feed and carriage return.
  for (const char* text : {"{\"A\":\vfalse}", "{\"A\":\ffalse}", "\v{\"A\": false}", "{\"A\": false}\f",
                           "{\f\"A\": false}", "{\"A\"\v: false}"}) {
    expectMalformed(text);
  }
  EXPECT_TRUE(QeToggles::getToggleState("A", ".", true)) << "a file that opens but cannot be read";
}

TEST_F(Toggles, TheFirstAnswerHolds) {
  fileIs(R"({"J2PvlanVxlan": false})");
  EXPECT_FALSE(Hardware::toggleJ2PvlanVxlanEnabled());
  EXPECT_TRUE(Hardware::toggleJ2DivergentVniToVsiLifEnabled());
  // The answer is held per process, so a call made earlier in the same process would decide this
  // test's result.
  fileIs(R"({"J2PvlanVxlan": true})");
  EXPECT_FALSE(Hardware::toggleJ2PvlanVxlanEnabled());
}

}  // namespace
