// Entry images are written in binary, with a separator between fields.
#include "accessors/EvecEncapTable.h"
#include "accessors/EvecFormatTable.h"
#include "accessors/EvecMappingTable.h"
#include "accessors/EvecTable.h"
#include "accessors/IvecTable.h"
#include "accessors/IvectTable.h"
#include "base/zel/Output.h"
#include "base/zel/Trace.h"
#include "tests/accessors/Harness.h"

namespace AccessorTest {
namespace {

using namespace Hardware;

TEST(EvecTable, LayoutsFactsAndAddresses) {
  const Schema& schema = EvecTable::schema;
  // Both layouts need at most 38 bits, and a row takes two words even on chips 4 and 5, where 32
  // bits are in use. The wider layout adds two fields, one for each half of the row.
  expectLayouts(schema, {{"4,5", "0-255", 15, "0-31"}, {"6-8", "0-255", 17, "0-37"}});
  expectFacts(schema, {{"4,5,8", "0,255", 512, 2, 1, 2}, {"6,7", "0,255", 512, 2, 1, 1}});
  expectAddresses(schema, {{"4,5", "0,255", 0, 0, 0, 0x260000, 0, 48},
                           {"4,5", "0", 1, 511, 0, 0x2601ff, 0, 49},
                           {"6,7", "0", 0, 1, 0, 0x250001, 0, 48},
                           {"8", "0", 0, 0, 0, 0x1c0000, 0, 52},
                           {"8", "0", 1, 511, 0, 0x1c01ff, 0, 53}});
}

TEST(EvecTable, PacksTwoCommandsIntoARow) {
  // Neighbouring fields mostly get different values, so that swapped setters would change the
  // result. The row is returned whole because the second check below sets one more field on it.
  const auto filled = [](ChipType chip) {
    EvecTable::WithStorage row(chip, 0);
    row.entry0NTagsToRemoveIs(3);
    row.entry0InnerPcpDeiSrcIs(1);
    row.entry0OuterPcpDeiSrcIs(2);
    row.entry0InnerVidSrcIs(4);
    row.entry0OuterVidSrcIs(5);
    row.entry0InnerTpidIdxIs(1);
    row.entry0OuterTpidIdxIs(2);
    row.entry1NTagsToRemoveIs(1);
    row.entry1InnerPcpDeiSrcIs(2);
    row.entry1OuterPcpDeiSrcIs(3);
    row.entry1InnerVidSrcIs(6);
    row.entry1OuterVidSrcIs(7);
    row.entry1InnerTpidIdxIs(3);
    row.entry1OuterTpidIdxIs(1);
    return row;
  };
  // Read from the right, this is entry 0 in the order of the setters above, then entry 1 in the
  // same order. Each entry takes 2+2+2+3+3+2+2 = 16 bits.
  EXPECT_EQ(filled(ChipType::bcm88375A0).evecTableData(), 0b01'11'111'110'11'10'01'10'01'101'100'10'01'11u);

  auto row = filled(ChipType::bcm88470A0);
  row.entry1MembershipCheckTypeIs(1);
  // The tpid indexes grow from two to three bits and a one-bit check type closes each entry, which
  // makes 19 bits. Entry 1 therefore starts at bit 19 instead of 16. The single 0 in the middle is
  // the check type of entry 0, which was not set.
  EXPECT_EQ(row.evecTableData(), 0b1'001'011'111'110'11'10'01'0'010'001'101'100'10'01'11u);
}

TEST(EvecTable, OnlyTheWiderRowBoundsItsValue) {
  EvecTable::WithStorage narrow(ChipType::bcm88375A0, 0);
  // The value has bit 32 set, one past the 32-bit row, and that bit is dropped without an error.
  narrow.evecTableDataIs(0x1'00000005);
  EXPECT_EQ(narrow.evecTableData(), 5u);

  EvecTable::WithStorage wide(ChipType::bcm88680A0, 0);
  // This is 1 << 38, the smallest value that no longer fits the 38-bit row. Here the setter
  // asserts, so code that relies on the silent cut above fails on the wider chips.
  EXPECT_DEATH(wide.evecTableDataIs(0x40'00000000), asserts("value <= 0x3fffffffff"));
}

TEST(EvecTable, HasNoVariantToNameOrCount) {
  Zel::Capture capture;
  // Creating the accessor writes the trace, so the setting must be in place before the row is
  // constructed and is cleared right afterwards.
  Zel::traceSettingIs("AsicUtilsVornTunnelMetaInfo/8");
  const EvecTable::WithStorage row(ChipType::bcm88470A0, 3);
  Zel::traceSettingIs("");
  // The row was created with variant 3, but the trace reports None and the variant count is 1,
  // because the variant does not select a layout in this table.
  EXPECT_THAT(capture.traces(), testing::ElementsAre("EvecTable chipType: BCM88470_A0 variant: None"));
  EXPECT_EQ(row.tableVariantCount(), 1u);

  // Chips with the narrow row have no such field, and setting it ends in an assertion instead of
  // being ignored.
  EvecTable::WithStorage narrow(ChipType::bcm88375A0, 3);
  EXPECT_DEATH(narrow.entry0MembershipCheckTypeIs(1), asserts("0"));
}

TEST(EvecMappingTable, LayoutFactsAndAddresses) {
  const Schema& schema = EvecMappingTable::schema;
  expectLayouts(schema, {{secondGeneration, "0", 4, "0-11"}});
  expectFacts(schema, {{"10,12", "0", 4096, 1, 1, 2}, {"11,14-16", "0", 4096, 1, 1, 1}});
  // Both instances of chips 10 and 12 start at the same address, and entry 4095 is at base +
  // 0xfff.
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0x1820000, 30, 2},
                           {"10", "0", 1, 4095, 0, 0x1820fff, 12, 10},
                           {"11", "0", 0, 1, 0, 0x1820001, 8, 4},
                           {"12,14", "0", 0, 1, 0, 0x1820001, 30, 13},
                           {"12", "0", 1, 1, 0, 0x1820001, 30, 25},
                           {"15,16", "0", 0, 1, 0, 0x1820001, 24, 9}});

  EvecMappingTable::WithStorage entry(ChipType::bcm88690B0, 0);
  entry.egressVlanEditCommandIs(5);
  entry.removeTxTagIs(1);
  entry.vlanMirrorIs(1);
  entry.vlanMembershipIs(2);
  // From the right these are a 7-bit command, one bit for the tag removal, and two bits each for
  // mirror and membership, which together fill the 12 bits of the layout.
  EXPECT_EQ(entry.getAllFields(), 0b10'01'1'0000101u);
}

// The format and encapsulation tables describe the new tags with the same fields.
void describeNewTags(auto& entry) {
  // Any entry type that has these six setters can be passed, since the parameter type is deduced.
  // Outer and inner fields get different values so that a mix-up between them changes the packed
  // result.
  entry.outerVidSourceIs(1);
  entry.innerVidSourceIs(3);
  entry.outerTpidIndexIs(1);
  entry.innerTpidIndexIs(2);
  entry.outerPcpDeiSourceIs(1);
  entry.innerPcpDeiSourceIs(2);
}

TEST(EvecFormatTable, LayoutFactsAndAddresses) {
  const Schema& schema = EvecFormatTable::schema;
  expectLayouts(schema, {{secondGeneration, "0", 7, "0-19"}});
  expectFacts(schema, {{"10,12", "0", 128, 1, 1, 2}, {"11,14-16", "0", 128, 1, 1, 1}});
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0x1830000, 30, 2},
                           {"10", "0", 1, 1, 0, 0x1830001, 12, 10},
                           {"11", "0", 0, 1, 0, 0x1830001, 8, 4},
                           {"12,14", "0", 0, 1, 0, 0x1830001, 30, 13},
                           {"12", "0", 1, 127, 0, 0x183007f, 30, 25},
                           {"15,16", "0", 0, 1, 0, 0x1830001, 24, 9}});

  EvecFormatTable::WithStorage entry(ChipType::bcm88850A0, 0);
  entry.tagsToRemoveIs(2);
  describeNewTags(entry);
  // The number of tags to remove takes the two lowest bits, so the shared fields start at bit 2.
  // They are written outer before inner, with 3 bits per vid source, 4 per tpid index and 2 per
  // priority source.
  EXPECT_EQ(entry.getAllFields(), 0b10'01'0010'0001'011'001'10u);
}

TEST(EvecEncapTable, LayoutFactsAndAddresses) {
  const Schema& schema = EvecEncapTable::schema;
  expectLayouts(schema, {{secondGeneration, "0-1", 10, "0-30"}});
  expectFacts(schema, {{"10,12", "0-1", 64, 1, 1, 2}, {"11,14-16", "0-1", 64, 1, 1, 1}});
  // The variant selects a different base address, 0x1b0000 or 0x2720000. The rows for variant 0
  // look at the first entry and those for variant 1 at the last, 63, hence the 0x3f at the end of
  // their addresses.
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0x1b0000, 28, 2},
                           {"10", "0", 1, 0, 0, 0x1b0000, 10, 10},
                           {"11", "0", 0, 0, 0, 0x1b0000, 2, 9},
                           {"12,14", "0", 0, 0, 0, 0x1b0000, 28, 13},
                           {"12", "0", 1, 0, 0, 0x1b0000, 28, 25},
                           {"15,16", "0", 0, 0, 0, 0x1b0000, 16, 9},
                           {"10", "1", 0, 63, 0, 0x272003f, 30, 2},
                           {"10", "1", 1, 63, 0, 0x272003f, 12, 10},
                           {"11", "1", 0, 63, 0, 0x272003f, 8, 4},
                           {"12,14", "1", 0, 63, 0, 0x272003f, 30, 13},
                           {"12", "1", 1, 63, 0, 0x272003f, 30, 25},
                           {"15,16", "1", 0, 63, 0, 0x272003f, 24, 9}});

  EvecEncapTable::WithStorage entry(ChipType::bcm88800A0, 1);
  entry.vlanEditCommandIs(0x81);
  entry.vlanTxTagIs(1);
  entry.vlanMirrorIs(2);
  entry.vlanMembershipIs(3);
  describeNewTags(entry);
  // The command, tag, mirror and membership fields take 8+1+2+2 = 13 bits. The 18 bits above them
  // are the same pattern as in the format table, here starting at bit 13 instead of 2.
  EXPECT_EQ(entry.getAllFields(), 0b10'01'0010'0001'011'001'11'10'1'10000001u);
}

