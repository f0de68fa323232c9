/*
 * Checks out-AC allocation on first-generation chips, where a request is answered with an index
 * from its pool on its FAP, or with nothing if it cannot be served. Each test builds a Switch,
 * makes or withdraws requests that settle before they return, then compares the index told to the
 * application with the status, the shadow or the decoded chip row. Indices are handed out lowest
 * first, after the null out-AC at 0 in the common pool.
 */
#include "base/zel/Reflection.h"
#include "tests/outac/Fixture.h"

namespace OutAcTest {
namespace {

using testing::HasSubstr;

// Two neighbouring indices share a row in this variant: the even one is read through the ac0
// fields and the odd one through ac1, so 2 and 3 are the halves of one row.
constexpr U8 acPair = 1;

TEST(OutAcJericho, EachFapAndPoolHasItsOwnIndicesAndTheNullOutAcIsReserved) {
  Switch box({Sim::jericho, Hardware::ChipType::bcm88680A0});
  for (U8 fap = 0; fap < 2; ++fap) {
    const OutAcKey null({fap}, {}, poolCommon, Hardware::Vorn::vtAppInvalid);
    EXPECT_EQ(box.outAc.table.status->acEntry(null).acIndex(), 0);
    EXPECT_EQ(box.agent.chips->read(box.outAc.table.placeOf(fap, 0)), Sim::Words(3));

    EXPECT_EQ(box.request(key(10 + fap, fap)), 1);
    EXPECT_EQ(box.request(key(20 + fap, fap, poolL3Subinterface)), 4097);
    EXPECT_EQ(box.request(key(30 + fap, fap, poolSviEgress)), 0);
    EXPECT_EQ(box.onChip(fap, 1, acPair).ac1ActionVid1(), 10 + fap);
    EXPECT_EQ(box.onChip(fap, 4097, acPair).ac1ActionVid1(), 20 + fap);
    EXPECT_EQ(box.onChip(fap, 0, acPair, poolSviEgress).ac0ActionVid1(), 30 + fap);
  }
  EXPECT_EQ(box.outAc.appStatusDir->appStatus().size(), 1);

  // Repeating a served key with another count writes nothing: the eight writes are one null out-AC
  // and three requests on each of two FAPs.
  box.request(key(10), 2);
  EXPECT_EQ(box.agent.chips->writes(), 8);
}

TEST(OutAcJericho, TheL3PoolHasExactlyItsRange) {
  Switch box({Sim::jericho});
  // Both ends are inclusive: 4097 and 8190 belong to the L3 pool, and a common key that wants
  // either gets no answer.
  for (const auto& [index, ofL3Pool] : {std::pair{4096, false}, {4097, true}, {8190, true}, {8191, false}}) {
    EXPECT_EQ(box.request(key(1, 0, poolCommon, index)).has_value(), !ofL3Pool) << index;
    EXPECT_EQ(box.allocSm().indexIsValid(poolCommon, index), !ofL3Pool) << index;
    EXPECT_EQ(box.allocSm().indexIsValid(poolL3Subinterface, index), ofL3Pool) << index;
  }
  EXPECT_FALSE(box.allocSm().indexIsValid(poolSviEgress, 8192));
}

TEST(OutAcJericho, ReleasingOneHalfKeepsTheOtherAndADownloadGivesTheSameEntries) {
  Switch box({Sim::jericho});
  // Held writes make the withdrawal of key 2 overtake its own write, yet the row must end with
  // only key 3 in it.
  box.agent.chips->hold();
  for (U32 vid : {1, 2, 3}) box.request(key(vid));
  box.request(key(4, 0, poolSviEgress, 8191));
  box.withdraw(key(2));
  box.agent.chips->release();
  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(key(2)), std::nullopt);
  EXPECT_EQ(box.onChip(0, 2, acPair).ac0ActionVid1(), 0);
  EXPECT_EQ(box.onChip(0, 3, acPair).ac1ActionVid1(), 3);

