/*
 * Drives the GLEM manager past its normal request path and checks that no global out-LIF ends up
 * with two owners or stays taken after its last request goes. A test first makes ordinary
 * requests, then reaches into the manager, its status or its responses through Zel::Any or
 * directly, to set or drop a mapping, the request set, a response or a status entry. Ordinary
 * requests and withdrawals follow, and the chips, the status and the captured traces show what the
 * manager made of it. The restart and kill tests carry such a state over into a new start.
 */
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "tests/glem/Fixture.h"

namespace GlemTest {
namespace {

using testing::IsEmpty;

// Each global out-LIF that the GLEM reaches, with the local out-LIFs that it reaches on the FAP.
std::map<U32, std::set<U32>> owners(Switch& s, Quillix::FapId fap = 0) {
  // An Entries pair maps one global out-LIF to one local; the set form lets a test state ownership
  // directly, and a chip without entries gives an empty map.
  std::map<U32, std::set<U32>> reached;
  for (const auto& [global, local] : s.chip(fap)) reached[global].insert(local);
  return reached;
}

TEST_F(Glem, AMappingByNameTakesOnlyWhatTheAllocatorGaveItsIdentity) {
  set(l2(1), {0, 100});
  set(tap(1), {0, 200});
  // Members are looked up by the quoted name when the call runs, so renaming one in the manager
  // shows up here as a failing test and not as a compile error.
  const Zel::Any sm(glem.sm);
  const Zel::Any::List refused[] = {
      {subIntf(2), l2Top},       // another identity's
      {subIntf(2), l2Top - 1},   // free
      {subIntf(2), 0xffffffff},  // the null out-LIF
      {subIntf(1), l2Top - 1},   // not its own
  };
  for (const auto& arguments : refused) {
    EXPECT_THROW(sm.set("globalOutlifMappingL2SubIntf", arguments), Zel::RangeError);
  }
  // The same rule in the other classes: tapTop belongs to tap(1), so tap(2) may not take it, and
  // l2Top is not a PWX number that subIntf(1) was given. No OAM request exists yet, so oamTop is
  // refused for either VLAN.
  EXPECT_THROW(sm.set("globalOutlifMappingTapAgg", {tap(2).acFormatPair(), tapTop}), Zel::RangeError);
  EXPECT_THROW(sm.set("globalOutlifMappingPwxSubIntf", {PwxSubIntfEncap(subIntf(1), {}), l2Top}),
               Zel::RangeError);
  EXPECT_THROW(sm.set("globalOutlifMappingOamPortVlanIntf", {IntfIdAndVlan(port(1), 4098), oamTop}),
               Zel::RangeError);
  EXPECT_THROW(sm.set("globalOutlifMappingOamPortVlanIntf", {IntfIdAndVlan(port(1), 1), oamTop}),
               Zel::RangeError);
  // A refused set must leave nothing behind: the one L2 and the one TapAgg mapping are those of
  // the two requests above.
  EXPECT_EQ(glem.sm->globalOutlifMappingL2SubIntf().size(), 1);
  EXPECT_TRUE(glem.sm->globalOutlifMappingPwxSubIntf().empty());
  EXPECT_EQ(glem.sm->globalOutlifMappingTapAgg().size(), 1);
  EXPECT_TRUE(glem.sm->globalOutlifMappingOamPortVlanIntf().empty());

  // Its own is found as it is. What a mapping counts, and what the allocator is asked, only requests change.
  const Zel::Any mapping = sm.set("globalOutlifMappingL2SubIntf", {subIntf(1), l2Top});
  // The count of 1 comes from the request l2(1), so the set returned the existing mapping and did
  // not replace it with a new one.
  EXPECT_EQ(mapping.get("reqCount", {EmLocalOutlif(0, 100)}).as<U32>(), 1);
  // The arguments name live items, such as local out-LIF 100 and the request of subIntf(1), so a
  // call that got through would do damage that the counts and owners below would show.
  const std::pair<Zel::Any, std::vector<std::pair<const char*, Zel::Any::List>>> sealed[] = {
      {mapping,
       {{"reqCountDec", {EmLocalOutlif(0, 100), 1}},
        {"reqCountDel", {EmLocalOutlif(0, 100)}},
        {"reqCountDelAll", {}},
        {"reqCountIs", {EmLocalOutlif(0, 100), 0}}}},
      {sm.get("globalOutlifMappingTapAgg", {tap(1).acFormatPair()}),
       {{"localOutlifDel", {EmLocalOutlif(0, 200)}}, {"localOutlifDelAll", {}}}},
      {sm.get("globalOutlifAllocConfig"),
       {{"requestDel", {GlobalOutlifReqKey(outlifAppL2SubIntf, subIntf(1))}}, {"requestDelAll", {}}}},
      {sm.call("globalOutlifAllocConfigIs"),
       {{"requestDel", {GlobalOutlifReqKey(outlifAppTapAgg, tap(1).acFormatPair())}}}},
  };
  for (const auto& [node, calls] : sealed) {
    for (const auto& [function, arguments] : calls) {
      EXPECT_THROW(node.call(function, arguments), Zel::ReflectionError) << function;
    }
  }
  EXPECT_EQ(responseCount(), 2);

  set(l2(2), {0, 300});
  set(tap(2), {0, 400});
  // subIntf(2) now gets l2Top - 1 by a request, the very number it was refused by name.
  EXPECT_EQ(owners(*this), (std::map<U32, std::set<U32>>{
                               {l2Top, {100}}, {l2Top - 1, {300}}, {tapTop, {200}}, {tapTop - 1, {400}}}));
  del(l2(1));
  del(l2(2));
  del(tap(1));
  del(tap(2));
  expectNothingLeft();
}

TEST_F(Glem, AMappingDeletedByNameKeepsItsGlobalOutlifFromOthers) {
  set(l2(1, 1), {0, 100});
  set(l2(1, 2), {1, 200});
  set(l2(1, 3), {0, 300});
  del(l2(1, 3));
  const Zel::Any sm(glem.sm);
  sm.del("globalOutlifMappingL2SubIntf", {subIntf(1)});
  del(l2(1, 1));
  // l2(1, 3) was already withdrawn before the mapping went. Withdrawing it twice must not count
  // against l2(1, 2), which still needs the number on FAP 1.
  del(l2(1, 3));
  set(l2(2), {0, 400});
  set(l2(1, 1), {0, 500});
  // FAP 1 still holds l2Top for subIntf(1), so l2(2) has to take l2Top - 1, and the returning
  // l2(1, 1) finds l2Top again with its new local out-LIF 500.
  EXPECT_EQ(owners(*this), (std::map<U32, std::set<U32>>{{l2Top, {500}}, {l2Top - 1, {400}}}));
  EXPECT_EQ(owners(*this, 1), (std::map<U32, std::set<U32>>{{l2Top, {200}}}));
}

// The status names the entry of each request: a withdrawal clears it even when a host has dropped the
// identity's mapping by name, and the last one frees the global out-LIF.
TEST_F(Glem, AWithdrawalAfterItsMappingWasDroppedByNameClearsItsEntryAndFreesItsGlobalOutlif) {
  set(l2(1, 1), {0, 100});
  set(l2(1, 2), {1, 200});
  set(tap(1), {0, 300});
  set(oam(1), {0, 400});
  const Zel::Any sm(glem.sm);
  sm.del("globalOutlifMappingL2SubIntf", {subIntf(1)});
  sm.del("globalOutlifMappingTapAgg", {tap(1).acFormatPair()});
  sm.del("globalOutlifMappingOamPortVlanIntf", {oam(1).intfIdAndVlan()});
  del(l2(1, 1));
  EXPECT_EQ(chip(), (Entries{{tapTop, 300}, {oamTop, 400}}));
  EXPECT_EQ(chip(1), (Entries{{l2Top, 200}})) << "its identity keeps the global out-LIF for the other FAP";
  del(l2(1, 2));
  del(tap(1));
  del(oam(1));
  expectNothingLeft();

  set(l2(2), {0, 500});
  set(tap(2), {0, 600});
  set(oam(2), {0, 700});
  // New identities get the top number of each class, which shows that the withdrawals really freed
  // them.
  EXPECT_EQ(chip(), (Entries{{l2Top, 500}, {tapTop, 600}, {oamTop, 700}}));
}

// A request that comes after a host dropped its identity's mapping by name joins the requests counted before
// it: the entry passes back to the one that remains when it goes.
TEST_F(Glem, ARequestAfterItsMappingWasDroppedByNameJoinsTheIdentitysCountedOnes) {
  set(l2(1, 1), {0, 100});
  const Zel::Any sm(glem.sm);
  sm.del("globalOutlifMappingL2SubIntf", {subIntf(1)});
  set(l2(1, 2), {0, 200});
  // Both requests are of one identity on FAP 0, where a global out-LIF has one entry, so the later
  // local out-LIF, 200, takes the place of 100.
  EXPECT_EQ(chip(), (Entries{{l2Top, 200}}));
  del(l2(1, 2));
  EXPECT_EQ(chip(), (Entries{{l2Top, 100}})) << "the entry passes back to the request that remains";
  del(l2(1, 1));
  expectNothingLeft();
}

TEST_F(Glem, WithoutItsRequestSetTheManagerServesNothingAndSaysSo) {
  set(l2(1), {0, 100});
  const Zel::Any sm(glem.sm);
  sm.del("globalOutlifAllocConfig");
  Zel::Capture capture;
  Zel::traceSettingIs("GlemSm/0");
  set(l2(2), {0, 200});
  del(l2(1));
  set(pwx(1), {0, 300});
  set(tap(1), {0, 400});
  set(oam(1), {0, 500});
  Zel::traceSettingIs("");
  // One trace for each step while the request set is gone: the L2 request, the withdrawal, and the
  // PWX, TapAgg and OAM requests make five.
  EXPECT_EQ(std::ranges::count_if(
                capture.traces(),
                [](const std::string& line) { return line.ends_with(" has no globalOutlifAllocConfig"); }),
            5);
  // The withdrawal of l2(1) was not served either, so its entry stays on the chip and in the
  // status.
  EXPECT_EQ(chip(), (Entries{{l2Top, 100}}));
  EXPECT_EQ(statusCount(), 1);

  // Given a request set again by name, it starts over, and every global out-LIF keeps one owner.
  sm.call("globalOutlifAllocConfigIs");
  // The request set must exist before this call. The requests made while it was gone, 200 to 500,
  // are served from here on without being set again.
  sm.call("handleInitialized");
  set(l2(3), {0, 600});
  agent.endStartup();
  set(l2(4), {0, 700});
  set(l2(5), {0, 800});
  // l2Top stays with 100, whose withdrawal was missed, so the later L2 requests are numbered
  // downwards from l2Top - 1.
  EXPECT_EQ(owners(*this), (std::map<U32, std::set<U32>>{{l2Top, {100}},
                                                         {l2Top - 1, {200}},
                                                         {l2Top - 2, {600}},
                                                         {l2Top - 3, {700}},
                                                         {l2Top - 4, {800}},
                                                         {pwxTop, {300}},
                                                         {tapTop, {400}},
                                                         {oamTop, {500}}}));
  // The withdrawal that was not served is served once the request comes and goes again.
  set(l2(1), {0, 100});
  del(l2(1));
  config.localOutlifL2SubIntfDelAll();
  config.localOutlifPwxSubIntfDelAll();
  config.localOutlifTapAggDelAll();
  config.localOutlifOamPortVlanIntfDelAll();
  expectNothingLeft();
}

TEST_F(Glem, AResponseTakenAwayByNameLeavesItsWithdrawalATrace) {
  set(l2(1), {0, 100});
  glem.allocStatus->responseDel({outlifAppL2SubIntf, subIntf(1)});
  Zel::Capture capture;
  Zel::traceSettingIs("GlemSm/0");
  del(l2(1));
  Zel::traceSettingIs("");
  // Clearing the entry does not need the response; only freeing the number does, so l2Top stays
  // taken.
  EXPECT_THAT(chip(), IsEmpty());
  EXPECT_EQ(std::ranges::count_if(capture.traces(),
                                  [](const std::string& line) { return line.ends_with(" has no response"); }),
            1);
  EXPECT_FALSE(glem.sm->globalOutlifAllocSm()->isFree(l2Top, outlifAppL2SubIntf))
      << "what it was is not known, so nothing is freed";
}

TEST(GlemRestart, ResponsesThatComeBackWithOneGlobalOutlifTwiceGiveItOneOwner) {
  // Both numberings are tried: with a Jericho in the switch the L2 class starts at 0x11fff,
  // otherwise at l2Top.
  for (const auto& [faps, top] : {std::pair(std::vector{Sim::jericho2, Sim::jericho2}, l2Top),
                                  {std::vector{Sim::jericho, Sim::jericho2}, 0x11fff}}) {
    Switch s(faps);
    s.set(l2(1), {0, 100});
    s.set(l2(2), {0, 200});
    s.agent.stop();
    // Done while the agent is stopped, so the start finds both identities claiming the same
    // number. The capture has to be in place before that start, as the response is dropped during
    // it.
    s.glem.allocStatus->responseIs({outlifAppL2SubIntf, subIntf(2)}, top);
    Zel::Capture capture;
    Zel::traceSettingIs("GlemSm/0");
    s.agent.start();
    Zel::traceSettingIs("");
    EXPECT_EQ(std::ranges::count_if(capture.traces(),
                                    [](const std::string& line) {
                                      return line.find(" dropped response ") != std::string::npos;
                                    }),
              1);
    s.agent.endStartup();
    const Outlif first = s.glem.allocStatus->response({outlifAppL2SubIntf, subIntf(1)});
    const Outlif second = s.glem.allocStatus->response({outlifAppL2SubIntf, subIntf(2)});
    // The first identity keeps the number and its entry; the second is given another, and its
    // local out-LIF 200 moves there.
    EXPECT_EQ(first, top);
    EXPECT_NE(second, top);
    EXPECT_EQ(owners(s), (std::map<U32, std::set<U32>>{{first.value(), {100}}, {second.value(), {200}}}));
  }
}

// What the agent may try by name, and what each start after a kill must survive.
void tryByName(Switch& s) {
  // Needs l2(1) to have been requested already, so that l2Top belongs to subIntf(1) and the set
  // for subIntf(2) is refused.
  const Zel::Any sm(s.glem.sm);
  for (const Zel::Any::List& arguments : {Zel::Any::List{subIntf(2), l2Top}, {subIntf(2), 0xffffffff}}) {
    EXPECT_THROW(sm.set("globalOutlifMappingL2SubIntf", arguments), Zel::RangeError);
  }
  // From here on nothing is served, so the two requests below stay in the config without an entry.
  sm.del("globalOutlifAllocConfig");
  s.set(l2(2), {0, 200});
  s.set(tap(1), {0, 300});
}

TEST(GlemKill, AStartAfterRequestsByNameThatCouldNotBeServedComesUp) {
  SwitchAfterAKill s({Sim::jericho2, Sim::jericho2}, [](Switch& before) {
    before.set(l2(1), {0, 100});
    tryByName(before);
  });
  // The request must come back before the startup ends, as entries that no request asks for again
  // are deleted then.
  s.set(l2(1), {0, 100});
  s.agent.endStartup();
  tryByName(s);
  EXPECT_EQ(s.chip(), (Entries{{l2Top, 100}}));
  EXPECT_EQ(s.statusCount(), 1);
}

TEST_F(Glem, AStatusEntrySpoiltByNameIsTracedWhenItsRequestMoves) {
  set(l2(1), {0, 100});
  set(tap(1), {0, 300});
  // A default GlemEntry no longer says which global and local out-LIF the request has, so the move
  // below cannot find the old mapping from it.
  Zel::Any(glem.status).set("glemEntryL2SubIntf", {l2(1), GlemEntry()});
  Zel::Any(glem.status).set("glemEntryTapAgg", {tap(1), GlemEntry()});
  Zel::Capture capture;
  Zel::traceSettingIs("GlemSm/0");
  set(l2(1), {0, 200});
  set(tap(1), {0, 400});
  Zel::traceSettingIs("");
  EXPECT_EQ(std::ranges::count_if(capture.traces(),
                                  [](const std::string& line) { return line.ends_with(" is not mapped"); }),
            2);
  // The trace does not stop the move: each identity keeps its global out-LIF, and the new local
  // one replaces the old there.
  EXPECT_EQ(owners(*this), (std::map<U32, std::set<U32>>{{l2Top, {200}}, {tapTop, {400}}}));
}

}  // namespace
}  // namespace GlemTest
