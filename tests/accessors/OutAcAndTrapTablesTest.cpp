/*
 * Checks three classes against literal numbers: first their layouts, facts and addresses through
 * the shared harness, then whole entry images built with the setters. The images pin what counts
 * and bit ranges cannot, namely which field sits where and which value a new entry starts with.
 * They are compared through words(), which drops zero words at the end, so an all-zero entry
 * equals an empty list.
 */
#include "accessors/EgressTrapCtxProfile.h"
#include "accessors/FwdActProfileTable.h"
#include "accessors/OutAcBank.h"
#include "tests/accessors/Harness.h"

namespace AccessorTest {
namespace {

using namespace Hardware;
using enum ChipType;

// The first generation has variants 0 to 2 and the second 0 to 4; any further pair that turns out
// valid fails the test. Variant 4 is the longest, with 150 bits against 120.
TEST(OutAcBank, Layouts) {
  expectLayouts(OutAcBank::schema, {{firstGeneration, "0", 1, "0-87"},
                                    {"4-5", "1", 19, "0-87"},
                                    {"6-8", "1", 16, "0-87"},
                                    {"4-6", "2", 12, "0-87"},
                                    {"7-8", "2", 13, "0-87"},
                                    {secondGeneration, "0,3", 17, "0-119"},
                                    {secondGeneration, "1-2", 7, "0-119"},
                                    {secondGeneration, "4", 19, "0-149"}});
}

TEST(OutAcBank, BanksDependOnTheVariantOnTheOldestChips) {
  // Chip 4 halves the entries for variants 1 and 2, whereas chip 5 keeps 4096 entries but drops
  // from 22 array elements to 1.
  expectFacts(OutAcBank::schema, {{"4-5", "0", 4096, 3, 22, 1},
                                  {"4", "1-2", 2048, 3, 22, 1},
                                  {"5", "1-2", 4096, 3, 1, 1},
                                  {"6-7", "0-2", 4096, 3, 18, 1},
                                  {"8", "0-2", 4096, 3, 26, 1},
                                  {secondGeneration, "0-4", 4294967295, 20, 1, 1}});
  // This static call needs no entry object; the chip and the variant are enough to find the spans.
  EXPECT_EQ(OutAcBank::entrySpans(bcm88375A0, 1).spans[0].count, 4096u);
}

TEST(OutAcBank, Addresses) {
  // Array elements lie one table length apart, so the step follows the variant on chip 4: 21 *
  // 4096 + 4095 is 0x15fff for variant 0, and 21 * 2048 + 2047 is 0xafff for variants 1 and 2,
  // both above 0x100000. From chip 10 on, the entry number is itself the address.
  expectAddresses(OutAcBank::schema, {{"4-5", "0", 0, 4095, 21, 0x115fff, 0, 52},
                                      {"4", "1-2", 0, 2047, 21, 0x10afff, 0, 52},
                                      {"5", "1-2", 0, 4095, 0, 0x100fff, 0, 52},
                                      {"6-7", "0-2", 0, 4095, 17, 0x111fff, 0, 52},
                                      {"8", "0-2", 0, 4095, 25, 0x119fff, 0, 56},
                                      {"10", "0-4", 0, 4294967294, 0, 4294967294, 10, 1},
                                      {"11", "0-4", 0, 7, 0, 7, 4, 5},
                                      {"12,14", "0-4", 0, 7, 0, 7, 28, 12},
                                      {"15-16", "0-4", 0, 7, 0, 7, 16, 15}});
}

// Images are listed by variant, 0 to 4. Those of bcm88859A2 are the ones of bcm88690B0 moved down
// by one bit: 0x200000 becomes 0x100000.
TEST(OutAcBank, ANewEntryHoldsOnlyItsResultType) {
  const std::pair<ChipType, std::array<Words, 5>> cases[] = {
      {bcm88690B0,
       {{{0, 0, 0, 0x200000},
         {0, 0, 0, 0x140000},
         {0, 0, 0, 0x1c0000},
         {0, 0, 0, 0x240000},
         {0, 0, 0, 0, 0x90000}}}},
      {bcm88859A2,
       {{{0, 0, 0, 0x100000},
         {0, 0, 0, 0xa0000},
         {0, 0, 0, 0xe0000},
         {0, 0, 0, 0x120000},
         {0, 0, 0, 0, 0x48000}}}},
  };
  for (const auto& [chip, images] : cases) {
    for (U8 variant = 0; variant < images.size(); ++variant) {
      const OutAcBank::WithStorage entry(chip, variant);
      // The plus turns the U8 into an int, which prints as a number and not as a character.
      EXPECT_EQ(words(entry), images[variant]) << chip << " variant " << +variant;
      Raw1024 image = entry.getAllFields();
      for (U8 other = 0; other < images.size(); ++other) {
        // An image must be recognised as its own variant and refused as the other four, so the
        // starting value has to tell all five apart.
        EXPECT_EQ(OutAcBank::isOutAcBank(chip, image.bytes(), 19, other), other == variant);
      }
    }
  }
  // On this chip a new entry of variant 1 is all zeros.
  EXPECT_EQ(words(OutAcBank::WithStorage(bcm88680A0, 1)), Words{});
}

// Above the 5 in the lowest four bits, bcm88375A0 puts 0xabc and then 0x123, while bcm88470A0 has
// them the other way round. There the 0xfff of the second AC also crosses a word boundary, with
// seven bits at the top of word 1 and five at the bottom of word 2.
TEST(OutAcBank, TheVlanIdsOfAnAcPairChangePlacesBetweenChips) {
  const auto image = [](ChipType chip) {
    OutAcBank::WithStorage entry(chip, 1);
    entry.ac0ActionPcpDeiProfileIs(5);
    entry.ac0ActionVid1Is(0xabc);
    entry.ac0ActionVid2Is(0x123);
    entry.ac0ActionDropIs(1);
    entry.ac1ActionVid1Is(0xfff);
    entry.ac1ActionDropIs(1);
    entry.acEntryFormatIs(9);
    return words(entry);
  };
  EXPECT_EQ(image(bcm88375A0), (Words{0x0123abc5, 0x01ffe020, 0x904000}));
  EXPECT_EQ(image(bcm88470A0), (Words{0x0abc1235, 0xfe000100, 0x92001f}));
}

TEST(OutAcBank, LinkLayerEntry) {
  // Sets the fields that both chips share; the one field that differs is added by the caller.
  const auto entryOn = [](ChipType chip) {
    OutAcBank::WithStorage entry(chip, 2);
    entry.arpLlActionNextOutLifLsbIs(0x2a);
    entry.arpLlActionNextOutLifValidIs(1);
    entry.arpLlActionVsiIs(0x1234);
    entry.arpLlActionVsiValidIs(1);
    entry.arpLlActionMacIs(0x001122334455);
    entry.arpLlActionRemarkProfileIs(5);
    entry.arpLlActionOamLifSetIs(1);
    entry.arpLlActionOutlifProfileIs(0x13);
    entry.arpLlActionActionIdentifierIs(1);
    entry.arpLlEntryFormatIs(6);
    return entry;
  };
  auto newer = entryOn(bcm88470B0);
  newer.arpLlActionNativeLlIs(1);
  // The MAC starts at bit 24, so its lowest byte, 0x55, tops word 0, the next four fill word 1 and
  // the zero byte opens word 2.
  EXPECT_EQ(words(newer), (Words{0x55891a6a, 0x11223344, 0xcb3d00}));
  auto older = entryOn(bcm88375A0);
  older.arpLlActionReservedIs(3);
  // The 3 in the reserved field fills bits 19 and 20 of word 2. The newer chip has its native flag
  // at bit 19, hence 0xdb here against 0xcb there.
  EXPECT_EQ(words(older), (Words{0x55891a6a, 0x11223344, 0xdb3d00}));
}

TEST(OutAcBank, MacEntry) {
  OutAcBank::WithStorage entry(bcm88690B0, 1);
  entry.egressLastLayerIs(1);
  entry.vlanEditProfileIs(2);
  entry.l2MacIs(0x123456789abc);
  // The result type was never set here: 0x140000 in word 3 comes with the new entry and must
  // survive the setters. The MAC is shifted left by two bits, which leaves 0x48d1 of it in word 3.
  EXPECT_EQ(words(entry), (Words{0x500, 0, 0x59e26af0, 0x1448d1}));
}

// `mdbEntry` covers every bit, so the union of the fields would not show one that has slipped.
TEST(OutAcBank, SecondGenerationFieldsFollowEachOtherUpToTheResultType) {
  using enum Field;
  // Both lists run from the lowest bit upwards, and their order is what the test checks.
  const std::vector ac{esemCommand,    statObjectId,  statObjectCmd, protectionPointer,
                       protectionPath, oamLifSet,     nwkQosIdx,     egressLastLayer,
                       outLifProfile,  encapQosModel, remarkProfile, vlanEditProfile,
                       actionProfile,  vlanEditVid1,  vlanEditVid2,  resultType};
  const std::vector mac{egressLastLayer, vlanEditProfile, esemCommand, rawData, l2Mac, resultType};
  const struct {
    U8 variant;
    const std::vector<Field>& fields;
    int first, end;
  } cases[] = {{0, ac, 9, 120}, {1, mac, 8, 120}, {2, mac, 8, 120}, {3, ac, 9, 120}, {4, ac, 39, 150}};
  for (ChipType chip : {bcm88690B0, bcm88800A0, bcm88850A0, bcm88859A2, bcm88480A0, bcm88480B0}) {
    for (const auto& [variant, fields, first, end] : cases) {
      SCOPED_TRACE(testing::Message() << chip << " variant " << +variant);
      const OutAcBank::WithStorage entry(chip, variant);
      // These two chips start one bit lower yet end at the same bit, so their listed fields add up
      // to one bit more.
      int bit = chip == bcm88850A0 || chip == bcm88859A2 ? first - 1 : first;
      for (Field field : fields) {
        // A field must start where the one before it ended, so a gap, an overlap or a swap shows
        // at the first field out of place.
        EXPECT_EQ(entry.fieldOffset(fieldId(field)), bit) << accessorName(field);
        bit += entry.fieldWidth(fieldId(field));
      }
      EXPECT_EQ(bit, end);
    }
  }
}

TEST(OutAcBank, TheNextOutLifIsTheSameOnAllChips) {
  for (ChipType chip : {bcm88690B0, bcm88850A0}) {
    OutAcBank::WithStorage entry(chip, 4);
    entry.nextOutlifPointerIs(0xabcde);
    // Called without a value, this sets the whole field: ten ones in bits 20 to 29, above the
    // 20-bit pointer. The result type lies in word 4, so comparing word 0 leaves it out.
    entry.eedbLlExtraDataMask();
    EXPECT_EQ(words(entry)[0], 0x3ffabcdeu);
  }
}

TEST(FwdActProfileTable, LayoutsFactsAndAddresses) {
  const Schema& schema = FwdActProfileTable::schema;
  expectLayouts(schema,
                {{"10-11", "0", 53, "0-248"}, {"12,14", "0", 60, "0-248"}, {"15-16", "0", 56, "0-248"}});
  expectFacts(schema, {{"10,12", "0", 512, 9, 1, 2}, {"11,14-16", "0", 512, 9, 1, 1}});
  // The entry is added to a base that differs by chip: 35 gives 0x20e0023 on chip 11 and 0x20f0023
  // from chip 12 on. Chips 10 and 12 have two instances and so a row for core 1 as well.
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0x20e0000, 14, 2},
                           {"10", "0", 1, 511, 0, 0x20e01ff, 28, 9},
                           {"11", "0", 0, 35, 0, 0x20e0023, 8, 9},
                           {"12,14", "0", 0, 35, 0, 0x20f0023, 10, 14},
                           {"12", "0", 1, 35, 0, 0x20f0023, 10, 26},
                           {"15-16", "0", 0, 35, 0, 0x20f0023, 2, 18}});
}

