#include "base/zel/Clock.h"
#include "base/zel/Reflection.h"
#include "tests/outac/Fixture.h"
#include "tests/support/Child.h"

namespace OutAcTest {
namespace {

// With two slots for each entry, a FAP has four indices.
constexpr U32 smallBank = 2;

U32 inUse(const Switch& box) { return box.outAc.blockAllocStatus->entriesInUse(0); }

void fill(Switch& box) {
  for (U32 index = 0; index < 4; ++index) EXPECT_EQ(box.request(key(100 + index)), index);
}

TEST(OutAcJericho2, ARequestIsAnsweredLaterWithOneWriteAndReleasedWithNone) {
  Switch box({Sim::jericho2, Sim::jericho2});
  OutAcKey linked({1}, {EedbArrFormat::etpsAcWithNextOutlif, 12, 0, 0}, poolCommon, app);
  linked.innerOutlifIs(0x345);
  linked.acIndexIs(9);  // not heeded
  box.outAc.request(linked);
  box.outAc.request(linked, 2);
  box.outAc.request(key(11));
  EXPECT_EQ(box.outAc.indexOf(linked), std::nullopt);
  const auto& requests = *box.allocSm().mdbEedbEntryConfig();
  constexpr auto allocate = VornMdb::EedbRequestType::allocate;
  EXPECT_EQ(requests.entryRequestFront(),
            VornMdb::EedbEntryAllocFreeData(1, allocate, 1, 6, true, 0xffffffff));
  EXPECT_EQ(requests.entryRequestBack(),
            VornMdb::EedbEntryAllocFreeData(2, allocate, 0, 7, true, 0xffffffff));

  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(linked), 0);
  EXPECT_EQ(box.onChip(1, 0, 4).nextOutlifPointer(), 0x345);
  EXPECT_EQ(box.onChip(0, 0, 0).vlanEditVid1(), 11);
  box.withdraw(key(11));
  EXPECT_EQ(inUse(box), 0);
  EXPECT_EQ(box.agent.chips->writes(), 2);

