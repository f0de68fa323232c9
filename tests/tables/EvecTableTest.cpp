/*
 * Checks how the EVEC shadow turns indices into rows and entries into commands on both chip
 * generations. On Jericho two neighbouring indices share a row, so writing one means fetching the
 * other from the shadow, in the same mode. A download walks the rows of each FAP in the mode that
 * `modes` gives it, and leaves out an entry that the chip cannot hold.
 */
#include <gmock/gmock.h>

#include "accessors/EvecTable.h"
#include "base/zel/Output.h"
#include "base/zel/Trace.h"
#include "commands/EvecCmds.h"
#include "sim/Agent.h"
#include "tables/AradEvecTable.h"
#include "tables/IvecTables.h"

namespace {

using namespace Hardware::VornTunnel;
using namespace Hardware::Vorn;
using enum EvecFapMode;
using Quillix::Fapmask;
using testing::ElementsAre;

struct EvecShadow : testing::Test {
  Sim::Agent agent{{Sim::jericho, Sim::jericho, Sim::jericho, Sim::jericho2}};
  const Ptr<TapAggFapmask> modes = TapAggFapmask::TapAggFapmaskIs();
  const Ptr<AradEvecTable> table =
      AradEvecTable::AradEvecTableIs("evec", agent.vornStatus, agent.fapRevProperties, modes);
};

TEST_F(EvecShadow, EveryRowHoldsTheIndexThatIsWrittenToIt) {
  // A Jericho row is 16 times the second number plus half the first, and the flag adds 0x100:
  // 0x100 + 2 * 16 + 3 = 0x123. A Jericho2 row has no pairs: 64 times the second plus the first,
  // and the flag adds 0x800: 0x800 + 7 * 64 + 5 = 0x9c5.
  EXPECT_EQ(AradEvecTable::tableIndexToEvecIndex(0x123, fapTypeJericho), EvecIndex(6, 2, true));
  EXPECT_EQ(AradEvecTable::tableIndexToEvecIndex(0x9c5, fapTypeJericho2), EvecIndex(5, 7, true));
  for (const auto& [type, rows] : {std::pair{fapTypeJericho, 512u}, {fapTypeJericho2, 4096u}}) {
    for (U32 row = 0; row < rows; ++row) {
      ASSERT_EQ(AradEvecTable::tableIndexToEvecIndex(row, type).hwIndex(type), row) << type;
    }
  }
}

TEST_F(EvecShadow, ARowPastItsLayoutIsRefused) {
  for (const auto& [row, type] :
       {std::pair{512u, fapTypeJericho}, {4096, fapTypeJericho2}, {~0u, fapTypeJericho2}}) {
    EXPECT_THROW(AradEvecTable::tableIndexToEvecIndex(row, type), Zel::RangeError) << row << ' ' << type;
  }
}

// Both VLAN-edit tables read their rows by one layout, which these FAP types lack.
TEST(VlanEditRows, AFapTypeWithoutTheTablesHasNone) {
  for (const FapType type : {fapTypeUnknown, fapTypeLegacy, fapTypeJ3}) {
    EXPECT_THROW(AradEvecTable::tableIndexToEvecIndex(0, type), Zel::RangeError) << type;
    EXPECT_THROW(IvectTable::tableIndexToIvectIndex(0, type), Zel::RangeError) << type;
  }
}

TEST_F(EvecShadow, ARowTakesItsOtherHalfFromThePartnerInTheSameMode) {
  EvecFormat own, partner;
  own.tagsToRemoveIs(1);
  partner.tagsToRemoveIs(2);
  // Queues index `index` with 1 tag to remove and returns both halves of the row, which is written
  // by the last command of the batch.
  const auto tagsToRemove = [&](EvecFapMode mode, const EvecIndex& index) {
    const auto batch = Quillix::schanCmdsFactory();
    table->enqueueEvecCmds({0}, mode, index, 1, own, batch);
    const EvecValue row = Pilko::checkedCast<AradEvecWriteCmd>(*batch->cmd().back()).value();
    return std::vector{row.evec0().tagsToRemove(), row.evec1().tagsToRemove()};
  };

  table->evecEntryIs(normal, EvecIndex(6, 2), partner, 2);
  table->evecEntryIs(normal, EvecIndex(9, 2), partner, 2);
  // The same index in the other mode: this must not touch the normal entry.
  table->evecEntryDel(tapAgg, EvecIndex(6, 2));
  // Indices 6 and 7 form a pair, as do 8 and 9. The even one is the first half, so 7 finds its
  // partner in front and 8 finds it behind.
  EXPECT_THAT(tagsToRemove(normal, EvecIndex(7, 2)), ElementsAre(2, 1));
  EXPECT_THAT(tagsToRemove(normal, EvecIndex(8, 2)), ElementsAre(1, 2));
  // Without a partner in the shadow, here because the second number differs, the other half is 0.
  EXPECT_THAT(tagsToRemove(normal, EvecIndex(7, 3)), ElementsAre(0, 1));
  EXPECT_THAT(tagsToRemove(tapAgg, EvecIndex(7, 2)), ElementsAre(0, 1));

  table->evecEntryDel(normal, EvecIndex(6, 2));
  EXPECT_THAT(tagsToRemove(normal, EvecIndex(7, 2)), ElementsAre(0, 1));
}

// Neither mode has ever had an entry. A row takes three commands, and two more if it names a profile alone.
TEST_F(EvecShadow, ADownloadWalksEachRevisionInEachMode) {
  // FAP 2 is left without a mode, and FAP 9 has one but does not exist.
  modes->normalFapmaskIs({0, 3, 9});
  modes->tapAggFapmaskIs({1});
  const auto commandsByMask = [&](const Fapmask& faps) {
    std::map<Fapmask, int> counts;
    const auto batch = table->download("", faps);
    for (const auto& cmd : batch->cmd()) ++counts[cmd->fapmask()];
    return counts;
  };

  using testing::Pair;
  // Jericho has 512 rows, and 3 * 512 + 2 * 16 = 1568. Jericho2 has 4096, and 3 * 4096 + 2 * 64 =
  // 12416. So 16 and 64 rows name a profile alone.
  EXPECT_THAT(commandsByMask(Fapmask::allFaps()),
              ElementsAre(Pair(Fapmask{0}, 1568), Pair(Fapmask{1}, 1568), Pair(Fapmask{3}, 12416)));
  EXPECT_THAT(commandsByMask({1}), ElementsAre(Pair(Fapmask{1}, 1568)));
  EXPECT_THAT(commandsByMask({2, 9}), testing::IsEmpty()) << "one has no mode, the other is not there";

  // Each FAP gets the entries of its own mode.
  table->evecEntryIs(normal, EvecIndex(6, 2), EvecFormat(), 7);
  table->evecEntryIs(tapAgg, EvecIndex(6, 2), EvecFormat(), 5);
  std::map<Fapmask, std::vector<U8>> hwIndices;
  const auto batch = table->download("", Fapmask::allFaps());
  for (const auto& cmd : batch->cmd()) {
    const auto* mapping = dynamic_cast<const EvecMappingWriteCmd*>(cmd.get());
    if (mapping && mapping->evecMappingIndex() == EvecIndex(6, 2)) {
      hwIndices[cmd->fapmask()].push_back(mapping->evecFormatIndex());
    }
  }
  EXPECT_THAT(hwIndices, ElementsAre(Pair(Fapmask{0}, ElementsAre(7)), Pair(Fapmask{1}, ElementsAre(5)),
                                     Pair(Fapmask{3}, ElementsAre(7))));
}

// Whatever the shadow holds, a chip is sent only what it can hold: the first generation's TPID indices have 2
// bits on this chip. The other half of the row is its own.
TEST_F(EvecShadow, AnEntryThatAChipCannotHoldIsLeftOutOfItsDownload) {
  agent.start();
  modes->normalFapmaskIs({0, 3});
  EvecFormat wide, narrow;
  // 7 needs three bits, so FAP 0 cannot hold it, while FAP 3 can.
  wide.outerTpidIndexIs(7);
  narrow.outerTpidIndexIs(2);
  table->evecEntryIs(normal, EvecIndex(6, 2), wide, 1);
  table->evecEntryIs(normal, EvecIndex(7, 2), narrow, 2);
  const Zel::Capture output;
  Zel::traceSettingIs("EvecShadow/0");
  agent.rings.vt.config->send(table->download("", {0, 3}));
  agent.settle();
  Zel::traceSettingIs("");

  // Indices 6 and 7 share row 2 * 16 + 3 = 0x23 on FAP 0: the entry that does not fit reads 0, and
  // its neighbour still arrives. On FAP 3 index 6 has row 2 * 64 + 6 = 0x86 to itself.
  const auto pair = agent.chips->fields<Hardware::EvecTable>(0, 0x23);
  EXPECT_THAT((std::vector<int>{pair.entry0OuterTpidIdx(), pair.entry1OuterTpidIdx()}), ElementsAre(0, 2));
  EXPECT_EQ(agent.chips->fields<Hardware::EvecMappingTable>(3, 0x86).egressVlanEditCommand(), 1);
  EXPECT_EQ(agent.chips->fields<Hardware::EvecFormatTable>(3, 1).outerTpidIndex(), 7);
  EXPECT_THAT(
      output.traces(),
      testing::Contains(testing::HasSubstr("is not sent to FAP 0 (BCM88375_A0), which cannot hold it")));
  // The entry is reported once, although its row is shared with index 7.
  EXPECT_EQ(output.traces().size(), 1);
}

}  // namespace
