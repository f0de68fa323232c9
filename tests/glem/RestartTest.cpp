#include "tests/glem/Fixture.h"

namespace GlemTest {
namespace {

TEST_F(Glem, ARestartChangesNothingAndTheAuditDeletesWhatWasWithdrawn) {
  set(l2(9), {0, 99});
  setEachKind();
  const Entries before = chip();
  const U64 changes = agent.chips->changes();

  agent.stop();
  del(l2(9));
  agent.start();
  EXPECT_EQ(chip(), before);
  EXPECT_EQ(agent.chips->changes(), changes);
  EXPECT_FALSE(glem.sm->globalOutlifAllocSm()->isFree(l2Top, outlifAppL2SubIntf));

  agent.endStartup();
  EXPECT_EQ(chip(), (Entries{{l2Top - 1, 11}, {pwxTop, 12}, {tapTop, 13}, {oamTop, 14}}));
  EXPECT_TRUE(glem.sm->globalOutlifAllocSm()->isFree(l2Top, outlifAppL2SubIntf));
}

// A class that its survivors fill costs no survivor its global out-LIF: nothing on the chip moves while
// startup lasts, and the new requests wait without status. The end of the mode serves them from the room that
// the leftovers free, every request of an identity alike; one withdrawn meanwhile takes nothing.
TEST_F(Glem, ARestartThatFindsAClassFullServesTheNewRequestsWhenStartupEnds) {
  const auto reqKey = [](U32 n) { return GlobalOutlifReqKey(outlifAppL2SubIntf, subIntf(n)); };
  for (U32 n = 1; n <= 4096; ++n) set(l2(n), {0, n});
  const Entries before = chip();
  agent.stop();
  del(l2(1));
  del(l2(2));
  set(l2(5000, 1), {0, 5000});
  set(l2(5000, 2), {0, 5000});
  set(l2(5001), {0, 5001});
  const U64 changes = agent.chips->changes();
  agent.start();
  EXPECT_EQ(chip(), before);
  EXPECT_EQ(agent.chips->changes(), changes);
  for (const auto& request : {l2(5000, 1), l2(5000, 2), l2(5001)}) {
    EXPECT_FALSE(status.glemEntryL2SubIntfHas(request)) << request;
  }
  del(l2(5001));
  EXPECT_EQ(chip(), before);

  agent.endStartup();
  for (U32 n = 3; n <= 4096; ++n)
    ASSERT_EQ(glem.allocStatus->response(reqKey(n)).value(), l2Top + 1 - n) << n;
  Entries after = before;
  after.erase(l2Top - 1);
  after[l2Top] = 5000;
  EXPECT_EQ(chip(), after);
  for (const auto& request : {l2(5000, 1), l2(5000, 2)}) {
    EXPECT_EQ(status.glemEntryL2SubIntf(request),
              GlemEntry(FapGlobalOutlif(l2Top, 0).glemKey(), EmLocalOutlif(0, 5000).glemPayload()))
        << request;
  }
  EXPECT_FALSE(glem.allocStatus->responseHas(reqKey(5001)));
  EXPECT_TRUE(glem.sm->globalOutlifAllocSm()->isFree(l2Top - 1, outlifAppL2SubIntf));
}

TEST_F(Glem, TheAuditFindsAStaleEntryWhoseLocalOutlifIsInUseAgain) {
  for (U32 n : {1, 2, 3, 4}) set(l2(n), {0, n});
  agent.stop();
  del(l2(1));
  del(l2(4));
  set(l2(2), {0, 1});
  set(l2(3), {0, 4});
  agent.start();
  agent.endStartup();
  EXPECT_EQ(chip(), (Entries{{l2Top - 1, 1}, {l2Top - 2, 4}}));
}

TEST_F(Glem, AnOldStatusDoesNotUpsetTheCounts) {
  glem.keepsStatus = true;
  setEachKind();
  set(l2(1, 2), {0, 11});
  agent.restart();
  agent.endStartup();

  del(l2(1, 2));
  EXPECT_EQ(chip(), eachKind);
  del(l2(1));
  del(pwx(1));
  del(tap(1));
  del(oam(1));
  expectNothingLeft();
}

TEST_F(Glem, AnOldStatusEntryStaysUntilItsRequestIsWithdrawn) {
  glem.keepsStatus = true;
  set(l2(1, 1), {0, 100});
  set(l2(1, 2), {1, 200});
  set(l2(2), {0, 300});
  agent.stop();
  del(l2(2));
  agent.vornStatus->fapDel(1);
  agent.start();
  agent.endStartup();
  EXPECT_EQ(statusCount(), 3);
  EXPECT_EQ(chip(), (Entries{{l2Top, 100}, {l2Top - 1, 300}}));

  del(l2(1, 2));  // never replayed, since its FAP is gone
  EXPECT_EQ(statusCount(), 2);
  del(l2(1, 1));
  EXPECT_EQ(chip(), (Entries{{l2Top - 1, 300}}));
  EXPECT_EQ(responseCount(), 0);
}

// The allocator's responses outlast the process, as the platform keeps them: requests repeated in another
// order take their out-LIFs back, and no word changes.
TEST(GlemKill, RepeatedRequestsGetTheirOutLifsBack) {
  SwitchAfterAKill s({Sim::jericho2}, [](Switch& before) {
    before.set(l2(1), {0, 100});
    before.set(l2(2), {0, 200});
    before.set(l2(3), {0, 300});
    before.del(l2(3));
  });
  const Entries held{{l2Top, 100}, {l2Top - 1, 200}};
  EXPECT_EQ(s.chip(), held);
  const U64 changes = s.agent.chips->changes();
  s.set(l2(2), {0, 200});
  s.set(l2(1), {0, 100});
  s.agent.endStartup();
  EXPECT_EQ(s.chip(), held);
  EXPECT_EQ(s.agent.chips->changes(), changes);
  s.set(l2(4), {0, 400});
  EXPECT_EQ(s.chip().at(l2Top - 2), 400) << "the withdrawn one's out-LIF is free";
}

// A start killed in startup mode, before any request came back, leaves every survivor in the status: the next
// start gives each its out-LIF, also the one below an out-LIF that was withdrawn.
TEST(GlemKill, AStartKilledInStartupModeCostsNoSurvivorItsOutLif) {
  const Sim::TemporaryDirectory directory;
  const std::function<void(Switch&)> lives[] = {[](Switch& first) {
                                                  first.set(l2(1), {0, 100});
                                                  first.set(l2(2), {0, 200});
                                                  first.set(l2(3), {0, 300});
                                                  first.del(l2(2));
                                                },
                                                [](Switch&) {}};
  for (const auto& life : lives) {
    Support::runUntilKilled([&] {
      Switch before({Sim::jericho2}, directory.path());
      life(before);
      before.agent.settle();
      Support::killSelf();
    });
  }
  Switch s({Sim::jericho2}, directory.path());
  const Entries held{{l2Top, 100}, {l2Top - 2, 300}};
  EXPECT_EQ(s.chip(), held);
  s.set(l2(3), {0, 300});
  s.set(l2(1), {0, 100});
  s.agent.endStartup();
  EXPECT_EQ(s.chip(), held);
}

}  // namespace
}  // namespace GlemTest
