/*
 * Holds the two LIF classes to literal tables of layouts, facts and addresses through the shared
 * harness. Rows group the chips and variants that agree, so a chip that differs in one number
 * needs a row of its own.
 */
#include "accessors/LifProfileAttributes.h"
#include "accessors/LifTable.h"
#include "tests/accessors/Harness.h"

namespace AccessorTest {
namespace {

using Hardware::LifProfileAttributes;
using Hardware::LifTable;

// A gap in the bits is part of the expectation: "0-44,48-116" says that no field covers bits 45 to
// 47. A pair without a row must be invalid, so variant 5 has to be missing on the second
// generation.
TEST(LifTable, Layouts) {
  expectLayouts(LifTable::schema, {{firstGeneration, "0,7", 17, "0-116"},
                                   {firstGeneration, "1", 18, "0-116"},
                                   {firstGeneration, "2", 20, "0-44,48-116"},
                                   {firstGeneration, "3", 22, "0-16,33-116"},
                                   {"4,5,8", "4", 24, "0-116"},
                                   {"6,7", "4", 25, "0-116"},
                                   {firstGeneration, "5", 4, "0-116"},
                                   {firstGeneration, "6", 21, "0-4,7-71,77-116"},
                                   {secondGeneration, "0,2", 23, "0-179"},
                                   {secondGeneration, "1", 20, "0-179"},
                                   {secondGeneration, "3,11", 22, "0-179"},
                                   {secondGeneration, "4", 19, "0-179"},
                                   {secondGeneration, "6,9,10", 18, "0-179"},
                                   {secondGeneration, "7", 11, "0-179"},
                                   {secondGeneration, "8", 7, "0-179"},
                                   {secondGeneration, "12", 24, "0-179"},
                                   {secondGeneration, "13", 17, "0-179"},
                                   {secondGeneration, "14", 15, "0-179"},
                                   {secondGeneration, "15", 4, "0-179"},
                                   {secondGeneration, "16", 16, "0-179"},
                                   {"31", "0", 22, "0-179"}});
}

TEST(LifTable, FactsAndAddresses) {
  // Leaves out variant 5, which these chips lack; naming it would fail the lookup in forEachPair
  // and end the walk there.
  constexpr const char* laterVariants = "0-4,6-16";
  expectFacts(LifTable::schema, {{"4,5,8", "0-7", 16384, 4, 8, 1},
                                 {"6,7", "0-7", 32768, 4, 2, 1},
                                 {secondGeneration, laterVariants, 4294967295, 20, 1, 1},
                                 {"31", "0", 1, 6, 1, 1}});
  // The first rows take the last entry of the last array element. Elements lie one table length
  // apart: on chips 4 and 5, 7 * 16384 + 16383 is 0x1ffff above 0x2000000. On chip 8, element 2
  // and entry 5 give 2 * 16384 + 5, or 0x8005.
  expectAddresses(LifTable::schema, {{"4,5", "0-7", 0, 16383, 7, 0x201ffff, 0, 64},
                                     {"6,7", "0-7", 0, 32767, 1, 0x68ffff, 0, 58},
                                     {"8", "0-7", 0, 5, 2, 0x2008005, 0, 71},
                                     {"10", laterVariants, 0, 0xfffffffe, 0, 0xfffffffe, 10, 1},
                                     {"11", laterVariants, 0, 7, 0, 7, 4, 5},
                                     {"12,14", laterVariants, 0, 7, 0, 7, 28, 12},
                                     {"15,16", laterVariants, 0, 7, 0, 7, 16, 15}});
}

TEST(LifProfileAttributes, LayoutFactsAndAddresses) {
  const Schema& schema = LifProfileAttributes::schema;
  expectLayouts(schema, {{secondGeneration, "0", 1, "0-1"}});
  expectFacts(schema, {{"10,12", "0", 256, 1, 1, 2}, {"11,14-16", "0", 256, 1, 1, 1}});
  // Chips 10 and 12 have two instances, so they also get a row for core 1. The core changes the
  // block, and on chip 10 the access type too, while the entry is added to the address: 255 gives
  // 0x8200ff.
  expectAddresses(schema, {{"10", "0", 0, 0, 0, 0x820000, 18, 2},
                           {"10", "0", 1, 255, 0, 0x8200ff, 0, 10},
                           {"11", "0", 0, 1, 0, 0x820001, 6, 10},
                           {"12,14", "0", 0, 1, 0, 0x820001, 2, 14},
                           {"12", "0", 1, 1, 0, 0x820001, 2, 26},
                           {"15,16", "0", 0, 1, 0, 0x820001, 24, 12}});
}

}  // namespace
}  // namespace AccessorTest
