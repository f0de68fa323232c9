// What all accessor classes share, shown on the two in-LIF tables.
#include <functional>
#include <memory>

#include "accessors/AccessorFactory.h"
#include "accessors/LifProfileAttributes.h"
#include "accessors/LifTable.h"
#include "base/zel/Output.h"
#include "tests/accessors/Harness.h"

namespace AccessorTest {
namespace {

using Hardware::Field;
using Hardware::LifProfileAttributes;
using Hardware::LifTable;
using testing::ElementsAre;
using testing::HasSubstr;
using Entry = LifTable::WithStorage;

// Of these two only second has discriminators: its new entries carry a result type at bit 174,
// while new entries of first start as all zeros.
constexpr ChipType first = ChipType::bcm88375A0;
constexpr ChipType second = ChipType::bcm88690B0;

TEST(Accessor, TypedSettersBuildTheEntryImage) {
  Entry entry(first, 0);
  entry.destinationIs(0x12345);
  entry.outLifLsbIs(0x1abcd);
  entry.sysInLifIs(0x3ffff);
  entry.doubleDataEntryMask();
  // outLifLsb starts at bit 19: 0x1abcd << 19 is 0xd5e680000, and 0x12345 below it makes
  // 0xd5e692345, split over words 0 and 1. In word 3, sysInLif gives 0xffffc and the mask call
  // adds bit 20.
  EXPECT_EQ(words(entry), (Words{0x5e692345, 0xd, 0, 0x1ffffc}));
  EXPECT_EQ(entry.outLifLsb(), 0x1abcdu);

  Entry wide(first, 7);
  wide.learnDataIs(0x123456789a);
  // The 40-bit field starts at bit 37 and so straddles words 1 and 2: 0x123456789a << 5 is
  // 0x2468acf1340.
  EXPECT_EQ(words(wide), (Words{0, 0x8acf1340, 0x246}));
  EXPECT_EQ(wide.learnData(), 0x123456789au);

  Entry overlapping(first, 2);
  overlapping.mplsVcLabelIs(0xfffff);
  overlapping.mplsPushProfileIs(3);
  // The label's twenty ones and the profile's two meet without a gap in the field that spans both,
  // which makes 22 ones.
  EXPECT_EQ(overlapping.outLifOrLabel(), 0x3fffffu);
}

TEST(Accessor, WholeByteFieldsAndGenericSettersKeepTheLowBits) {
  Entry entry(first, 1);
  entry.vsiIs(0x1fffe);
  // Bit 16 of 0x1fffe is lost, because vsi is two whole bytes. One word is enough for the
  // comparison, as trailing zero words are left out of the image.
  EXPECT_EQ(words(entry), Words{0xfffe});
  // The generic setter narrows the number to the field's byte type before the bound is checked, so
  // 0x100000105 arrives as 5 and passes, although the full number exceeds 0x3f.
  entry.setField64(fieldId(Field::cosProfile), 0x100000105);
  entry.stringFieldIs("vlanEditVid1", 0x10123);
  EXPECT_EQ(entry.cosProfile(), 5);
  // The part selects 64 bits of a wide field such as mdbEntry. This narrow field ignores it, so
  // even 9 is accepted.
  EXPECT_EQ(entry.stringField("vlanEditVid1", /*part=*/9), 0x123u);
}

// What a caller asks before it lets a number near a setter.
TEST(Accessor, AFieldTakesTheNumbersThatPassItsSettersBound) {
  // fieldTakes answers with a bool where the setter would end the process. cosProfile has 6 bits,
  // so 0x3f is the largest number that it takes.
  EXPECT_TRUE(LifTable::fieldTakes(first, 1, Field::cosProfile, 0x3f));
  EXPECT_FALSE(LifTable::fieldTakes(first, 1, Field::cosProfile, 0x40));
  EXPECT_TRUE(LifTable::fieldTakes(first, 7, Field::learnData, 0xffffffffff));
  EXPECT_FALSE(LifTable::fieldTakes(first, 7, Field::learnData, 0x10000000000));
  EXPECT_TRUE(LifTable::fieldTakes(first, 1, Field::vsi, ~U64{0})) << "two whole bytes keep the low bits";
  EXPECT_FALSE(LifTable::fieldTakes(second, 0, Field::mdbEntry, 0)) << "a bit array takes no number";
  EXPECT_FALSE(LifTable::fieldTakes(first, 1, Field::tpidProfile, 0)) << "a field of no layout";
  EXPECT_FALSE(LifTable::fieldTakes(/*chip=*/9, 0, Field::cosProfile, 0)) << "a chip type without the table";

  Entry entry(first, 1);
  entry.cosProfileIs(0x3f);
  EXPECT_DEATH(entry.cosProfileIs(0x40), "value <= 0x3f");
}

// What a caller reads of a layout without making an entry.
TEST(Accessor, AFieldsWidthIsReadFromTheLayoutAndIsZeroWhereThePairLacksIt) {
  EXPECT_EQ(LifTable::fieldWidthIn(first, 1, Field::cosProfile), 6);
  EXPECT_EQ(LifTable::fieldWidthIn(first, 1, Field::vsi), 16);
  EXPECT_EQ(LifTable::fieldWidthIn(first, 1, Field::tpidProfile), 0) << "a field of no layout";
  EXPECT_EQ(LifTable::fieldWidthIn(/*chip=*/9, 0, Field::cosProfile), 0) << "a chip type without the table";
}

TEST(Accessor, AWholeEntryFieldOverwritesTheDiscriminatorAndIsReadInParts) {
  Entry entry(second, 1);
  Raw256 value;
  // Bits 60 to 67, across the border between the first two 64-bit parts.
  value.bitsIs(60, 8, 0xa5);
  // The low six bits of 0xffc3 fall on the result type at bit 174 and read 3. Its bits 6 to 15
  // would land at 180 to 189, past the end of mdbEntry, and are dropped.
  value.bitsIs(174, 16, 0xffc3);
  entry.mdbEntryIs(value);
  EXPECT_EQ(entry.resultType(), 3);
  EXPECT_EQ(Zel::join({entry.mdbEntry()}),
            "0x00000000000000000000c00000000000000000000000000a5000000000000000");
  // Part 2 holds bits 128 to 191, so bit 174 shows up as bit 46.
  EXPECT_EQ(entry.stringField("mdbEntry", 2), U64{3} << 46);
  EXPECT_EQ(entry.stringField("mdbEntry", 3), 0u);
}

// The sanitizers watch the end of the allocation.
TEST(Accessor, AnUnalignedBufferNeedsOnlyTheBytesOfTheField) {
  const auto bytes = std::make_unique<U8[]>(1 + 5);
  // No stamp is written for this chip type, so opening just five bytes does not fail; the length
  // matters only when a field is accessed. The value of outLifLsb ends at bit 35, in the fifth
  // byte.
  LifTable entry(first, bytes.get() + 1, 5, false, 0);
  entry.destinationIs(0x12345);
  entry.outLifLsbIs(0x1abcd);
  EXPECT_THAT(std::vector(&bytes[0], &bytes[0] + 6), ElementsAre(0, 0x45, 0x23, 0x69, 0x5e, 0x0d));
  EXPECT_EQ(entry.destination(), 0x12345u);
  EXPECT_EQ(entry.outLifLsb(), 0x1abcdu);
}

TEST(Accessor, AViewWithoutABufferLocatesFields) {
  // Offsets, lengths and validity follow from the chip type and variant alone, so no bytes are
  // needed for them.
  const LifTable view(first, nullptr, 0, false, 2);
  EXPECT_TRUE(view.isMplsPushProfileValid());
  EXPECT_EQ(view.mplsPushProfileOffset(), 40);
  EXPECT_EQ(view.mplsPushProfileLen(), 4);
  EXPECT_FALSE(view.isVsiValid());
  // An id without a field here gets false and 0, whereas fieldOffset would end the process.
  // 0x10043 needs more than 16 bits; cutting it short would ask about 0x43 instead.
  for (U32 id : {fieldId(Field::vsi), fieldId(Field::tpid0), 0u, 500u, 0x10043u}) {
    EXPECT_FALSE(view.isFieldValid(id));
    EXPECT_EQ(view.fieldWidth(id), 0);
  }
}

TEST(Accessor, GetAllFieldsDropsTheBitsOfNoField) {
  std::vector<U8> bytes(80, 0xff);
  // Ones go in everywhere, so a zero that comes out marks a bit of no field: here bits 17 to 32
  // and those from 117 up.
  EXPECT_EQ(words(LifTable(first, bytes.data(), 80, true, 3)), (Words{0x1ffff, 0xfffffffe, ~0u, 0x1fffff}));
  EXPECT_EQ(LifProfileAttributes(second, bytes.data(), 4, true, 0).getAllFields(), 3u);
}

TEST(Accessor, ANewEntryGetsItsResultTypeAndNothingElse) {
  // Indexed by variant. This chip type has no variant 5, so the 0 in its place is a filler that
  // the loop skips.
  constexpr U8 resultTypes[] = {58, 2, 58, 37, 33, 0, 47, 40, 42, 49, 48, 52, 36, 39, 50, 62, 41};
  for (U8 variant = 0; variant < std::size(resultTypes); ++variant) {
    if (variant == 5) continue;
    // Bit 14 of word 5 is bit 5 * 32 + 14 = 174 of the entry.
    EXPECT_EQ(words(Entry(second, variant)), (Words{0, 0, 0, 0, 0, U32{resultTypes[variant]} << 14}));
  }
  EXPECT_EQ(words(Entry(ChipType::software, 0)), Words{});

  std::vector<U8> bytes(23, 0xff), expected = bytes;
  // Of the six bits of result type 2 only the second is set. Over ones, the stamp clears bit 174,
  // which is bit 6 of byte 21, and bits 176 to 179, the low half of byte 22. The neighbouring bits
  // keep their ones.
  expected[21] = 0xbf;
  expected[22] = 0xf0;
  LifTable(second, bytes.data(), 23, /*existing=*/false, 1);
  // Opening existing bytes compares the discriminator and writes nothing. It would end the process
  // here if the line before had not stamped a 2 over the ones.
  LifTable(second, bytes.data(), 23, /*existing=*/true, 1);
  EXPECT_EQ(bytes, expected);
}

TEST(Accessor, HandleBufStampsOnlyForAChipTypeWithDiscriminators) {
  Entry entry(second, 1);
  // Clears the constructor's stamp along with the entry, so that a later stamp can only come from
  // handleBuf.
  entry.mdbEntryIs({});
  for (ChipType chip : {first, ChipType::unknown}) entry.handleBuf(chip, nullptr, 0, /*existing=*/false, 1);
  EXPECT_EQ(entry.resultType(), 0);
  // The null buffer does not displace the entry's own storage, which is where the stamp arrives.
  entry.handleBuf(second, nullptr, 0, /*existing=*/false, 1);
  EXPECT_EQ(entry.resultType(), 2);
}

TEST(Accessor, TheRecogniserNeverFails) {
  U8 bytes[23] = {};
  // Stamps 58, the result type of variants 0 and 2 alike, so the recogniser accepts both. Variant
  // 1 needs a 2.
  LifTable(second, bytes, sizeof bytes, false, 0);
  EXPECT_TRUE(LifTable::isLifTable(second, bytes, 23, 0));
  EXPECT_TRUE(LifTable::isLifTable(second, bytes, 23, 2));
  EXPECT_FALSE(LifTable::isLifTable(second, bytes, 23, 1));
  EXPECT_FALSE(LifTable::isLifTable(second, bytes, 22, 0));
  EXPECT_FALSE(LifTable::isLifTable(ChipType{9}, bytes, 23, 0));
  // True means that no discriminator speaks against the bytes, not that the pair exists: second
  // has no variant 5. With nothing to compare, the buffer may be null.
  EXPECT_TRUE(LifTable::isLifTable(second, nullptr, 0, 5));
  EXPECT_TRUE(LifTable::isLifTable(first, nullptr, 0, 0));
}

TEST(Accessor, ACopyOwnsItsStorage) {
  Entry source(second, 3);
  source.vsiIs(1);
  Entry copy = source;
  Entry assigned(first, 0);
  // Assignment takes over the chip type and variant as well as the bytes. The target began as
  // variant 0 of first and then reads 37, the result type of variant 3 of second.
  assigned = source;
  source.vsiIs(2);
  EXPECT_EQ(copy.vsi(), 1u);
  EXPECT_EQ(assigned.vsi(), 1u);
  EXPECT_EQ(assigned.resultType(), 37);
}

TEST(Accessor, SpansVariantCountsAndIdentifiers) {
  const auto spanCount = [](ChipType chip) {
    const AsicUtils::EntrySpans spans = Entry(chip, 0).entrySpans();
    EXPECT_EQ(spans.count, 1u);
    EXPECT_EQ(spans.spans->first, 0u);
    return spans.spans->count;
  };
  EXPECT_EQ(spanCount(first), 16384u);
  EXPECT_EQ(spanCount(ChipType::software), 0u);
  EXPECT_EQ(Entry(first, 0).index_min(), 0u);
  EXPECT_EQ(Entry(first, 0).arrayIndex_min(), 0u);
  // The numbers run from 0 to 16 without 5, so the count is not the highest variant plus one.
  EXPECT_EQ(Entry(second, 0).tableVariantCount(), 16u);
  EXPECT_EQ(LifTable::tableVariantCount(4), 8u);
  // 260 is 4 modulo 256, so a chip type cut to one byte would wrongly report the 8 variants of
  // type 4.
  EXPECT_EQ(LifTable::tableVariantCount(260), 0u);
  EXPECT_TRUE(LifProfileAttributes::hasIdentifier(second, 0, 1));
  EXPECT_FALSE(LifProfileAttributes::hasIdentifier(second, 0, 2));
}

TEST(ChipType, PrintsItsNameOrElseItsNumber) {
  std::string names;
  for (U8 chip : {4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 20, 25, 31}) {
    names += Zel::join({ChipType{chip}, " "});
  }
  EXPECT_EQ(names,
            "BCM88375_A0 BCM88375_B0 BCM88470_A0 BCM88470_B0 BCM88680_A0 BCM88690_B0 BCM88800_A0 BCM88850_A0 "
            "13 BCM88859_A2 BCM88480_A0 BCM88480_B0 BCM88860_A0 BCM88890_A0 BCM88870_A0 Software ");
}

TEST(Accessor, TracesNameTheMemberThatWasCalled) {
  Zel::Capture capture;
  Zel::traceSettingIs("AsicUtilsVornTunnelMetaInfo/08");
  Entry entry(second, 6);
  entry.fodoIs(1);
  entry.fodo();
  // Generic calls also trace the typed members that they go through: learnInfoAsymLifBasicExtIs
  // follows setField64, and isFieldValid, isFodoValid and fodoLen follow fieldWidth.
  entry.setField64(fieldId(Field::learnInfoAsymLifBasicExt), 1);
  entry.mdbEntryIs({});
  entry.isVsiValid();
  entry.fieldWidth(fieldId(Field::fodo));
  entry.getAllFields();
  // Leaves no trace, so the expected list passes straight from getAllFields to fieldCount.
  entry.width();
  entry.fieldCount();
  entry.instanceCount();
  entry.entrySpans();
  entry.hasIdentifier(1);
  LifTable::isLifTable(first, nullptr, 0, 0);
  U32 untouched = 7;
  // For a variant that does not exist the call returns false, leaves its three outputs alone and
  // adds a second trace that ends in "failed.", at level 0.
  EXPECT_FALSE(LifTable::getSchanAddress(second, 5, untouched, untouched, untouched, 0, 0, 0));
  Zel::traceSettingIs("");

  EXPECT_EQ(untouched, 7u);
  const std::string pair = " chipType: 10 variant: 6";
  const std::string address =
      "static bool Hardware::LifTable::getSchanAddress(U32, U8, U32&, U32&, U32&, U16, U32, U16)"
      " chipType: 10 variant: 5";
  EXPECT_THAT(
      capture.traces(),
      ElementsAre(
          "LifTable chipType: BCM88690_B0 variant: 6", "void Hardware::LifTable::fodoIs(U32)" + pair,
          "U32 Hardware::LifTable::fodo() const" + pair,
          "virtual void Hardware::LifTable::setField64(U32, U64)" + pair,
          "void Hardware::LifTable::learnInfoAsymLifBasicExtIs(const U64&)" + pair,
          "void Hardware::LifTable::mdbEntryIs(const Raw256&)" + pair,
          "bool Hardware::LifTable::isVsiValid() const" + pair,
          "virtual U16 Hardware::LifTable::fieldWidth(U32) const" + pair,
          "virtual bool Hardware::LifTable::isFieldValid(U32) const" + pair,
          "bool Hardware::LifTable::isFodoValid() const" + pair,
          "U16 Hardware::LifTable::fodoLen() const" + pair,
          "Raw1024 Hardware::LifTable::getAllFields() const" + pair,
          "static U16 Hardware::LifTable::fieldCount(U32, U8)" + pair,
          "static U16 Hardware::LifTable::instanceCount(U32, U8)" + pair,
          "static Hardware::LifTable::EntrySpans Hardware::LifTable::entrySpans(U32, U8)" + pair,
          "static bool Hardware::LifTable::hasIdentifier(U32, U8, U32)" + pair + " identifier: 1",
          "static bool Hardware::LifTable::isLifTable(Hardware::ChipType, const U8*, U16, U8) chipType: "
          "BCM88375_A0",
          address, address + " failed."));
  EXPECT_THAT(capture.lines[1].origin, testing::MatchesRegex("VornTunnelMetaInfo:[0-9]+ fodoIs"));
  EXPECT_EQ(capture.lines.back().level, 0);
}

TEST(Accessor, EachBrokenPreconditionEndsTheProcessWithItsText) {
  // EXPECT_DEATH runs its statement in a child process, so no stamp or setter of a case reaches
  // these zeros or the two entries, and the order of the cases does not matter.
  U8 zeros[80] = {};
  Entry old(first, 0);
  Entry later(second, 0);
  const auto view = [&](ChipType chip, U16 len, bool existing) {
    return LifTable(chip, zeros, len, existing, 0);
  };
  const auto address = [](ChipType chip, U16 core, U32 tableEntry, U16 arrayIndex) {
    // One variable serves as all three outputs, since these calls are expected to die before the
    // values matter.
    U32 out;
    LifTable::getSchanAddress(chip, 0, out, out, out, core, tableEntry, arrayIndex);
  };

  struct Case {
    // Kept as a function, so that the failing call runs inside the death test and not while the
    // table is built.
    std::function<void()> action;
    const char* condition;
    const char* alsoSays = "VornTunnelMetaInfo:";
  };
  // A check with a message of its own reports its condition as a quoted string compared with
  // nullptr.
  const char* const explainedZero = "\"0\" == nullptr";
  const char* const explainedFalse = "\"false\" == nullptr";
  // Several rows stand one step past a limit: 22 bytes for a result type that ends in the 23rd,
  // 0x4000 for 14 bits, 121 + 8 = 129 bits out of 128. setField64 narrows 0x140 to 0x40, which the
  // bound 0x3f then rejects. Where entry 16384 and array index 8 are both out of range, the entry
  // is reported.
  const Case cases[] = {
      {[] { Entry(second, 5); }, explainedZero,
       " chipType: BCM88690_B0 variant: 5 not in metainfo for LifTable!"},
      {[&] { view(second, 22, false); }, "len_ >= 23",
       "void Hardware::LifTable::handleBuf(Hardware::ChipType, "},
      {[&] { view(second, 22, true); }, "len_ >= 23"},
      {[&] { view(second, 23, true); },
       "({ U8 n = 0; getBuf( buf_, len_, (U8 *)&n, sizeof( U8 ), 6, 174 ); ( n == 58 ); })"},

      {[&] { old.vsiIs(0); }, "0", "void Hardware::LifTable::vsiIs(U32)"},
      {[&] { old.mplsVcLabel(); }, "variant_ == 2"},
      {[&] { later.mplsVcLabelOffset(); }, "0", "U16 Hardware::LifTable::mplsVcLabelOffset() const"},
      {[&] { later.learnInfoMask(); }, "variant_ == 1", "void Hardware::LifTable::learnInfoMask()"},
      {[&] { old.lifGenericData0Len(); }, explainedZero,
       " chipType: BCM88375_A0 variant: 0 does not have field LIF_GENERIC_DATA_0"},
      {[&] { view(first, 14, false).sysInLifIs(~0u); }, "len_ >= 15"},
      {[&] { view(first, 14, false).sysInLif(); }, "len_ >= 15"},
      {[&] { view(first, 16, false).getAllFields(); }, "len_ >= 80"},
      {[&] { old.protectionPointerIs(0x4000); }, "value <= 0x3fff"},
      {[] { Entry(first, 7).learnDataIs(U64{1} << 40); }, "value <= 0xffffffffff"},

      {[&] { old.setField64(fieldId(Field::cosProfile), 0x140); }, "value <= 0x3f"},
      {[&] { later.setField64(500, 0); }, "false", "virtual void Hardware::LifTable::setField64(U32, U64)"},
      {[&] { later.setField64(fieldId(Field::resultType), 0); }, "false"},
      {[&] { later.setField64(fieldId(Field::mdbEntry), 0); }, "false"},
      {[&] { later.fieldOffset(4); }, "false"},
      {[&] { later.stringFieldIs("mdbEntry", 0); }, "false"},
      {[&] { later.stringFieldIs("resultType", 0); }, explainedFalse, "fieldName not found or is const."},
      {[&] { later.stringField("VSI", 0); }, explainedFalse, "fieldName not found."},
      {[&] { later.stringField("mdbEntry", 4); }, "part < 4"},

      {[] { Raw128().bitsIs(121, 8, 0); }, "dstBitOffset >= 0 && dstBitOffset + bits <= dstBytes * byteBits",
       "copyBits"},
      {[] { Raw128().bits(121, 8); }, "srcBitOffset >= 0 && srcBitOffset + bits <= srcBytes * byteBits",
       "copyBits"},

      {[] { LifTable::entries(260, 0); }, "0", "static U32 Hardware::LifTable::entries(U32, U8)"},
      {[] { LifTable::fieldCount(second, 5); }, "0"},
      {[] { LifTable::tableWidth(31, 1); }, "variant == 0", "static U16 Hardware::LifTable::width(U32, U8)"},
      {[&] { old.maxIdentifier(); }, "false && \"maxIdentifier invalid for this class\"", "AsicBase"},

      {[&] { address(first, 1, 16384, 8); }, "tableEntry < 16384"},
      {[&] { address(first, 1, 0, 8); }, "arrayIndex < 8"},
      {[&] { address(second, 0, 0, 1); }, "arrayIndex == 0"},
      {[&] { address(second, 1, 0, 0); }, "hasIdentifier( chipType, variant, identifier )"},
      {[&] { address(ChipType::software, 0, 0, 0); }, "0"},

      {[] { Hardware::stringObj("lifTable", second, 0); }, "\"objMapIter != objMap.end()\" == nullptr",
       "invalid name given: lifTable"},
  };
  for (const Case& each : cases) {
    // Both texts have to appear, so a process that dies of a different check fails the case.
    EXPECT_DEATH(each.action(), testing::AllOf(asserts(each.condition), HasSubstr(each.alsoSays)));
  }
}

}  // namespace
}  // namespace AccessorTest
