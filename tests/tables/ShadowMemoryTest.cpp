/*
 * Checks how an agent's start lays its shadow tables out in local memory, and what survives when
 * the agent stops and starts again. Each test hands a list of table names and sizes to a section,
 * which registers fake tables for them; the start then gives each a block, and the test reads the
 * raw words back. A table's size is asked for more than once during a start, so a fake can change
 * its answer between the askings. Later tests cover records that move with their table, the
 * recorded layout of the chips, and the command ring's DMA memory.
 */
#include <gmock/gmock.h>

#include <cstring>
#include <fstream>

#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "platform/memory/DmaMemory.h"
#include "sem/SemShadow.h"
#include "sim/Agent.h"
#include "tables/HwTableAccess.h"
#include "tables/HwTableBase.h"

namespace {

using namespace Hardware::VornTunnel;
using testing::Each;
using testing::ElementsAre;

// Reports its sizes in turn, and from then on the last.
struct Sized : HwTableBase {
  Sized(const Sim::Agent& agent, const Pilko::String& name, std::vector<U32> sizes)
      : HwTableBase(name, agent.vornStatus, agent.fapRevProperties), sizes(std::move(sizes)) {}

  // With sizes {8, 16} the first call returns 8 and each later one 16, which makes the layout's
  // passes disagree. The list needs at least one value, since size() - 1 wraps round on an empty
  // one.
  U32 size() const override { return sizes[std::min(asked++, sizes.size() - 1)]; }
  // Records are 4 bytes long, so the one at offset 4 of a table is its record 1.
  U32 entrySize() const override { return sizeof(U32); }

  std::vector<U32> sizes;
  // Mutable because size() is const yet has to count its calls.
  mutable size_t asked = 0;
};

using Tables = std::vector<std::pair<Pilko::String, std::vector<U32>>>;

struct Shadows : Sim::Section {
  Shadows(Sim::Agent& agent, Tables tables) : Section(agent), tables(std::move(tables)) {}

  // Each call creates new tables, whose count of askings begins again at 0.
  void registerShadows() override {
    for (const auto& [name, sizes] : tables) {
      agent_.hwShadow->tableIs(Zel::create<Sized>(agent_, name, sizes));
    }
  }

  Tables tables;
};

class ShadowMemory : public testing::Test {
 protected:
  void start(const Tables& tables) {
    agent.add<Shadows>(tables);
    agent.start();
  }

  // The offset is in bytes from the start of local memory, the count in 32-bit words.
  std::vector<U32> words(U32 offset, U32 count) const {
    std::vector<U32> result(count);
    agent.localMemory->read(offset, result.data(), count * sizeof(U32));
    return result;
  }

  // This is where the table's data begins, 48 bytes past the start of its block.
  U32 offsetOf(const Pilko::String& name) const {
    return Pilko::checkedCast<HwTableBase>(*agent.hwShadow->table(name)).tolvaneOffset();
  }

  // Numbering from 100 keeps the names equally long, so name order is also number order. A table
  // of size 0 still takes a block of 56 bytes.
  static Tables numbered(U32 count) {
    Tables tables;
    for (U32 i = 0; i < count; ++i) tables.push_back({"t" + std::to_string(100 + i), {0}});
    return tables;
  }

