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
#include "tests/support/Generations.h"

namespace {

using namespace Hardware;
using namespace Hardware::VornTunnel;
using enum EvecFapMode;
using testing::Contains;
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
  explicit Switch(const Sim::AgentOptions& options = {},
                  const std::vector<ChipType>& faps = {Sim::jericho, Sim::jericho2})
      : agent(faps, options) {}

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
  std::vector<int> firstGenerationEdits() const {
    const auto pair = agent.chips->fields<EvecTable>(firstGeneration, 0x23);
    return {pair.entry0OuterTpidIdx(), pair.entry1OuterTpidIdx(),
            agent.chips->fields<EvecTable>(firstGeneration, 0x24).entry0OuterTpidIdx()};
  }
  std::vector<int> edits() const {
    const std::vector<int> first = firstGenerationEdits();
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

// A host may queue by name a row that a format holds, the no-op row or one past the table, or empty the
// queue: no row gets two formats, and the rows that no format holds are found again.
TEST_F(Evec, AFormatRowThatAHostQueuesByNameIsTakenOnlyIfFree) {
  request(a, format(1));
  const Zel::Any mapping(evec.mapping->fapModeEvecMapping(normal));
  mapping.call("freeEvecHwIndexQueueDelAll", {});
  for (const U8 row : {1, 0, 200, 1}) mapping.call("freeEvecHwIndexQueueEnq", {row});
  Zel::traceSettingIs("EvecSm/0");
  request(b, format(2));
  request(c, format(3));
  Zel::traceSettingIs("");
  EXPECT_THAT(formatRows(), ElementsAre(1, 2, 3));
  EXPECT_THAT(edits(), ElementsAre(1, 2, 3));
  EXPECT_THAT(output.traces(), Contains(HasSubstr(", which is not free")).Times(4));
  EXPECT_THAT(output.traces(), Contains(HasSubstr("finds rows free that are not queued")));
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

TEST_F(Evec, AFullFormatTableIsFatal) {
  const auto edit = [](U8 n) {
    EvecFormat made = format(n % 4, n / 4 % 4, n / 16 % 4);
    made.outerVidSrcIs(Vorn::VidSource(n / 64));
    return made;
  };
  for (U8 n = 0; n < 127; ++n) {
    evec.appConfigDir->appConfigIs(1)->entryIs({{normal, EvecIndex(n % 64, n / 64)}, edit(n)});
  }
  EXPECT_EQ(evec.status->entry().size(), 127);
  EXPECT_DEATH(request(a, edit(128)), HasSubstr("Ran out of EVEC Format entries"));
}

// An entry by name, as the agent gives it and takes it back.
void requestByName(Switch& box, const EvecKey& key, const EvecFormat& format, Vorn::VtAppId app = 1) {
  Zel::Any(box.evec.appConfigDir->appConfigIs(app)).call("entryIs", {Zel::toText(EvecEntry(key, format))});
  box.agent.settle();
}
void withdrawByName(Switch& box, const EvecKey& key, Vorn::VtAppId app = 1) {
  Zel::Any(box.evec.appConfigDir->appConfig(app)).call("entryDel", {Zel::toText(key)});
  box.agent.settle();
}

TEST_F(Evec, WhatCannotBeServedByNameChangesNothing) {
  request(a, format(2));
  const Sim::Image written = agent.chips->image();
  const U64 version = ring.enqueueVersion();
  const Zel::Any sm(evec.sm);
  const auto enqueue = [](const EvecIndex& index, const EvecFormat& edit, int row) {
    return Zel::Any::List{"normal", Zel::toText(index), Zel::toText(edit), row};
  };
  const struct {
    const char* function;
    Zel::Any::List arguments;
  } refused[] = {
      {"deleteKey", {Zel::toText(b)}},
      {"enqueueCmds", enqueue(a.index(), format(1), 128)},
      {"enqueueCmds", enqueue(EvecIndex(0, 31), format(1), 5)},
      {"enqueueCmds", enqueue(a.index(), format(4), 5)},
      {"enqueueCmds", enqueue(a.index(), format(0, 0, 4), 5)},
  };
  for (const auto& [function, arguments] : refused) {
    SCOPED_TRACE(function);
    EXPECT_THROW(sm.call(function, arguments), Zel::RangeError);
  }
  Zel::traceSettingIs("EvecSm/0");
  sm.call("handleFapmask");
  Zel::traceSettingIs("");
  agent.settle();

  EXPECT_THAT(output.traces(),
              ElementsAre(HasSubstr("EvecSm::handleFapmask nothing changed since version ")));
  EXPECT_TRUE(agent.chips->image() == written);
  EXPECT_EQ(ring.enqueueVersion(), version);
  EXPECT_EQ(evec.status->entry().size(), 1);
  EXPECT_EQ(evec.shadow->evecShadow(normal)->entry().size(), 1);
  const auto mapping = evec.mapping->fapModeEvecMapping(normal);
  EXPECT_EQ(mapping->evecFormat().size(), 1);
  EXPECT_EQ(mapping->freeEvecHwIndexQueue().size(), 126);
}

using Support::jerichoOnly, Support::jericho2Only, Support::mixed;

// Each case: the chips, an entry, and whether they take it. The first generation has the profiles below 32
// and 15 tag formats, Jericho2 all 64 and 31; only the profile alone names no tag format.
const struct EntryCase {
  const std::vector<ChipType>& faps;
  EvecKey key;
  EvecFormat format;
  bool taken;
} entryCases[] = {
    {jerichoOnly, a, format(3, 3, 3), true},
    {jerichoOnly, a, format(4), false},
    {jerichoOnly, a, format(0, 4), false},
    {jerichoOnly, a, format(0, 0, 4), false},
    {mixed, a, format(4), false},
    {mixed, a, format(0, 0, 4), false},
    {jericho2Only, a, format(15, 15, 3), true},
    {jericho2Only, a, format(16), false},
    {jericho2Only, a, format(0, 16), false},
    {jericho2Only, a, format(0, 0, 4), false},
    {jerichoOnly, {normal, EvecIndex(31, 14)}, format(1), true},
    {jerichoOnly, {normal, EvecIndex(32)}, format(1), false},
    {jerichoOnly, {normal, EvecIndex(40)}, format(1), false},
    {jerichoOnly, {normal, EvecIndex(0, 15)}, format(1), false},
    {mixed, {normal, EvecIndex(40)}, format(1), true},
    {mixed, {normal, EvecIndex(63, 30, true)}, format(1), true},
    {mixed, {normal, EvecIndex(0, 31)}, format(1), false},
    {mixed, {normal, EvecIndex()}, format(1), false},
    {jericho2Only, {normal, EvecIndex(40)}, format(16), false},
};

TEST(EvecRefusal, AnEntryThatNoChipPresentTakesChangesNothing) {
  for (const auto& [faps, key, edit, taken] : entryCases) {
    SCOPED_TRACE(Zel::toText(EvecEntry(key, edit)));
    Switch box({}, faps);
    box.start();
    const U64 version = box.ring.enqueueVersion(), writes = box.agent.chips->writes();
    const Zel::Capture output;
    Zel::traceSettingIs("EvecSm/0");
    requestByName(box, key, edit);
    Zel::traceSettingIs("");

    EXPECT_EQ(box.evec.status->entryHas(key), taken);
    EXPECT_EQ(box.evec.mapping->fapModeEvecMappingHas(key.fapMode()), taken);
    EXPECT_EQ(box.evec.shadow->evecShadowHas(key.fapMode()), taken);
    EXPECT_EQ(box.ring.enqueueVersion(), version + taken);
    if (!taken) {
      EXPECT_THAT(output.traces(), Contains(HasSubstr("EvecSm::addEntry no chip present takes ")));
      withdrawByName(box, key);
      EXPECT_EQ(box.agent.chips->writes(), writes);
    }
  }
}

TEST(EvecRefusal, ARefusedEntryLeavesTheOneBeforeInPlaceAndProgrammingItByNameRaises) {
  Switch box({}, jerichoOnly);
  box.start();
  box.request(a, format(2));
  requestByName(box, a, format(4));
  const Zel::Any sm(box.evec.sm);
  EXPECT_THROW(sm.call("programEntry", {"normal", Zel::toText(a.index()), Zel::toText(format(4))}),
               Zel::RangeError);
  EXPECT_THROW(sm.call("programEntry", {"normal", Zel::toText(EvecIndex(40)), Zel::toText(format(1))}),
               Zel::RangeError);
  EXPECT_EQ(box.evec.shadow->evecShadow(normal)->entry().size(), 1);
  EXPECT_EQ(box.evec.mapping->fapModeEvecMapping(normal)->evecFormat().size(), 1);
  EXPECT_EQ(box.evec.status->entry(a).format(), format(2));
  EXPECT_EQ(box.agent.chips->fields<EvecTable>(firstGeneration, 0x23).entry0OuterTpidIdx(), 2);
}

// A Jericho2 took the entry, and the next agent finds none.
TEST(EvecRefusal, WhatTheChipsPresentRefuseIsDroppedFromTheStatusAtStart) {
  Switch box({}, mixed);
  box.start();
  box.request({normal, EvecIndex(40)}, format(1));
  box.request(a, format(2));
  box.agent.stop();
  box.agent.vornStatus->fapDel(secondGeneration);
  box.start();
  EXPECT_FALSE(box.evec.status->entryHas({normal, EvecIndex(40)}));
  EXPECT_FALSE(box.evec.status->ownerHas({normal, EvecIndex(40)}));
  EXPECT_EQ(box.evec.status->entry(a).format(), format(2));
  EXPECT_EQ(box.evec.mapping->fapModeEvecMapping(normal)->evecFormat(format(1)), nullptr);
}

TEST(EvecRefusal, AKilledAgentThatWasAskedForWhatNoChipTakesStartsAgain) {
  const Sim::TemporaryDirectory state;
  Support::runUntilKilled([&] {
    Switch killed({state.path()}, jerichoOnly);
    killed.start();
    killed.request(b, format(2));
    requestByName(killed, b, format(3), 2);
    for (const auto& [faps, key, edit, taken] : entryCases) {
      if (faps == jerichoOnly && !taken) requestByName(killed, key, edit);
    }
    Support::killSelf();
  });

  Switch next({state.path()}, jerichoOnly);
  next.request(b, format(2));
  next.request(b, format(3), 2);
  next.request({normal, EvecIndex(40)}, format(1));
  next.request(c, format(4));
  next.start();
  EXPECT_THAT(next.firstGenerationEdits(), ElementsAre(0, 2, 0));
  EXPECT_EQ(next.evec.status->entry().size(), 1);
}

// A FAP of the other generation that comes up gets what it can hold. What it cannot is withdrawn from the
// status and every chip, as a switch that had both from the start would have refused it, and a restart
// agrees. It makes no difference whether the FAP has its mode before its chip is known or after.
TEST(EvecJoin, AJerichoBesideAJericho2GetsWhatItCanHoldAndTheRestIsWithdrawn) {
  const EvecKey wide(normal, EvecIndex(40, 2));
  for (const bool modeFirst : {false, true}) {
    SCOPED_TRACE(modeFirst);
    Switch sw({}, jericho2Only);
    sw.start();
    sw.request(a, format(7));
    sw.request(b, format(3, 3, 3));
    sw.request(c, format(1));
    sw.request(wide, format(2));
    const Zel::Capture output;
    Zel::traceSettingIs("EvecSm/0");
    if (modeFirst) sw.evec.fapModeIs(1, normal);
    sw.agent.addFap(1, Sim::jericho);
    sw.agent.bringUp(1);
    if (!modeFirst) sw.evec.fapModeIs(1, normal);
    sw.agent.settle();
    Zel::traceSettingIs("");

    const Sim::Chips& chips = *sw.agent.chips;
    const auto pair = chips.fields<EvecTable>(1, 0x23);
    EXPECT_THAT(
        (std::vector<int>{pair.entry0OuterTpidIdx(), pair.entry1OuterTpidIdx(), pair.entry1InnerTpidIdx(),
                          chips.fields<EvecTable>(1, 0x24).entry0OuterTpidIdx()}),
        ElementsAre(0, 3, 3, 1));
    EXPECT_EQ(chips.fields<EvecMappingTable>(0, 0x86).egressVlanEditCommand(), 0);
    const int rowOfB = chips.fields<EvecMappingTable>(0, 0x87).egressVlanEditCommand();
    EXPECT_EQ(chips.fields<EvecFormatTable>(0, rowOfB).outerTpidIndex(), 3);
    EXPECT_FALSE(sw.evec.status->entryHas(a) || sw.evec.status->ownerHas(a));
    EXPECT_EQ(sw.evec.status->entry().size(), 3);
    EXPECT_THAT(output.traces(), Contains(HasSubstr("EvecSm::handleFaps withdraws")).Times(1));

    const Sim::Image written = chips.image();
    sw.agent.restart();
    sw.agent.settle();
    EXPECT_EQ(sw.evec.status->entry().size(), 3);
    EXPECT_TRUE(chips.image() == written);
  }
}

// A FAP may be given its mode before it is up. A write under way when it comes up as a Jericho that cannot
// hold the row is not sent to it; the withdrawal that follows clears the half.
TEST(EvecJoin, AWriteUnderWayWhenAJerichoComesUpThatCannotHoldItIsNotSentToIt) {
  Switch sw({}, jericho2Only);
  sw.start();
  sw.evec.fapModeIs(1, normal);
  sw.request(b, format(2));
  sw.agent.chips->hold();
  sw.request(a, format(7));

  EXPECT_THAT(Support::joinUnderWay(sw.agent, 1, Sim::jericho),
              Contains(HasSubstr(" is not sent to FAP 1 (BCM88375_A0), which cannot hold it")));
  const auto pair = sw.agent.chips->fields<EvecTable>(1, 0x23);
  EXPECT_THAT((std::vector<int>{pair.entry0OuterTpidIdx(), pair.entry1OuterTpidIdx()}), ElementsAre(0, 2));
  EXPECT_FALSE(sw.evec.status->entryHas(a));
}

// Neither what a Jericho that joins has withdrawn nor what it has refused since is an inconsistency: a key
// keeps what it held, and the check holds that to the status and the mapping.
TEST(EvecJoin, TheCheckTakesWhatAJoiningJerichoCannotHoldAsRefused) {
  Switch sw({}, jericho2Only);
  sw.start();
  sw.request(a, format(7));
  sw.request(b, format(2));
  sw.agent.addFap(1, Sim::jericho);
  sw.agent.bringUp(1);
  sw.evec.fapModeIs(1, normal);
  sw.agent.settle();
  sw.request(b, format(9));
  sw.request(c, format(0, 12));
  EXPECT_FALSE(sw.evec.status->entryHas(a) || sw.evec.status->entryHas(c));
  EXPECT_EQ(sw.evec.status->entry(b).format(), format(2));

  Zel::traceSettingIs("EvecSm/0");
  const Zel::Capture check;
  sw.evec.sm->doVerify();
  EXPECT_FALSE(sw.evec.sm->invalidState());
  sw.evec.mapping->fapModeEvecMapping(normal)->evecFormat(format(2))->evecDependentDel(b.index());
  sw.evec.sm->doVerify();
  Zel::traceSettingIs("");
  EXPECT_TRUE(sw.evec.sm->invalidState());
  EXPECT_THAT(check.traces(),
              ElementsAre("In App: 1 config entry: Hardware::VornTunnel::EvecKey(fapMode=normal, "
                          "index=Hardware::Vorn::EvecIndex(eveProfile=7, vlanTagFormat=2, selector=false)) "
                          "missing from the dependent list of format: Hardware::VornTunnel::EvecFormat("
                          "tagsToRemove=1, outerTpidIndex=2, innerTpidIndex=0, outerVidSrc=none, "
                          "innerVidSrc=none, outerPcpDeiSrc=none, innerPcpDeiSrc=none)"));
}

// After a kill the next agent refuses what the Jericho cannot hold, as a switch that had both chips from the
// start. Format rows that no index points at any more stay as they were.
TEST(EvecJoin, AKilledAgentThatAJerichoJoinedStartsAgain) {
  const auto start = [&](Switch& sw) {
    sw.request(a, format(7));
    sw.request(b, format(3, 3, 3));
    sw.start();
  };
  const Sim::TemporaryDirectory state;
  Support::runUntilKilled([&] {
    Switch killed({state.path()}, jericho2Only);
    start(killed);
    killed.agent.addFap(1, Sim::jericho);
    killed.agent.bringUp(1);
    killed.evec.fapModeIs(1, normal);
    killed.agent.settle();
    Support::killSelf();
  });
  Switch next({state.path()}, {Sim::jericho2, Sim::jericho});
  start(next);
  const Sim::Chips& chips = *next.agent.chips;
  const auto pair = chips.fields<EvecTable>(1, 0x23);
  EXPECT_THAT((std::vector<int>{pair.entry0OuterTpidIdx(), pair.entry1OuterTpidIdx()}), ElementsAre(0, 3));
  EXPECT_EQ(chips.fields<EvecMappingTable>(0, 0x86).egressVlanEditCommand(), 0);
  const int rowOfB = chips.fields<EvecMappingTable>(0, 0x87).egressVlanEditCommand();
  EXPECT_EQ(chips.fields<EvecFormatTable>(0, rowOfB).outerTpidIndex(), 3);
  EXPECT_EQ(next.evec.status->entry().size(), 1);
}

TEST(EvecJoin, AJericho2BesideAJerichoGetsEveryEntry) {
  Switch sw({}, jerichoOnly);
  sw.start();
  const EvecKey last(normal, EvecIndex(31, 2));
  sw.request(a, format(3, 3, 3));
  sw.request(b, format(2));
  sw.request(c, format(1));
  sw.request(last, format(3, 3, 3));
  sw.agent.addFap(secondGeneration, Sim::jericho2);
  sw.agent.bringUp(secondGeneration);
  sw.evec.fapModeIs(secondGeneration, normal);
  sw.agent.settle();

  EXPECT_THAT(sw.edits(), ElementsAre(3, 2, 1));
  const auto lastFormat = sw.agent.chips->fields<EvecFormatTable>(
      secondGeneration, sw.formatRow(last.index().hwIndex(Vorn::fapTypeJericho2)));
  EXPECT_THAT(
      (std::vector<int>{lastFormat.outerTpidIndex(), lastFormat.innerTpidIndex(), lastFormat.tagsToRemove()}),
      ElementsAre(3, 3, 3));
  EXPECT_EQ(sw.evec.status->entry().size(), 4);
  sw.agent.restart();
  sw.agent.settle();
  EXPECT_THAT(sw.edits(), ElementsAre(3, 2, 1));
  EXPECT_EQ(sw.evec.status->entry().size(), 4);
}

// What only a Jericho refused is served once it has gone, as on a switch that never had it, also over the
// entry that stood in for it. A fresh Jericho in its place has it withdrawn again, and the start after that
// is hitless.
TEST(EvecLeave, WhatOnlyALeavingJerichoRefusedIsServedToTheChipsLeft) {
  Switch sw({}, mixed);
  sw.start();
  sw.request(a, format(3));
  sw.request(a, format(7));
  sw.request(b, format(9));
  sw.request(c, format(2), 2);
  ASSERT_THAT(sw.edits(), ElementsAre(3, 0, 2));

  sw.agent.vornStatus->fapDel(firstGeneration);
  sw.agent.settle();
  const auto outerTpids = [&] {
    std::vector<int> tpids;
    for (const int row : sw.formatRows()) {
      tpids.push_back(sw.agent.chips->fields<EvecFormatTable>(secondGeneration, row).outerTpidIndex());
    }
    return tpids;
  };
  EXPECT_THAT(outerTpids(), ElementsAre(7, 9, 2));
  EXPECT_EQ(sw.evec.status->entry(a).format(), format(7));
  EXPECT_EQ(sw.evec.status->entry(b).format(), format(9));
  EXPECT_EQ(sw.evec.status->owner(c).app(), 2);
  EXPECT_EQ(sw.evec.mapping->fapModeEvecMapping(normal)->freeEvecHwIndexQueue().size(), 127 - 3);
  EXPECT_FALSE(sw.evec.sm->invalidState());

  sw.agent.chips->wipe(firstGeneration);
  sw.agent.addFap(firstGeneration, Sim::jericho);
  sw.agent.bringUp(firstGeneration);
  sw.agent.settle();
  EXPECT_THAT(sw.edits(), ElementsAre(0, 0, 2));
  EXPECT_FALSE(sw.evec.status->entryHas(a) || sw.evec.status->entryHas(b));
  EXPECT_EQ(sw.evec.mapping->fapModeEvecMapping(normal)->freeEvecHwIndexQueue().size(), 127 - 1);
  EXPECT_FALSE(sw.evec.sm->invalidState());

  const Sim::Image written = sw.agent.chips->image();
  sw.agent.restart();
  sw.agent.settle();
  EXPECT_TRUE(sw.agent.chips->image() == written);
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

// Last, as its check's message holds back the same message of a test that follows soon after.
TEST_F(Evec, ASecondApplicationIsRefusedAKeyThatAnotherOwns) {
  request(a, format(1));
  const U64 version = ring.enqueueVersion(), writes = agent.chips->writes();
  Zel::traceSettingIs("EvecSm/0");
  requestByName(*this, a, format(2), 2);
  withdrawByName(*this, a, 2);
  requestByName(*this, a, format(2), 2);
  Zel::traceSettingIs("");

  EXPECT_THAT(output.traces(),
              Contains(HasSubstr("EvecSm::addEntry app 2 is refused Hardware::VornTunnel::EvecKey("
                                 "fapMode=normal, index=Hardware::Vorn::EvecIndex(eveProfile=6, "
                                 "vlanTagFormat=2, selector=false)), which app 1 owns")));
  EXPECT_TRUE(evec.sm->invalidState()) << "the check names the waiting claim";
  EXPECT_EQ(evec.status->owner(a).app(), 1);
  EXPECT_EQ(evec.status->entry(a).format(), format(1));
  EXPECT_EQ(evec.mapping->fapModeEvecMapping(normal)->evecFormat(format(2)), nullptr);
  EXPECT_THAT(edits(), ElementsAre(1, 0, 0));
  EXPECT_EQ(ring.enqueueVersion(), version);
  EXPECT_EQ(agent.chips->writes(), writes);

  withdraw(a);
  EXPECT_FALSE(evec.status->entryHas(a)) << "a refused entry waits to be handled again";
  agent.restart();
  agent.settle();
  EXPECT_EQ(evec.status->owner(a).app(), 2);
  EXPECT_THAT(edits(), ElementsAre(2, 0, 0));
}

}  // namespace