  const Sim::Place place = box.outAc.table.placeOf(1, 0);
  const Sim::Words before = box.agent.chips->read(place);
  box.agent.chips->wipe(1);
  box.agent.bringUp(1);
  box.agent.settle();
  EXPECT_EQ(box.agent.chips->read(place), before);
}

TEST(OutAcJericho2, AnIndexIsFreedInThePhaseThatItWasTakenIn) {
  Switch box({Sim::jericho2});
  OutAcKey linked({0}, EedbAcFormat(EedbArrFormat::etpsAcWithNextOutlif), poolCommon, app);
  linked.innerOutlifIs(1);
  const auto& requests = *box.allocSm().mdbEedbEntryConfig();
  constexpr auto free = VornMdb::EedbRequestType::free;
  box.request(linked);
  box.outAc.withdraw(linked);
  EXPECT_EQ(requests.entryRequestBack(), VornMdb::EedbEntryAllocFreeData(2, free, 0, 6, true, 0));
  box.agent.settle();

  // So is one whose request has gone by the time of the answer.
  box.outAc.request(linked);
  box.outAc.withdraw(linked);
  Zel::System::runOnce();
  EXPECT_EQ(requests.entryRequestBack(), VornMdb::EedbEntryAllocFreeData(4, free, 0, 6, true, 0));
}

TEST(OutAcJericho2, AReleaseGivesTheSlotBack) {
  Switch box({Sim::jericho2}, smallBank);
  box.outAc.blockAllocConfig->capacityIs(100);
  for (U32 index = 0; index < 10; ++index) {
    ASSERT_EQ(box.request(key(1)), index);
    box.withdraw(key(1));
    box.allocSm().mdbEedbEntryAllocSm()->markUsed(0, index, true);
  }
}

TEST(OutAcJericho2, ARequestWithdrawnBeforeItsAnswerIsFreedUnlessItIsBack) {
  Switch box({Sim::jericho2});
  box.outAc.request(key(1));
  box.outAc.request(key(2));
  box.outAc.withdraw(key(1));
  box.outAc.withdraw(key(2));
  EXPECT_EQ(box.request(key(2)), 1);
  EXPECT_EQ(box.outAc.table.status->acEntry().size(), 1);
  EXPECT_EQ(inUse(box), 1);
  EXPECT_EQ(box.agent.chips->writes(), 1);
  EXPECT_EQ(box.allocSm().currentRequestId(), 3);
}

TEST(OutAcJericho2, ARestartWithRequestsInPlaceKeepsTheIndicesAndThenFreesTheLeftovers) {
  Switch box({Sim::jericho2}, smallBank);
  fill(box);
  const U64 changes = box.agent.chips->changes();
  box.agent.stop();
  box.outAc.withdraw(key(100));
  box.agent.start();
  EXPECT_EQ(box.outAc.indexOf(key(100)), std::nullopt);
  for (U32 index = 1; index < 4; ++index) EXPECT_EQ(box.outAc.indexOf(key(100 + index)), index);

  // Until the mode ends, a survivor that is withdrawn may still come back.
  box.withdraw(key(101));
  box.withdraw(key(102));
  EXPECT_EQ(box.request(key(102)), 2);
  EXPECT_EQ(box.allocSm().currentRequestId(), 0);
  EXPECT_EQ(box.agent.chips->changes(), changes);
  EXPECT_EQ(inUse(box), 4);

  Zel::Any(box.outAc.outAcSm).get("allocSm").set("startupMode", {false});
  box.agent.settle();
  EXPECT_EQ(box.allocSm().currentRequestId(), 2);
  EXPECT_EQ(inUse(box), 2);
  EXPECT_EQ(box.agent.chips->changes(), changes);
  // The leftovers keep their records, so the next start holds their room through its startup mode too.
  box.agent.restart();
  EXPECT_EQ(box.outAc.table.startupStatus->acEntry().size(), 4);
  EXPECT_EQ(inUse(box), 4);

  // Until a key takes the index, or the leftover's key is served at another.
  box.agent.endStartup();
  box.agent.settle();
  EXPECT_EQ(box.request(key(101)), 0);
  box.agent.restart();
  EXPECT_EQ(box.outAc.table.startupStatus->acEntry().size(), 3);
  EXPECT_EQ(box.outAc.table.startupStatus->acEntry(key(101)).acIndex(), 0);
  EXPECT_FALSE(box.outAc.table.startupStatus->acEntryHas(key(100)));

  // A leftover outlives any number of restarts until the mode ends.
  box.agent.stop();
  box.outAc.withdraw(key(103));
  box.agent.start();
  box.agent.restart();
  box.agent.restart();
  EXPECT_TRUE(box.outAc.table.startupStatus->acEntryHas(key(103)));
}

TEST(OutAcJericho2, ARequestMadeWhileTheAgentWasDownIsServedBesideTheSurvivorsOfItsFap) {
  Switch box({Sim::jericho2, Sim::jericho2});
  box.request(key(1, 1));
  box.agent.stop();
  box.outAc.request(key(2, 1));
  box.outAc.request(key(3, 0));
  box.agent.start();
  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(key(1, 1)), 0);
  EXPECT_EQ(box.outAc.indexOf(key(2, 1)), 1);
  EXPECT_EQ(box.outAc.indexOf(key(3, 0)), 0);
}

// A new key that finds no room in startup mode waits for its end, unanswered: the survivors that come back
// later keep their indices. Then the leftovers are freed, and the key takes the room of one.
TEST(OutAcJericho2, AfterAKillNewKeysAvoidTheSurvivorsAndWaitForTheEndOfStartupMode) {
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch box({Sim::jericho2}, smallBank, directory.path());
    fill(box);
    box.withdraw(key(102));
    Support::killSelf();
  });

  Switch box({Sim::jericho2}, smallBank, directory.path());
  EXPECT_EQ(box.request(key(1)), 2);
  EXPECT_EQ(box.request(key(100)), 0);
  EXPECT_EQ(box.request(key(2)), std::nullopt);
  EXPECT_EQ(box.request(key(3)), std::nullopt);
  box.withdraw(key(3));
  EXPECT_TRUE(box.allocSm().startupMode());
  EXPECT_EQ(box.request(key(101)), 1);
  EXPECT_EQ(inUse(box), 4);

  box.agent.endStartup();
  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(key(2)), 3);
  EXPECT_EQ(box.outAc.indexOf(key(3)), std::nullopt);
  // One answered and two failed allocations, a third as the request of key 3 went, the free of the leftover,
  // and the retry.
  EXPECT_EQ(box.allocSm().currentRequestId(), 6);
  EXPECT_EQ(inUse(box), 4);
}

