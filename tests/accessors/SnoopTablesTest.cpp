/*
 * Checks three tables of snooping actions, probabilities and codes, mostly through schema rows.
 * The first is an array of three tables with 32 entries each and also gets its packed entries
 * compared word by word, since its layout differs between chips. The other two share a helper
 * because just their bits, sizes and addresses differ.
 */
#include "accessors/SnifActionTable.h"
#include "accessors/SnoopActProbabilityTable.h"
#include "accessors/SnoopCodeToCmd.h"
#include "tests/accessors/Harness.h"

namespace AccessorTest {
namespace {

using Hardware::SnifActionTable;
using Hardware::SnoopActProbabilityTable;
using Hardware::SnoopCodeToCmd;
using enum ChipType;

TEST(SnifActionTable, LayoutsFactsAndAddresses) {
  constexpr const char* later = "17,20,25";
  const Schema& schema = SnifActionTable::schema;
  expectLayouts(schema,
                {{"10,11", "0", 11, "0-49"}, {"12,14-16", "0", 12, "0-50"}, {later, "0", 16, "0-68"}});
  expectFacts(schema,
              {{"10,12", "0", 32, 2, 3, 2}, {"11,14-16", "0", 32, 2, 3, 1}, {later, "0", 32, 3, 3, 4}});
  // An address is base + 32 * array index + entry: entry 31 of array 2 is at 0xe20000 + 95 =
  // 0xe2005f. The last three chips start at address 0 and have four instances, whose last value
  // grows by 0x100 from one to the next.
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0xe20000, 8, 1},
                           {"10", "0", 1, 31, 2, 0xe2005f, 22, 8},
                           {"11", "0", 0, 7, 1, 0x669a7, 22, 1},
                           {"12,14", "0", 0, 1, 0, 0x1648001, 0, 12},
                           {"12", "0", 1, 1, 0, 0x1648001, 0, 24},
                           {"15,16", "0", 0, 0, 1, 0xb88020, 24, 13},
                           {later, "0", 0, 0, 0, 0, 0, 0x11},
                           {later, "0", 1, 0, 0, 0, 0, 0x111},
                           {later, "0", 2, 0, 0, 0, 0, 0x211},
                           {later, "0", 3, 5, 2, 0x45, 0, 0x311}});
}

TEST(SnifActionTable, Images) {
  // The first chip lacks the destinationOw bit. Where it exists, later fields move up by one, so
  // 0x2b370 becomes 0x566e0. On bcm88480A0 it is bit 21, just after the destination. On bcm88850A0
  // and bcm88860A0 it is bit 0 and the destination starts at bit 1, which turns 0x1abcde into
  // 0x3579bd before the key adds bit 22.
  const std::pair<ChipType, Words> images[] = {
      {bcm88690B0, {0x003abcde, 0x2b370}},
      {bcm88850A0, {0x007579bd, 0x566e0}},
      {bcm88480A0, {0x007abcde, 0x566e0}},
      {bcm88860A0, {0x007579bd, 0xdff566e0, 0x1f}},
  };
  for (const auto& [chip, image] : images) {
    SnifActionTable::WithStorage action(chip, 0);
    action.destinationIs(0x1abcde);
    if (action.isDestinationOwValid()) action.destinationOwIs(1);
    action.lagLbKeyIs(0x8001);
    action.lagLbKeyOwIs(1);
    action.tcIs(5);
    action.tcOwIs(1);
    action.dpOwIs(1);
    action.cropIs(1);
    action.typeIs(1);
    action.strengthIs(2);
    if (action.isCropNwkHeaderSizeValid()) {
      // Called on a mutable object, this sets all nine bits of the field, 52 to 60. The seven ones
      // of the next field start at bit 62 and cross into the third word, leaving 0x1f there.
      action.cropNwkHeaderSizeMask();
      action.appendSniffSystemHeaderSizeIs(0x7f);
    }
    EXPECT_EQ(words(action), image) << chip;
  }
}

// The caller passes the addresses of the first and last entry, and last must equal first + entries
// - 1, as in 0x2070000 + 31 = 0x207001f.
void expectSnoopTable(const Schema& schema, const char* bits, U32 entries, U32 first, U32 last) {
  expectLayouts(schema, {{secondGeneration, "0", 1, bits}});
  expectFacts(schema, {{"10,12", "0", entries, 1, 1, 2}, {"11,14-16", "0", entries, 1, 1, 1}});
  expectAddresses(schema, {{"10", "0", 0, 0, 0, first, 14, 2},
                           {"10", "0", 1, entries - 1, 0, last, 28, 9},
                           {"11", "0", 0, 0, 0, first, 8, 9},
                           {"12,14", "0", 0, 0, 0, first, 10, 14},
                           {"12", "0", 1, 0, 0, first, 10, 26},
                           {"15,16", "0", 0, 0, 0, first, 2, 18}});
}

TEST(SnoopActProbabilityTable, LayoutFactsAndAddresses) {
  expectSnoopTable(SnoopActProbabilityTable::schema, "0-23", 32, 0x2070000, 0x207001f);
}

TEST(SnoopCodeToCmd, LayoutFactsAndAddresses) {
  expectSnoopTable(SnoopCodeToCmd::schema, "0-4", 512, 0x20b0000, 0x20b01ff);
}

}  // namespace
}  // namespace AccessorTest