  const Sim::Image before = box.agent.chips->image();
  // Three rows: common indices 0 and 1, common 2 and 3, and the one with 8191 of the SVI egress
  // pool.
  ASSERT_EQ(before.size(), 3);
  box.agent.chips->wipe(0);
  box.agent.bringUp(0);
  box.agent.settle();
  for (const auto& [place, words] : before) EXPECT_EQ(box.agent.chips->read(place), words) << place;
  EXPECT_EQ(box.request(key(5)), 2);
}

TEST(OutAcJericho, ATakenIndexIsReplacedInTheL3PoolOrAwaitsTheNextChange) {
  Switch box({Sim::jericho});
  const OutAcKey owner = key(1, 0, poolL3Subinterface, 5000);
  OutAcKey insistent = key(2, 0, poolL3Subinterface, 5000);
  insistent.isL3SubIntfIs(true);
  EXPECT_EQ(box.request(owner), 5000);
  EXPECT_EQ(box.request(key(3, 0, poolL3Subinterface, 5000)), 4097);
  EXPECT_EQ(box.request(insistent), std::nullopt);

  box.withdraw(owner);
  // Freeing the index does not by itself serve the waiting key; the changed count in the next
  // request does.
  EXPECT_EQ(box.outAc.indexOf(insistent), std::nullopt);
  EXPECT_EQ(box.request(insistent, 2), 5000);

  // The host can have every waiting request tried again.
  OutAcKey late = key(4, 0, poolL3Subinterface, 5000);
  late.isL3SubIntfIs(true);
  EXPECT_EQ(box.request(late), std::nullopt);
  box.withdraw(insistent);
  Zel::Any(box.outAc.outAcSm->allocSm()).call("handleAcRequest");
  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(late), 5000);
}

TEST(OutAcJericho, AReservedEntryIsForGood) {
  Switch box({Sim::jericho, Sim::jericho});
  OutAcFormat format;
  format.vid1Is(77);
  box.outAc.reservedConfig->entryIs({1, format});
  // Deleting the configuration does not give index 1 back, so the request below gets 2.
  box.outAc.reservedConfig->entryDel(1);
  EXPECT_EQ(box.request(key(1, 1)), 2);
  EXPECT_EQ(box.onChip(1, 1, acPair).ac1ActionVid1(), 77);
}

TEST(OutAcJericho, AFapOfTheOtherGenerationIsNotServedNorAnUnknownFap) {
  Switch box({Sim::jericho, Sim::jericho2});
  EXPECT_EQ(box.request(key(1, 1)), std::nullopt);
  // FAP 2 is past the two that the switch has.
  EXPECT_EQ(box.request(key(1, 2)), std::nullopt);
  box.withdraw(key(1, 1));
  box.withdraw(key(1, 2));
  EXPECT_EQ(box.agent.chips->image({1}).size(), 0);
}

TEST(OutAcJericho, WithoutWritesOnlyTheStatusChangesAndWithThemTheManagedTableIsNeeded) {
  Switch box({Sim::jericho});
  box.agent.mdbTableManager->managedTableDel(VornMdb::ManagedTableId::managedTableEedb);
  box.remakeAllocSm(/*write=*/false);
  EXPECT_EQ(box.request(key(1)), 1);
  // The one write is that of the null out-AC at the start, before the allocation was remade.
  EXPECT_EQ(box.agent.chips->writes(), 1);
  EXPECT_EQ(box.outAc.table.acInfo->shadowOf(poolCommon).acFormat(0, 1), EedbAcFormat());
  EXPECT_DEATH(box.remakeAllocSm(/*write=*/true), "the table manager has no managedTableEedb");
}

TEST(OutAcJericho, ARestartAllocatesAfreshAndServesWantedIndicesFirst) {
  Switch box({Sim::jericho});
  const OutAcKey wanting = key(3, 0, poolCommon, 1);
  box.request(key(1));
  box.request(key(2));
  EXPECT_EQ(box.request(wanting), std::nullopt);

  box.agent.stop();
  box.outAc.withdraw(key(1));
  box.agent.start();
  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(key(1)), std::nullopt);
  // Were key 2 served first, it would take 1, the lowest free index, and the key that wants 1
  // would stay unanswered.
  EXPECT_EQ(box.outAc.indexOf(wanting), 1);
  EXPECT_EQ(box.outAc.indexOf(key(2)), 2);
  EXPECT_EQ(box.onChip(0, 1, acPair).ac1ActionVid1(), 3);

  box.outAc.appConfigDir->appConfigDel(app);
  // What remains is the null out-AC, which belongs to no application.
  EXPECT_EQ(box.outAc.table.status->acEntry().size(), 1);
}

}  // namespace
}  // namespace OutAcTest
