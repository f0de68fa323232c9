#include "tests/lif/Switch.h"
#include "tests/support/Child.h"

namespace Hardware::VornTunnel {
namespace {

TEST(LifRestart, SurvivorsKeepTheirIndicesAndNewEntriesAvoidThem) {
  for (const ChipType chip : {Sim::jericho, Sim::jericho2}) {
    Switch s({chip});
    s.start();
    s.lif.config(appA);  // replayed first
    const VornLifIndex uniqueOfB = s.requestUnique(appB, 1, ac(1));
    const VornLifIndex dropped = s.request(appA, ac(2));
    const VornLifIndex shared = s.request(appB, ac(3));
    s.request(appA, ac(3));
    const VornLifIndex droppedUnique = s.requestUnique(appB, 2, ac(4));
    const VornLifIndex uniqueVtep = s.requestUnique(appB, 3, vtep(1));
    const Sim::Words sharedWords = s.onChip(0, shared);

    s.agent.stop();
    s.lif.config(appA)->reqCountDel(ac(2));
    s.lif.config(appA)->reqCountDel(ac(3));
    s.lif.config(appB)->uniqueReqDel(2);
    s.requestUnique(appA, 9, ac(9));
    s.request(appA, ac(10));
    s.request(appA, vtep(2));
    s.start();

    const auto a = s.lif.status(appA), b = s.lif.status(appB);
    EXPECT_EQ(b->uniqueLifEntry(1), uniqueOfB);
    EXPECT_EQ(b->uniqueLifEntry(3), uniqueVtep);
    EXPECT_EQ(b->lifEntry(ac(3)), shared);
    EXPECT_EQ(s.onChip(0, shared), sharedWords);
    EXPECT_FALSE(a->lifEntryHas(ac(2)) || a->lifEntryHas(ac(3)) || b->uniqueLifEntryHas(2));
    EXPECT_THAT(a->uniqueLifEntry(9),
                testing::Not(testing::AnyOf(VornLifIndex(), uniqueOfB, dropped, shared)));
    EXPECT_EQ(a->lifEntry(ac(10)), droppedUnique);
    EXPECT_EQ(a->lifEntry(vtep(2)).index(), uniqueVtep.index() + 1);
    EXPECT_EQ(s.indexMgr().numEntriesReused(), 1u);
    const auto vtepBank = Pilko::dynamicCast<LifBankVtep>(s.indexMgr().lifBank(uniqueVtep.startingBank()));
    EXPECT_TRUE(vtepBank->looseAllocEntry().empty());

    // A survivor's index is withheld, even once freed, until startup mode ends.
    s.lif.config(appB)->reqCountDel(ac(3));
    EXPECT_GT(s.request(appA, ac(11)), droppedUnique);
    s.agent.endStartup();
    EXPECT_EQ(s.request(appA, ac(12)), dropped);
  }
}

TEST(LifRestart, TheWriterWritesAndFollowsWhatItsMapAlreadyHolds) {
  Switch s({Sim::jericho});
  s.start();
  AradLifEntry entry = ac(1);
  entry.hasExternalInLifDataIs(true);
  entry.additionalDataIs(7);
  const VornLifIndex lifIndex = s.requestUnique(appA, 1, entry);
  const Sim::Words words = s.onChip(0, lifIndex);

  s.agent.stop();
  s.agent.chips->wipe(0);
  s.start();
  EXPECT_EQ(s.onChip(0, lifIndex), words);
  s.lif.table.lifIndexToEntry->externalInLifDataIs(7, 5);
  EXPECT_EQ(s.lif.table.shadow->lifEntry(lifIndex).additionalData(), 5u);
}

TEST(LifRestart, AnApplicationThatComesBackLateKeepsItsUniqueIndex) {
  Switch s({Sim::jericho});
  s.start();
  const VornLifIndex held = s.requestUnique(appB, 1, ac(1));
  s.agent.stop();
  s.lif.appConfigDir->appConfigDel(appB);
  s.start();
  EXPECT_NE(s.request(appA, ac(2)), held);
  EXPECT_EQ(s.requestUnique(appB, 1, ac(1)), held);
}

TEST(LifRestart, AUniqueRequestThatFindsItsBankFullAtTheStartGoesUnanswered) {
  Switch s({Sim::jericho});
  s.lif.table.bankSize = 30;
  for (U32 n = 1; n <= 31; ++n) s.requestUnique(appA, n, ac(n));
  s.start();
  EXPECT_EQ(s.lif.status(appA)->uniqueLifEntry().size(), 30u);
  EXPECT_TRUE(s.lif.lifSm->status()->lifEntry().empty());
}

TEST(LifRestart, AfterAKillSharedEntriesComeBackFromTheShadowInAnyOrder) {
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch s({Sim::jericho, Sim::jericho2}, directory.path());
    s.start();
    for (U32 n = 0; n < 5; ++n) s.request(appA, ac(n + 1));
    s.agent.settle();
    Support::killSelf();
  });

  Switch s({Sim::jericho, Sim::jericho2}, directory.path());
  const U64 changes = s.agent.chips->changes();
  s.start();
  for (U32 n = 5; n-- > 0;) EXPECT_EQ(s.request(appB, ac(n + 1)), VornLifIndex(n, 2));
  s.agent.settle();
  EXPECT_EQ(s.agent.chips->changes(), changes);
}

TEST(LifRestart, ANoHitlessEntryLeavesAnOverflowedVtepItsIndex) {
  Switch s({Sim::jericho});
  s.start();
  for (U32 n = 0; n < 4095; ++n) s.request(appB, vtep(n));
  EXPECT_EQ(s.request(appB, vtep(4095)), VornLifIndex(30, 1));
  s.agent.stop();
  s.lif.config(appB)->reqCountDelAll();
  s.start();

  AradLifEntry flagged = AradLifIpTt({1});
  flagged.noHitlessFlagIs(true);
  EXPECT_EQ(s.request(appA, flagged), VornLifIndex(31, 1));
  EXPECT_EQ(s.request(appB, vtep(4095)), VornLifIndex(30, 1));
}

TEST(LifRestart, ASurvivorInAnotherBankEndsStartupMode) {
  Switch s({Sim::jericho});
  s.start();
  const auto survivors = LifIndexToEntry::LifIndexToEntryIs();
  survivors->lifEntryAndUniqueKeyIs({9, 3}, {ac(1), 0});
  survivors->lifEntryAndUniqueKeyIs({0, 2}, {ac(2), 0});
  const auto manager = lifIndexMgrSmFactory(s.agent.vornStatus, s.lif.table.capacity, survivors);
  EXPECT_EQ(manager->alloc(ac(2), /*byUniqueKey=*/true), VornLifIndex(1, 2));
  EXPECT_EQ(manager->alloc(ac(1), /*byUniqueKey=*/false), VornLifIndex(0, 2));
  EXPECT_FALSE(manager->startupMode());
}

}  // namespace
}  // namespace Hardware::VornTunnel