TEST(IvecTable, LayoutsFactsAndAddresses) {
  const Schema& schema = IvecTable::schema;
  // The second generation adds a third variant, drops the tpid profile and widens both tpid
  // indexes by a bit, which brings an entry from 21 to 20 bits.
  expectLayouts(schema, {{firstGeneration, "0-1", 8, "0-20"}, {secondGeneration, "0-2", 7, "0-19"}});
  expectFacts(schema, {{"4,5,8", "0-1", 64, 1, 1, 2},
                       {"6,7", "0-1", 64, 1, 1, 1},
                       {"10,12", "0-2", 128, 1, 1, 2},
                       {"11,14-16", "0-2", 128, 1, 1, 1}});
  // The base address depends on chip and variant together. Variant 2, for example, starts at
  // 0x2f10000 on chip 10 but at 0x2f30000 on the other chips that have it.
  expectAddresses(schema,
                  {{"4,5", "0", 0, 0, 0, 0x2b0000, 0, 48},     {"4,5", "0", 1, 63, 0, 0x2b003f, 0, 49},
                   {"4,5", "1", 0, 0, 0, 0x6b0000, 0, 46},     {"4,5", "1", 1, 0, 0, 0x6b0000, 0, 47},
                   {"6,7", "0", 0, 0, 0, 0x2e0000, 0, 48},     {"6,7", "1", 0, 0, 0, 0x760000, 0, 46},
                   {"8", "0", 0, 0, 0, 0x250000, 0, 52},       {"8", "0", 1, 0, 0, 0x250000, 0, 53},
                   {"8", "1", 0, 0, 0, 0x6c0000, 0, 50},       {"8", "1", 1, 0, 0, 0x6c0000, 0, 51},
                   {"10", "0", 0, 0, 0, 0x2270000, 26, 2},     {"10", "0", 1, 0, 0, 0x2270000, 8, 10},
                   {"10", "1", 0, 0, 0, 0x1810000, 30, 2},     {"10", "1", 1, 0, 0, 0x1810000, 12, 10},
                   {"10", "2", 0, 0, 0, 0x2f10000, 24, 2},     {"10", "2", 1, 127, 0, 0x2f1007f, 6, 10},
                   {"11", "0", 0, 0, 0, 0x2270000, 20, 5},     {"11", "1", 0, 0, 0, 0x1810000, 8, 4},
                   {"11", "2", 0, 0, 0, 0x2f30000, 0, 9},      {"12,14", "0", 0, 0, 0, 0x2270000, 26, 13},
                   {"12,14", "1", 0, 0, 0, 0x1810000, 30, 13}, {"12,14", "2", 0, 0, 0, 0x2f30000, 24, 13},
                   {"12", "0", 1, 0, 0, 0x2270000, 26, 25},    {"12", "1", 1, 0, 0, 0x1810000, 30, 25},
                   {"12", "2", 1, 0, 0, 0x2f30000, 24, 25},    {"15,16", "0", 0, 0, 0, 0x2270000, 8, 8},
                   {"15,16", "1", 0, 0, 0, 0x1810000, 24, 9},  {"15,16", "2", 0, 0, 0, 0x2f30000, 24, 17}});
}

