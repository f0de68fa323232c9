#include <gmock/gmock.h>

#include "accessors/EvecEncapTable.h"
#include "accessors/EvecFormatTable.h"
#include "accessors/EvecMappingTable.h"
#include "accessors/EvecTable.h"
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "sim/Agent.h"
#include "sim/EvecSection.h"
#include "tests/support/Child.h"

namespace {

using namespace Hardware;
using namespace Hardware::VornTunnel;
using enum EvecFapMode;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Vorn::EvecIndex;

constexpr Quillix::FapId firstGeneration = 0;
constexpr Quillix::FapId secondGeneration = 1;

// The first two share first-generation row 0x23; the third is in row 0x24. Jericho2 has rows 0x86 to 0x88.
const EvecKey a(normal, EvecIndex(6, 2)), b(normal, EvecIndex(7, 2)), c(normal, EvecIndex(8, 2));

// The formats are told apart by their outer TPID index.
EvecFormat format(U8 outerTpid, U8 innerTpid = 0, U8 tagsToRemove = 1) {
  EvecFormat made;
  made.outerTpidIndexIs(outerTpid);
  made.innerTpidIndexIs(innerTpid);
  made.tagsToRemoveIs(tagsToRemove);
  return made;
}

struct Switch {
  explicit Switch(const Sim::AgentOptions& options = {}) : agent({Sim::jericho, Sim::jericho2}, options) {}

  void start() {
    agent.start();
    agent.settle();
  }
  void request(const EvecKey& key, const EvecFormat& format, Vorn::VtAppId app = 1) {
    evec.appConfigDir->appConfigIs(app)->entryIs({key, format});
    agent.settle();
  }
  void withdraw(const EvecKey& key) {
    evec.appConfigDir->appConfig(1)->entryDel(key);
    agent.settle();
  }

  int formatRow(U32 mappingRow) const {
    return agent.chips->fields<EvecMappingTable>(secondGeneration, mappingRow).egressVlanEditCommand();
  }
  std::vector<int> formatRows() const { return {formatRow(0x86), formatRow(0x87), formatRow(0x88)}; }

  // The outer TPID index that a, b and c lead to. It must be the same on both generations.
  std::vector<int> edits() const {
    const auto pair = agent.chips->fields<EvecTable>(firstGeneration, 0x23);
    const std::vector<int> first = {
        pair.entry0OuterTpidIdx(), pair.entry1OuterTpidIdx(),
        agent.chips->fields<EvecTable>(firstGeneration, 0x24).entry0OuterTpidIdx()};
    std::vector<int> second;
    for (const int row : formatRows()) {
      second.push_back(agent.chips->fields<EvecFormatTable>(secondGeneration, row).outerTpidIndex());
    }
    EXPECT_EQ(first, second);
    return first;
  }

  Sim::Agent agent;
  Sim::EvecSection& evec = agent.add<Sim::EvecSection>();
  Quillix::CmdRingConfig& ring = *agent.rings.vt.config;
};

struct Evec : testing::Test, Switch {
  Evec() { start(); }

  void requestThree() {
    request(a, format(1));
    request(b, format(1));
    request(c, format(2));
  }

