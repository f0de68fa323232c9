/*
 * Checks how a list of chips and the sizes of three hardware tables become logical bank sizes and
 * unusable entries. The fixture describes the tables in one capabilities object and hands it to
 * the factory for the chosen chips. Tests that need other tables set them before calling
 * capacityOf, since a misplaced reserved entry already throws while the object is built.
 */
#include <gmock/gmock.h>

#include "types/InLifCapacity.h"

namespace Hardware::VornTunnel {
namespace {

using testing::ElementsAre;
using enum VornMdb::PhysicalTableId;

struct InLifCapacityTest : testing::Test {
  InLifCapacityTest() {
    // Three entries make one index and the first 256 indices are not counted, so bank 2 gets 3770
    // / 3 - 256 = 1000; the two odd entries round away.
    tableIs(physicalTableInLif1, 3 * (1000 + 256) + 2, {});
    tableIs(physicalTableInLif2, 3 * (600 + 256), {});
    tableIs(physicalTableInLif3, 3 * (500 + 256), {});
  }

  void tableIs(VornMdb::PhysicalTableId id, U32 entries, std::initializer_list<U32> reserved) {
    const auto table = capabilities->tableCapabilitiesIs(id);
    table->entryCountIs(entries);
    for (const U32 entry : reserved) table->reservedEntryByEntryWidthIs(180)->entryIndexIs(entry);
  }

  Ptr<InLifCapacity> capacityOf(std::initializer_list<U8> chips, bool inSimulation = false) {
    const auto status = Vorn::statusFactory();
    for (const U8 chip : chips) status->fapIs(status->maxFaps(), Vorn::FapRevision::of(ChipType{chip}));
    return inLifCapacityFactory(status, capabilities, inSimulation, 64);
  }

  static std::vector<U32> sizesOf(const Ptr<InLifCapacity>& capacity) {
    return {capacity->logicalBankSize(0), capacity->logicalBankSize(1), capacity->logicalBankSize(2),
            capacity->logicalBankSize(3)};
  }

  // Initialized before the constructor body runs, which already needs it in tableIs.
  Ptr<VornMdb::CapabilitiesStatus> capabilities = VornMdb::capabilitiesStatusFactory();
};

TEST_F(InLifCapacityTest, SizesTheBanksForTheOldestAndSmallestChip) {
  EXPECT_THAT(sizesOf(capacityOf({10, 8})), ElementsAre(32768, 32768, 21845, 21845));
  EXPECT_THAT(sizesOf(capacityOf({4, 7})), ElementsAre(16384, 16384, 10922, 10922));
  // Bank 3 takes the smaller of the second and third tables: min(600, 500) = 500.
  EXPECT_THAT(sizesOf(capacityOf({10})), ElementsAre(256, 256, 1000, 500));
  EXPECT_THAT(sizesOf(capacityOf({10}, /*inSimulation=*/true)), ElementsAre(64, 64, 64, 64));
}

TEST_F(InLifCapacityTest, CountsEachReservedInLifOnce) {
  // Entry e falls on index e / 3 - 256: 768 and 770 both give 0, 771 gives 1, and the last lies
  // past the table.
  tableIs(physicalTableInLif1, 3 * (1000 + 256), {768, 770, 771, 3 * (1000 + 256)});
  // 798 and 799 give 10, as 800 does in the third table, so bank 3 lists it once. The last gives
  // 500, one past the bank's end.
  tableIs(physicalTableInLif2, 3 * (600 + 256), {798, 799, 3 * (500 + 256)});
  tableIs(physicalTableInLif3, 3 * (500 + 256), {800, 3 * (500 + 256) - 1});
  const auto capacity = capacityOf({12});
  std::vector<VornLifIndex> unusable;
  for (const VornLifIndex& index : capacity->unusableEntry()) unusable.push_back(index);
  EXPECT_THAT(unusable, testing::UnorderedElementsAre(VornLifIndex(0, 2), VornLifIndex(1, 2),
                                                      VornLifIndex(10, 3), VornLifIndex(499, 3)));
  EXPECT_EQ(capacity->numUnusableEntry(2), 2u);
  EXPECT_EQ(capacity->numUnusableEntry(3), 2u);
  EXPECT_EQ(capacity->numUnusableEntry().size(), 4u);

  EXPECT_TRUE(capacityOf({12, 8})->unusableEntry().empty());
  EXPECT_TRUE(capacityOf({12}, /*inSimulation=*/true)->unusableEntry().empty());
}

TEST_F(InLifCapacityTest, RefusesWhatItCannotSize) {
  EXPECT_DEATH(capacityOf({})->logicalBankSize(1), "Unsupported oldestFapInSystem: ");
  capabilities->tableCapabilities(physicalTableInLif3)->startEntryIndexIs(1);
  EXPECT_DEATH(capacityOf({10})->logicalBankSize(3), R"(physicalTableInLif3_ \)->startEntryIndex\(\) == 0)");
  // 767 / 3 - 256 is -1, which no index can hold.
  tableIs(physicalTableInLif1, 3000, {767});
  EXPECT_THROW(capacityOf({10}), Zel::RangeError);
}

}  // namespace
}  // namespace Hardware::VornTunnel