TEST(FwdActProfileTable, WorkedEntries) {
  // Several values cross a word: fwdStrengthValue sets bits 29 to 32, hence three bits in word 0
  // and one in word 1. The reserved field ends at bit 248 on the three chips shown but starts at
  // 233, 236 and 240.
  const struct {
    ChipType chip;
    const char* field;
    U64 value;
    Words image;
  } cases[] = {
      {bcm88690B0, "trap", 1, {1}},
      {bcm88690B0, "fwdDestinationValid", 1, {2}},
      {bcm88690B0, "destinationValue", 0x1fffff, {0x7ffffc}},
      {bcm88690B0, "destinationOverwrite", 1, {0x800000}},
      {bcm88690B0, "fwdStrengthValue", 15, {0xe0000000, 1}},
      {bcm88690B0, "outLif1Value", 0x3fffff, {0, 0xfe000000, 0x7fff}},
      {bcm88690B0, "destinationAddVsi", 1, {0, 0, 0, 0x100}},
      {bcm88690B0, "statObjValue0", 0xfffff, {0, 0, 0, 0, 0x1ffffe}},
      {bcm88690B0, "statisticMetaData", 0xffff, {0, 0, 0, 0, 0, 0xff800000, 0x7f}},
      {bcm88690B0, "reserved", 0xffff, {0, 0, 0, 0, 0, 0, 0, 0x1fffe00}},
      {bcm88480A0, "reserved", 0x1fff, {0, 0, 0, 0, 0, 0, 0, 0x1fff000}},
      {bcm88850A0, "reserved", 0x1ff, {0, 0, 0, 0, 0, 0, 0, 0x1ff0000}},
      {bcm88850A0, "adjustOamOffset", 1, {0, 0, 0, 0, 0, 0, 0, 0x4000}},
  };
  for (const auto& [chip, field, value, image] : cases) {
    FwdActProfileTable::WithStorage entry(chip, 0);
    // The field is written by name into a fresh entry, and the image holds nothing else, so a new
    // entry of this class must be all zeros.
    entry.stringFieldIs(field, value);
    EXPECT_EQ(words(entry), image) << chip << ' ' << field;
  }
}

TEST(EgressTrapCtxProfile, LayoutsFactsAndAddresses) {
  const Schema& schema = EgressTrapCtxProfile::schema;
  // The single field is three bits wide, but four on chips 12 and 14. The table length splits the
  // chips differently, with 1024 entries on 11, 15 and 16 and 256 on the rest.
  expectLayouts(schema, {{"10-11,15-16", "0", 1, "0-2"}, {"12,14", "0", 1, "0-3"}});
  expectFacts(schema,
              {{"10,12", "0", 256, 1, 1, 2}, {"14", "0", 256, 1, 1, 1}, {"11,15-16", "0", 1024, 1, 1, 1}});
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0x200000, 28, 2},
                           {"10", "0", 1, 255, 0, 0x2000ff, 10, 10},
                           {"11", "0", 0, 1023, 0, 0x2003ff, 2, 9},
                           {"12,14", "0", 0, 255, 0, 0x2000ff, 28, 13},
                           {"12", "0", 1, 255, 0, 0x2000ff, 28, 25},
                           {"15-16", "0", 0, 1023, 0, 0x2003ff, 16, 9}});
}

}  // namespace
}  // namespace AccessorTest