  Zel::Capture output;
};

TEST_F(Evec, EqualFormatsShareARowUntilTheLastUserGoes) {
  requestThree();
  EXPECT_THAT(formatRows(), ElementsAre(1, 1, 2));
  EXPECT_THAT(edits(), ElementsAre(1, 1, 2));
  EXPECT_EQ(evec.status->entry(c).format(), format(2));
  EXPECT_EQ(evec.status->owner(c).app(), 1);
  EXPECT_EQ(ring.enqueueVersion(), 3);

  withdraw(a);
  EXPECT_THAT(formatRows(), ElementsAre(0, 1, 2));
  EXPECT_THAT(edits(), ElementsAre(0, 1, 2));
  const auto mapping = evec.mapping->fapModeEvecMapping(normal);
  EXPECT_EQ(mapping->freeEvecHwIndexQueueBack(), 127);
  withdraw(b);
  EXPECT_EQ(mapping->freeEvecHwIndexQueueBack(), 1);
  request(a, format(3));
  EXPECT_THAT(formatRows(), ElementsAre(3, 0, 2));

  withdraw(a);
  withdraw(c);
  EXPECT_THAT(edits(), ElementsAre(0, 0, 0));
  EXPECT_TRUE(evec.status->entry().empty() && evec.status->owner().empty());
  EXPECT_FALSE(evec.mapping->fapModeEvecMappingHas(normal));
  request(c, format(2));
  EXPECT_THAT(formatRows(), ElementsAre(0, 0, 1));
  EXPECT_THAT(output.logs(), IsEmpty());
}

TEST_F(Evec, ANewFormatIsWrittenStraightOverTheOld) {
  requestThree();
  request(c, format(1));
  EXPECT_EQ(ring.enqueueVersion(), 4);
  EXPECT_THAT(formatRows(), ElementsAre(1, 1, 1));
  EXPECT_EQ(evec.mapping->fapModeEvecMapping(normal)->freeEvecHwIndexQueueBack(), 2);

  request(a, format(3));
  EXPECT_THAT(edits(), ElementsAre(3, 1, 1));
  EXPECT_THAT(output.logs(), IsEmpty());
}

TEST_F(Evec, AProfileAloneIsAlsoWrittenToBothEncapsulationMemories) {
  request({normal, EvecIndex(40)}, format(3));
  request({normal, EvecIndex(41, 32, true)}, format(3));
  for (const U8 variant : {0, 1}) {
    EXPECT_EQ(
        agent.chips->fields<EvecEncapTable>(secondGeneration, 40, {.variant = variant}).outerTpidIndex(), 3);
    EXPECT_EQ(
        agent.chips->fields<EvecEncapTable>(secondGeneration, 41, {.variant = variant}).outerTpidIndex(), 0);
  }
}

TEST_F(Evec, AnApplicationThatLeavesTakesOnlyItsOwnEntries) {
  request(a, format(1));
  request(b, format(1), 2);
  request(c, format(2));
  const auto gone = evec.appConfigDir->appConfigDel(1);
  gone->entryIs({c, format(3)});
  agent.settle();
  EXPECT_THAT(edits(), ElementsAre(0, 1, 0));

  request(a, format(2), 2);
  EXPECT_THAT(edits(), ElementsAre(2, 1, 0));
  EXPECT_THAT(output.logs(), IsEmpty());
}

TEST_F(Evec, AFapThatEntersAModeGetsThatModesWholeTable) {
  requestThree();

  evec.tapAggFapmask->tapAggFapmaskIs({secondGeneration});
  EXPECT_EQ(ring.cmdBatchCount(), 0) << "only the version counts";
  evec.fapModeIs(secondGeneration, tapAgg);
  ASSERT_EQ(ring.cmdBatchCount(), 1);
  EXPECT_EQ(ring.enqueueVersion(), 4);
  agent.settle();
  EXPECT_THAT(formatRows(), ElementsAre(0, 0, 0));
  EXPECT_EQ(agent.chips->fields<EvecTable>(firstGeneration, 0x23).entry0OuterTpidIdx(), 1);

  request({tapAgg, b.index()}, format(2));
  EXPECT_THAT(formatRows(), ElementsAre(0, 1, 0)) << "each mode numbers its own formats";
  evec.fapModeIs(firstGeneration, tapAgg);
  agent.settle();
  EXPECT_THAT(edits(), ElementsAre(0, 2, 0));

  const U64 version = ring.enqueueVersion();
  evec.tapAggFapmask->fapmaskVersionInc();
  EXPECT_EQ(ring.enqueueVersion(), version) << "no FAP has entered";
  withdraw(c);
  request(c, format(1));
  EXPECT_EQ(ring.enqueueVersion(), version) << "no FAP is in the normal mode";
  for (const auto fap : {firstGeneration, secondGeneration}) evec.fapModeIs(fap, normal);
  agent.settle();
  EXPECT_THAT(edits(), ElementsAre(1, 1, 1));
}

TEST_F(Evec, FapsThatSwapModesAreDownloadedTapAggregationFirst) {
  evec.fapModeIs(secondGeneration, tapAgg);
  agent.settle();
  evec.tapAggFapmask->normalFapmaskIs({secondGeneration});
  evec.tapAggFapmask->tapAggFapmaskIs({firstGeneration});
  evec.tapAggFapmask->fapmaskVersionInc();
  std::vector<Quillix::Fapmask> faps;
  for (const auto& queued : ring.queued()) faps.push_back(queued.batch->cmd(0)->fapmask());
  EXPECT_THAT(faps, ElementsAre(Quillix::Fapmask{firstGeneration}, Quillix::Fapmask{secondGeneration}));
}

TEST_F(Evec, AWipedChipGetsBackWhatTheSingleWritesHadPutThere) {
  request(b, format(1));  // the second half of a row whose first is empty
  request(c, format(2));
  request({normal, EvecIndex(31)}, format(3));
  const Sim::Image written = agent.chips->image();
  for (const auto fap : {firstGeneration, secondGeneration}) {
    agent.chips->wipe(fap);
    agent.bringUp(fap);
  }
  agent.settle();
  EXPECT_TRUE(agent.chips->image() == written);
}

TEST_F(Evec, ASecondOwnerAndAFullFormatTableAreFatal) {
  for (U8 n = 0; n < 127; ++n) {
    evec.appConfigDir->appConfigIs(1)->entryIs(
        {{normal, EvecIndex(n % 64, n / 64)}, format(n % 8, n / 8 % 8, n / 64)});
  }
  EXPECT_EQ(evec.status->entry().size(), 127);
  EXPECT_DEATH(request({normal, EvecIndex(0, 0)}, format(1), 2),
               HasSubstr(" owned by app: 1 but app: 2 is trying to own it"));
  EXPECT_DEATH(request(a, format(7, 7)), HasSubstr("Ran out of EVEC Format entries"));
}

TEST_F(Evec, ARestartRewritesEveryEntryAndChangesNothing) {
  request(c, format(3));
  requestThree();
  const U64 changes = agent.chips->changes(), version = ring.enqueueVersion();
  agent.restart();
  agent.settle();
  EXPECT_EQ(agent.chips->changes(), changes);
  EXPECT_EQ(ring.enqueueVersion(), version + 3);

  evec.sm->appConfig(1)->handleEntry();
  agent.settle();
  EXPECT_EQ(agent.chips->changes(), changes);
  EXPECT_EQ(ring.enqueueVersion(), version + 6) << "so does the replay of one application";
  EXPECT_THAT(output.logs(), IsEmpty());
}

TEST_F(Evec, ARestartClearsWhatWentWhileDownAndDisturbsItsNeighbourNot) {
  requestThree();
  const U64 changes = agent.chips->changes();
  agent.stop();
  withdraw(a);
  start();
  EXPECT_THAT(edits(), ElementsAre(0, 1, 2));
  EXPECT_EQ(agent.chips->changes(), changes + 4) << "as many as a withdrawal while running";
}

TEST_F(Evec, ARestartCatchesUpWithTheConfiguration) {
  requestThree();
  agent.stop();
  withdraw(a);
  withdraw(c);
  request(c, format(3), 2);
  start();
  EXPECT_THAT(edits(), ElementsAre(0, 1, 3));
  EXPECT_EQ(formatRow(0x87), 1);
  EXPECT_FALSE(evec.status->entryHas(a));
  EXPECT_EQ(evec.status->owner(c).app(), 2);

  agent.stop();
  evec.appConfigDir->appConfigDel(1);
  evec.mapping->fapModeEvecMappingDelAll();
  start();
  EXPECT_THAT(edits(), ElementsAre(0, 0, 3));
  EXPECT_THAT(output.logs(), IsEmpty());
}

TEST(EvecKill, TheNextAgentClearsWhatNobodyAsksForAnyMore) {
  const Sim::TemporaryDirectory state;
  Support::runUntilKilled([&] {
    Switch killed({state.path()});
    killed.start();
    killed.request(a, format(1));
    killed.request(b, format(2));
    Support::killSelf();
  });

  Switch next({state.path()});
  EXPECT_THAT(next.edits(), ElementsAre(1, 2, 0));
  next.request(b, format(2));
  next.start();
  EXPECT_THAT(next.edits(), ElementsAre(0, 2, 0));
}

TEST_F(Evec, OneCheckFollowsABurstAndARecoveryIsLoggedOnce) {
  request(a, format(1));
  evec.status->ownerDel(a);
  const auto config = evec.appConfigDir->appConfig(1);
  config->entryIs({b, format(1)});
  config->entryIs({c, format(1)});
  EXPECT_THAT(output.lines, IsEmpty());
  agent.settle();
  EXPECT_EQ(output.lines.size(), 1);
  EXPECT_TRUE(evec.sm->invalidState());

  for (const Zel::Seconds pause : {29, 1}) {
    agent.advance(pause);
    Zel::Any(evec.sm).call("scheduleVerify");
    agent.settle();
  }
  evec.status->ownerIs({a, 1});
  withdraw(b);
  withdraw(c);
  EXPECT_THAT(output.logs(),
              ElementsAre("VORN_EVEC_STATE_INVALID", "VORN_EVEC_STATE_INVALID", "VORN_EVEC_STATE_NORMAL"));
  EXPECT_FALSE(evec.sm->invalidState());
}

TEST_F(Evec, TheCheckNamesEveryDisagreement) {
  const auto config = evec.appConfigDir->appConfigIs(1);
  const auto rows = [&] { return evec.mapping->fapModeEvecMappingIs(normal); };
  const struct {
    std::function<void()> damage;
    std::vector<const char*> lines;
  } cases[] = {
      {[&] { evec.status->entryDel(a); }, {" missing from status"}},
      {[&] { evec.status->entryIs({a, format(2)}); }, {" mismatch format, config format: "}},
      {[&] { evec.status->ownerDel(a); }, {" has no owner in status", " not present in status owner"}},
      {[&] { evec.status->ownerIs({a, 5}); }, {" mismatch owner, status owner: 5"}},
      {[&] { evec.mapping->fapModeEvecMappingDelAll(); }, {" missing from evecFormatMapping collection"}},
      {[&] { rows()->evecFormat(format(1))->evecDependentDelAll(); }, {" missing from the dependent list"}},
      {[&] { config->entryDel(a); }, {" has no config entry", " in dependent list but not in config"}},
      {[&] { config->entryIs({a, format(2)}); },
       {" mismatch format", " missing from evecFormatMapping", " but config entry uses format: "}},
      {[&] { rows()->evecFormatIs(EvecFormat(), U8{0})->evecDependentIs(EvecIndex()); }, {}},
      {[&] { rows()->evecFormatIs(EvecFormat(), U8{9})->evecDependentIs(EvecIndex()); }, {" not in config"}},
      {[&] { rows()->evecFormatIs(EvecFormat(), U8{0})->evecDependentIs(c.index()); }, {" not in config"}},
  };

  evec.sm->hasNotificationActiveIs(false);
  Zel::traceSettingIs("EvecSm/0");
  for (const auto& [damage, lines] : cases) {
    evec.status->entryDelAll();
    evec.mapping->fapModeEvecMappingDelAll();
    config->entryIs({a, format(1)});
    evec.sm->handleInitialized();
    damage();

    const Zel::Capture check;
    evec.sm->doVerify();
    std::vector<testing::Matcher<std::string>> expected;
    for (const char* line : lines) expected.push_back(HasSubstr(line));
    EXPECT_THAT(check.traces(), testing::ElementsAreArray(expected));
    EXPECT_EQ(evec.sm->invalidState(), !lines.empty());
  }
  Zel::traceSettingIs("");
}

}  // namespace