// A start killed after the end of its startup mode freed a leftover: the next start holds the leftover's
// room through its own startup mode, as that start did, so a new key gets the index that it got there.
TEST(OutAcJericho2, AfterAKillPastTheEndOfStartupModeALeftoverStillHoldsItsRoom) {
  const auto leaveALeftover = [](Switch& box) {
    fill(box);
    box.agent.stop();
    box.outAc.withdraw(key(100));
    box.agent.start();
    box.agent.settle();
  };
  Switch alone({Sim::jericho2});
  leaveALeftover(alone);
  EXPECT_EQ(alone.request(key(1)), 4);

  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch box({Sim::jericho2}, {}, directory.path());
    leaveALeftover(box);
    box.agent.endStartup();
    box.agent.settle();
    Support::killSelf();
  });
  Switch box({Sim::jericho2}, {}, directory.path());
  EXPECT_EQ(box.request(key(1)), 4);
  for (U32 index = 1; index < 4; ++index) EXPECT_EQ(box.request(key(100 + index)), index);
  box.agent.endStartup();
  box.agent.settle();
  EXPECT_EQ(box.request(key(2)), 0);
  EXPECT_EQ(inUse(box), 5);
}

// The wanted index is not heeded here, so a start finds such a key by its record, as any other, and a start
// killed in its startup mode leaves the next one the same. Of two keys that one record stands for, the first
// to ask holds its index and the next is served anew.
TEST(OutAcJericho2, AKeyWithAWantedIndexKeepsItsIndexAcrossARestartAndAKill) {
  const OutAcKey wanting = key(7, 0, poolCommon, 9);
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch box({Sim::jericho2}, {}, directory.path());
    box.agent.endStartup();
    box.request(wanting);
    box.request(key(8));
    box.agent.restart();
    box.agent.settle();
    Support::killSelf();
  });
  Switch box({Sim::jericho2}, {}, directory.path());
  EXPECT_EQ(box.request(wanting), 0);
  EXPECT_EQ(box.request(key(8)), 1);
  EXPECT_EQ(inUse(box), 2);
  EXPECT_EQ(box.request(key(7)), 2);
  box.agent.endStartup();
  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(wanting), 0);
  const VornEedbAcTable& shadow = box.outAc.table.acInfo->shadowOf(poolCommon);
  EXPECT_EQ(shadow.acFormat(0, 0).word0(), 7);
  EXPECT_EQ(inUse(box), 3);
}

TEST(OutAcJericho2, AFailureIsPublishedNotRetriedAndWithdrawnWithoutAFree) {
  Switch box({Sim::jericho2}, smallBank);
  box.agent.endStartup();
  fill(box);
  EXPECT_EQ(box.request(key(1)), OutAcIndex::invalid());
  box.outAc.request(key(2));
  box.withdraw(key(2));  // before its failure is known
  box.withdraw(key(100));
  EXPECT_EQ(box.request(key(1), 2), OutAcIndex::invalid());

  box.withdraw(key(1));
  EXPECT_EQ(box.outAc.indexOf(key(1)), std::nullopt);
  EXPECT_EQ(box.allocSm().currentRequestId(), 7);
  EXPECT_EQ(box.request(key(1)), 0);
  EXPECT_TRUE(box.allocSm().pendingRequestIdToOutAcKey().empty());
  EXPECT_TRUE(box.allocSm().pendingOutAcKeyToRequestId().empty());
}

TEST(OutAcJericho2, AFapWithoutTheTableIsServedAndReleasedUnwritten) {
  Switch box({Sim::jericho2});
  box.agent.fapRevProperties->typeProperties(Hardware::Vorn::fapTypeJericho2)
      ->supportedTableDel(TableType::j2EedbAc);
  EXPECT_EQ(box.request(key(1)), 0);
  box.withdraw(key(1));
  EXPECT_EQ(inUse(box), 0);
  EXPECT_EQ(box.agent.chips->writes(), 0);
}

TEST(OutAcJericho2, WithoutWritesAReleaseLeavesTheShadowAlone) {
  Switch box({Sim::jericho2});
  box.request(key(1));
  box.remakeAllocSm(/*write=*/false);
  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(key(1)), 0);
  box.withdraw(key(1));
  box.agent.restart();
  EXPECT_TRUE(box.outAc.table.startupStatus->acEntryHas(key(1)));
}

}  // namespace
}  // namespace OutAcTest
