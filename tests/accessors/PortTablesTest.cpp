/*
 * Checks, chip family by chip family, where fields lie, how big tables are and at which address an
 * entry is found, for four tables with one entry per port and one larger table. Each test hands an
 * accessor's schema to the harness with rows that open with chip numbers and variants. Layout rows
 * go on with field count and bits, facts rows with entries, words per entry, array size and
 * instances, address rows with instance, entry, array index and the expected result.
 */
#include "accessors/EgressPerPortTable.h"
#include "accessors/EpniIsidTable.h"
#include "accessors/IngressPpPortToVd.h"
#include "accessors/IppePinfoLlr.h"
#include "accessors/VttInPpPortConfig0.h"
#include "tests/accessors/Harness.h"

namespace AccessorTest {
namespace {

using namespace Hardware;

// The tables that use this helper differ in words per entry alone. Chips 10, 12 and 14 have 256
// entries and chips 11, 15 and 16 have 1024, and just 10 and 12 have a second instance.
void expectOneEntryPerPort(const Schema& schema, U16 width) {
  expectFacts(schema, {{"10,12", "0", 256, width, 1, 2},
                       {"14", "0", 256, width, 1, 1},
                       {"11,15,16", "0", 1024, width, 1, 1}});
}

TEST(IngressPpPortToVd, LayoutsFactsAndAddresses) {
  const Schema& schema = IngressPpPortToVd::schema;
  expectLayouts(schema, {{"11,15,16", "0", 1, "0-10"}, {"10,12,14", "0", 1, "0-8"}});
  expectOneEntryPerPort(schema, 1);
  // Entries are one address apart, so entry 1023 lies at 0x650000 + 1023 = 0x6503ff. The two
  // instances of chips 10 and 12 share their addresses and are told apart by the last two values
  // of a row.
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0x650000, 16, 2},
                           {"10", "0", 1, 255, 0, 0x6500ff, 30, 9},
                           {"11", "0", 0, 0, 0, 0x650000, 4, 10},
                           {"12,14", "0", 0, 0, 0, 0x650000, 0, 14},
                           {"12", "0", 1, 0, 0, 0x650000, 0, 26},
                           {"15,16", "0", 0, 1023, 0, 0x6503ff, 16, 17}});
}

TEST(VttInPpPortConfig0, LayoutsFactsAndAddresses) {
  const Schema& schema = VttInPpPortConfig0::schema;
  expectLayouts(schema, {{"11,15,16", "0", 3, "0-61"}, {"10,12,14", "0", 3, "0-60"}});
  expectOneEntryPerPort(schema, 3);
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0x760000, 18, 2},
                           {"10", "0", 1, 255, 0, 0x7600ff, 0, 10},
                           {"11", "0", 0, 0, 0, 0x760000, 6, 10},
                           {"12,14", "0", 0, 0, 0, 0x760000, 2, 14},
                           {"12", "0", 1, 0, 0, 0x760000, 2, 26},
                           {"15,16", "0", 0, 1023, 0, 0x7603ff, 24, 12}});

  // The port field has 10 bits on bcm88800A0 and 9 on bcm88690B0, which moves the later fields by
  // one bit. The value 0x80000001 marks both ends of its 32-bit field: on bcm88800A0 these are
  // bits 10 and 41, so the first word is 0x400 + 5 and the second holds 0x200 below the 20 ones
  // that start at its bit 10.
  const auto image = [](ChipType chip) {
    VttInPpPortConfig0::WithStorage entry(chip, 0);
    entry.mappedPpPortIs(5);
    entry.portKeyGenVarIs(0x80000001);
    entry.defaultPortLifIs(0xfffff);
    return words(entry);
  };
  EXPECT_EQ(image(ChipType::bcm88800A0), (Words{0x405, 0x3ffffe00}));
  EXPECT_EQ(image(ChipType::bcm88690B0), (Words{0x205, 0x1fffff00}));
}

TEST(EgressPerPortTable, LayoutsFactsAndAddresses) {
  const Schema& schema = EgressPerPortTable::schema;
  expectLayouts(schema, {{"10", "0", 3, "6-14,16-18,41-46"}, {"11,12,14-16", "0", 3, "6-16,18-20,41-46"}});
  expectOneEntryPerPort(schema, 3);
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0x2210000, 26, 2},
                           {"10", "0", 1, 0, 0, 0x2210000, 8, 10},
                           {"11", "0", 0, 0, 0, 0x2210000, 20, 5},
                           {"12,14", "0", 0, 0, 0, 0x2210000, 26, 13},
                           {"12", "0", 1, 255, 0, 0x22100ff, 26, 25},
                           {"15,16", "0", 0, 1023, 0, 0x22103ff, 8, 8}});
}

TEST(IppePinfoLlr, LayoutFactsAndAddresses) {
  const Schema& schema = IppePinfoLlr::schema;
  expectLayouts(schema, {{secondGeneration, "0", 2, "0-3,21"}});
  expectOneEntryPerPort(schema, 3);
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0x600000, 16, 2},
                           {"10", "0", 1, 255, 0, 0x6000ff, 30, 9},
                           {"11", "0", 0, 0, 0, 0x600000, 4, 10},
                           {"12,14", "0", 0, 0, 0, 0x600000, 0, 14},
                           {"12", "0", 1, 0, 0, 0x600000, 0, 26},
                           {"15,16", "0", 0, 1023, 0, 0x6003ff, 16, 17}});
}

TEST(EpniIsidTable, LayoutFactsAndAddresses) {
  const Schema& schema = EpniIsidTable::schema;
  // The layout is checked for the whole range of 256 variants, the facts below for the first and
  // last one.
  expectLayouts(schema, {{firstGeneration, "0-255", 1, "0-23"}});
  expectFacts(schema, {{"4,5,8", "0,255", 32768, 1, 1, 2}, {"6,7", "0,255", 32768, 1, 1, 1}});
  expectAddresses(schema, {{"4,5", "0", 0, 0, 0, 0x150000, 0, 48},
                           {"4,5", "0,255", 1, 32767, 0, 0x157fff, 0, 49},
                           {"6,7", "0", 0, 0, 0, 0x200000, 0, 48},
                           {"8", "0", 0, 0, 0, 0x170000, 0, 52},
                           {"8", "0", 1, 0, 0, 0x170000, 0, 53}});
}

}  // namespace
}  // namespace AccessorTest