TEST(IvecTable, PacksACommandOnEitherGeneration) {
  const auto image = [](ChipType chip) {
    IvecTable::WithStorage entry(chip, 1);
    // The profile field exists in the first generation alone, so the accessor is asked first and
    // the same code can fill an entry on either kind of chip.
    if (entry.isTpidProfileValid()) entry.tpidProfileIs(3);
    entry.outerTpidIndexIs(1);
    entry.outerVidSrcIs(4);
    entry.outerPcpDeiSrcIs(5);
    entry.innerTpidIndexIs(2);
    entry.innerVidSrcIs(6);
    entry.innerPcpDeiSrcIs(7);
    entry.tagsToRemoveIs(3);
    return entry.getAllFields();
  };
  // The 3-bit profile sits at the bottom and pushes the other fields up. Without it, the second
  // image starts directly with the outer tpid index, which has three bits there and reads 001
  // instead of 01.
  EXPECT_EQ(image(ChipType::bcm88375A0), 0b11'111'110'10'101'100'01'011u);
  EXPECT_EQ(image(ChipType::bcm88690B0), 0b11'111'110'010'101'100'001u);
}

TEST(IvectTable, LayoutsFactsAndAddresses) {
  const Schema& schema = IvectTable::schema;
  // A first-generation entry is a single 6-bit index. In the second generation a row packs eight
  // 7-bit indexes, which makes 56 bits and so two words.
  expectLayouts(schema, {{firstGeneration, "0", 1, "0-5"}, {secondGeneration, "0-1", 8, "0-55"}});
  expectFacts(schema, {{"4,5,8", "0", 256, 1, 1, 2},
                       {"6,7", "0", 256, 1, 1, 1},
                       {"10,12", "0-1", 512, 2, 1, 2},
                       {"11,14-16", "0-1", 512, 2, 1, 1}});
  expectAddresses(schema, {{"4-7", "0", 0, 0, 0, 0x430000, 0, 58},
                           {"4,5", "0", 1, 255, 0, 0x4300ff, 0, 59},
                           {"8", "0", 0, 0, 0, 0x430000, 0, 62},
                           {"8", "0", 1, 0, 0, 0x430000, 0, 63},
                           {"10", "0", 0, 0, 0, 0x7f0000, 18, 2},
                           {"10", "0", 1, 0, 0, 0x7f0000, 0, 10},
                           {"10", "1", 0, 0, 0, 0x7c0000, 8, 2},
                           {"10", "1", 1, 511, 0, 0x7c01ff, 22, 9},
                           {"11", "0", 0, 0, 0, 0x7f0000, 6, 10},
                           {"11", "1", 0, 0, 0, 0x7c0000, 8, 10},
                           {"12,14", "0", 0, 0, 0, 0x7f0000, 2, 14},
                           {"12,14", "1", 0, 0, 0, 0x7c0000, 4, 14},
                           {"12", "0", 1, 0, 0, 0x7f0000, 2, 26},
                           {"12", "1", 1, 0, 0, 0x7c0000, 4, 26},
                           {"15,16", "0", 0, 0, 0, 0x7f0000, 24, 12},
                           {"15,16", "1", 0, 0, 0, 0x7c0000, 8, 17}});
}

// Writers compute the id of a row's field from that of the first.
TEST(IvectTable, HasItsEightIndexesUnderConsecutiveIds) {
  IvectTable::WithStorage row(ChipType::bcm88690B0, 1);
  // Key k writes the 7-bit field at bit 7 * k: key 0 stores 64 in bits 0 to 6 and key 7 stores 71
  // in bits 49 to 55. The ids 228 to 235 must stay consecutive and in this order, or values would
  // land in the wrong field.
  for (U32 key = 0; key < 8; ++key) row.setField64(228 + key, 64 + key);
  EXPECT_EQ(row.getAllFields(), 0b1000111'1000110'1000101'1000100'1000011'1000010'1000001'1000000u);
}

TEST(VlanEditTables, AreRecognisedByChipTypeAlone) {
  // The buffer may be null and the length 0, since the answer does not depend on them. Nor does
  // the variant count: 7 is accepted here although this table has variants 0 and 1. A true result
  // therefore says nothing about the contents of an entry.
  EXPECT_TRUE(EvecEncapTable::isEvecEncapTable(ChipType::bcm88690B0, nullptr, 0, 7));
  EXPECT_FALSE(EvecEncapTable::isEvecEncapTable(ChipType::bcm88375A0, nullptr, 0, 0));
  EXPECT_TRUE(IvecTable::isIvecTable(ChipType::bcm88375A0, nullptr, 0, 0));
  EXPECT_FALSE(IvectTable::isIvectTable(ChipType::bcm88860A0, nullptr, 0, 0));
}

}  // namespace
}  // namespace AccessorTest