  Sim::Agent agent{{Sim::jericho}};
};

// The header takes 192 bytes: magic, total size, table count and 45 block offsets. A block is 48
// bytes of magic, name and size, then the data rounded up to 8 bytes, then an 8-byte trailer. So
// "Zero", which sorts first by its capital, takes 56 bytes from 192, and "a" with 13 rounded to 16
// takes 72 from 248, which puts "b" at 320 and the end at 392.
TEST_F(ShadowMemory, BlocksLieInNameOrderAroundDataThatIsLeftAlone) {
  constexpr U32 old = 0x5a5a5a5a;
  agent.localMemory->fill(0, 0x5a, 392);
  start({{"b", {16}}, {"a", {13}}, {"Zero", {0}}});

  for (int life = 0; life < 2; ++life, agent.restart()) {
    EXPECT_THAT(words(0, 6), ElementsAre(0x1234abcd, 392, 3, 192, 248, 320));
    // The offsets that no table uses are zeroed, although the memory was filled with 0x5a before.
    EXPECT_THAT(words(24, 42), Each(0));
    // clang-format off
    EXPECT_EQ(words(192, 50), (std::vector<U32>{
        0xef5678ab, 0x6f72655a, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0,                     0x12345678, 0x90abcdef,
        0xef5678ab,        'a', 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, old, old, old, old, 0x12345678, 0x90abcdef,
        0xef5678ab,        'b', 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, old, old, old, old, 0x12345678, 0x90abcdef}));
    // clang-format on
    EXPECT_THAT((std::vector{offsetOf("Zero"), offsetOf("a"), offsetOf("b")}), ElementsAre(240, 296, 368));
  }
}

TEST_F(ShadowMemory, TheExactMatchTablesAreRegisteredButOwnNoBlock) {
  start({});
  EXPECT_THAT(words(0, 4), ElementsAre(0x1234abcd, 192, 0, 0));
  EXPECT_EQ(agent.semShadow->table().size(), 28);
  for (const auto& [keyType, table] : agent.semShadow->table()) {
    EXPECT_EQ(agent.hwShadow->table(table->name()), table);
  }
}

TEST_F(ShadowMemory, TheMostTablesAndTheLongestNameFit) {
  Tables tables = numbered(44);
  tables.push_back({Pilko::String(31, 'z'), {0}});
  start(tables);
  // The last of the 45 offsets lies at 12 + 44 * 4 = 188, and its block follows 44 empty ones: 192
  // + 44 * 56 = 2656.
  EXPECT_THAT(words(188, 1), ElementsAre(2656));
  // The name begins 4 bytes into the block, so these words are its last 8 bytes, with the
  // terminating zero in the 32nd, and then the size.
  EXPECT_THAT(words(2656 + 28, 3), ElementsAre(0x7a7a7a7a, 0x007a7a7a, 0));
}

TEST_F(ShadowMemory, TheExactMatchRegionMayEndWithTheChunk) {
  // The 248 bytes are the header's 192 and the block's own 56, so the blocks end at 0x3660000 and
  // leave exactly 0x9a0000 of the chunk.
  start({{"a", {0x4000000 - 0x9a0000 - 248}}});
  EXPECT_THAT(words(4, 1), ElementsAre(0x3660000));
}

// Each start runs in the child process of its EXPECT_DEATH, so the fixture's agent is still
// unstarted for the next case.
TEST_F(ShadowMemory, ALayoutThatCannotBeKeptEndsTheProcess) {
  EXPECT_DEATH(start(numbered(46)), "localHwShadowHdr.numTables <= MAX_NUM_TABLES");
  EXPECT_DEATH(start({{"a", {0x4000000 - 0x9a0000 - 247}}}), R"(size <= tolvaneChunk\(\)->size\(\))");
  // Rounding this size up in 32 bits would wrap to a small number that seems to fit.
  EXPECT_DEATH(start({{"a", {0xffffffff}}}), R"(size <= tolvaneChunk\(\)->size\(\))");
  EXPECT_DEATH(start({{Pilko::String(32, 'z'), {0}}}), R"(sizeof\( thdr.tableName \) > tblIter)");
  EXPECT_DEATH(start({{"a", {8, 16}}, {"b", {8}}}), "offset1 == offset2");
}

// Called by name on a running agent, even one whose ring a host has dropped, neither lays
// local memory out again, nor changes the shadows or the ring.
TEST_F(ShadowMemory, TheLayoutIsMadeOnceWhateverAHostCalls) {
  start({{"b", {16}}, {"a", {13}}});
  const std::vector<U32> header = words(0, 48);
  const U32 tables = agent.hwShadow->table().size();
  const Zel::Any access = agent.tableAccess;
  // Fetched before the drop, as cmdRing() returns nothing afterwards.
  const auto ring = agent.tableAccess->cmdRing();
  for (const bool dropped : {false, true}) {
    if (dropped) access.call("cmdRingDel");
    for (const char* step : {"createHwShadow", "handleInitialized"}) {
      EXPECT_THROW(access.call(step), Zel::RangeError) << step;
    }
  }
  EXPECT_EQ(words(0, 48), header);
  EXPECT_EQ(agent.hwShadow->table().size(), tables);
  EXPECT_EQ(offsetOf("a"), 240u);
  EXPECT_TRUE(ring->empty());
  EXPECT_FALSE(agent.tableAccess->cmdRing());
}

TEST_F(ShadowMemory, FromThenOnAWriteMustStayInsideItsTable) {
  // Switched off first, so that the death below shows that the start switches the check on. Offset
  // 8 is just past the table's 8 bytes, where its trailer lies.
  Hardware::Vorn::tolvaneWriteBoundsCheckIs(false);
  start({{"a", {8}}});
  auto& table = Pilko::checkedCast<HwTableBase>(*agent.hwShadow->table("a"));
  EXPECT_DEATH(table.doWriteTolvane32(8, 0), "4 bytes at 8 leave a");
}

TEST_F(ShadowMemory, AnUnfinishedLayoutHasNoMagic) {
  start({{"a", {8}}});
  agent.stop();
  agent.add<Shadows>(Tables{}).tables = {{"a", {8, 16}}};
  EXPECT_DEATH(agent.start(), "offset1 == offset2");
  // The child that died wrote this header, and the parent reads it through the shared local
  // memory. Size and count are filled in from the first pass, 192 + 48 + 8 + 8 = 256, while the
  // magic is still 0.
  EXPECT_THAT(words(0, 3), ElementsAre(0, 256, 1));
}

// A table that another one's block pushes to a new place, or whose own size changes, finds its records where
// it left them in its data area; one that has no room left for a record drops it with a trace.
TEST_F(ShadowMemory, ATableThatMovesOrChangesSizeTakesItsRecordsAlong) {
  start({{"b", {12}}, {"c", {8}}});
  const auto tableNamed = [&](const char* name) -> HwTableBase& {
    return Pilko::checkedCast<HwTableBase>(*agent.hwShadow->table(name));
  };
  for (U32 i = 0; i < 3; ++i) tableNamed("b").doWriteTolvane32(4 * i, 11 + i);
  tableNamed("c").doWriteTolvane32(0, 21);
  tableNamed("c").doWriteTolvane32(4, 22);
  agent.stop();
  // Before, the data of "c" lay at 312, which is now inside that of "b" from 304 to 328. Its
  // records would be lost if "b" were written before they were read.
  agent.add<Shadows>(Tables{}).tables = {{"a", {8}}, {"b", {20}}, {"c", {4}}};

  const Zel::Capture capture;
  Zel::traceSettingIs("HwTableAccess/0");
  agent.start();
  Zel::traceSettingIs("");
  EXPECT_THAT((std::vector{offsetOf("a"), offsetOf("b"), offsetOf("c")}), ElementsAre(240, 304, 384));
  EXPECT_THAT(words(304, 7), ElementsAre(11, 12, 13, 0, 0, 0, 0x12345678));
  // The data area is padded to 8 bytes, but the table's own size of 4 decides: record 1, the value
  // 22, is dropped and the padding stays 0.
  EXPECT_THAT(words(384, 3), ElementsAre(21, 0, 0x12345678));
  EXPECT_THAT(
      capture.traces(),
      testing::IsSupersetOf({
          "HwTableAccess::createHwShadow a was not laid out before: its data area starts empty",
          "HwTableAccess::createHwShadow b was laid out elsewhere before: it takes its records along",
          "c has no room for its record 1 of 4 bytes that the layout before this one held; it is dropped",
      }));
}

// The first start records the layout of the chips present. Only a chip that it does not serve changes it, and
// only then does a start keep a copy of local memory; a FAP that is out at a start changes nothing.
TEST_F(ShadowMemory, TheLayoutIsRecordedAndOnlyGrows) {
  using Hardware::Vorn::SwitchLayout;
  constexpr U32 jericho = SwitchLayout::bitOf(Hardware::Vorn::majorBcm88375);
  constexpr U32 jericho2 = SwitchLayout::bitOf(Hardware::Vorn::majorBcm88690);
  // Restarts the agent and returns how often that start traced a new layout.
  const auto started = [&] {
    const Zel::Capture capture;
    Zel::traceSettingIs("HwTableAccess/0");
    agent.restart();
    Zel::traceSettingIs("");
    return std::ranges::count_if(capture.traces(), [](const Pilko::String& trace) {
      return trace.starts_with("Local memory is laid out anew: ");
    });
  };
  start({{"a", {8}}});
  EXPECT_EQ(agent.vornStatus->layout(), SwitchLayout(jericho, Hardware::Vorn::fapTypeJericho, 1));
  EXPECT_EQ(started(), 0);

  agent.addFap(1, Sim::jericho2);
  EXPECT_EQ(started(), 1);
  const SwitchLayout both(jericho | jericho2, Hardware::Vorn::fapTypeJericho, 2);
  EXPECT_EQ(agent.vornStatus->layout(), both);
  agent.removeFap(0);
  EXPECT_EQ(started(), 0);
  EXPECT_EQ(agent.vornStatus->layout(), both);

  // A record that no start makes is no record: the start lays out for the chips present. Each is a FAP type
  // that no chip has, a major of no chip, an oldest type that is not that of the oldest major, too many FAPs.
  constexpr U32 legacy = SwitchLayout::bitOf(Hardware::Vorn::FapRevMajor{1});
  const U32 damages[][3] = {{jericho, 99, 2},  {jericho | legacy, 1, 2},   {legacy, 1, 2},
                            {1, 0, 2},         {jericho | jericho2, 3, 2}, {0, 1, 2},
                            {jericho2, 3, 129}};
  for (const auto& [majors, oldest, maxFaps] : damages) {
    // The agent is down while its record is overwritten, and the file is closed before the start
    // so that the damage is on disk when it is read.
    agent.stop();
    // Opening for both reading and writing keeps the existing contents and does not create the
    // file, so the record must exist already.
    std::fstream file(agent.stateDirectory->pathOf("layout-shadows"),
                      std::ios::in | std::ios::out | std::ios::binary);
    const U32 damaged[] = {0x4c415931, majors, oldest, maxFaps};
    file.write(reinterpret_cast<const char*>(damaged), sizeof damaged);
    file.close();
    const Zel::Capture capture;
    Zel::traceSettingIs("HwTableAccess/0");
    agent.start();
    Zel::traceSettingIs("");
    EXPECT_THAT(capture.traces(),
                testing::Contains(
                    "The recorded layout of local memory is damaged: the layout follows the chips present"))
        << majors << " " << oldest << " " << maxFaps;
    // Only FAP 1 is present by now, so Jericho drops out of the layout, which a sound record would
    // have kept.
    EXPECT_EQ(agent.vornStatus->layout(), SwitchLayout(jericho2, Hardware::Vorn::fapTypeJericho2, 2));
  }
}

TEST_F(ShadowMemory, TheRingStartsEmptyOnZeroedDmaMemory) {
  start({});
  auto* const memory = static_cast<U8*>(dmamem_map("cmdRing", 1, 0, 0));
  // Dirties the ring's memory through a mapping of the same name, so that the zeros found after
  // the restart must come from the start.
  std::memset(memory, 0xff, 0x9000);
  agent.restart();

  const auto& ring = *agent.tableAccess->cmdRing();
  EXPECT_TRUE(ring.empty());
  EXPECT_EQ(ring.size(), 0x9000);
  EXPECT_EQ(ring.mappedAddress(), std::bit_cast<U64>(memory));
  // The address that the chip would use has to lead to the same bytes as the mapping.
  EXPECT_EQ(agent.stateDirectory->bus().resolve(ring.dmaAddress(), 0x9000).data(), memory);
  EXPECT_EQ(std::count(memory, memory + 0x9000, 0), 0x9000);
}

}  // namespace
