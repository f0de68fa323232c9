/*
 * Drives requests for local out-LIFs through a simulated switch and compares what comes out in
 * four places: the chip's entries, the write batches, the allocator's responses and the agent's
 * status. Requests of one identity share a global out-LIF, which the response records; a chip
 * holds one entry for it, while the status holds one per request. The tests therefore follow two
 * counts, the requests that hold an identity and those among them that use a local out-LIF on a
 * FAP, and look at what happens when either starts or ends. Later tests go in by name and cover
 * refused requests, maintenance calls, restarts and a kind that is switched off.
 */
#include <fstream>

#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "tests/glem/Fixture.h"

namespace GlemTest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(GlemMixed, OneIdentityHasOneGlobalOutlifOnBothGenerations) {
  Switch s({Sim::jericho, Sim::jericho2});
  s.set(l2(1, 1), {0, 100});
  s.set(l2(1, 2), {1, 0x7ffff});
  // The Jericho takes one write and the Jericho2 two, since it keeps the entry in a second
  // physical table too, as the checks of `second` show.
  EXPECT_THAT(s.batches(), ElementsAre(1, 2));
  EXPECT_EQ(s.ring.enqueueVersion(), 2);

  constexpr auto second = VornMdb::PhysicalTableId::physicalTableGlem1;
  EXPECT_EQ(s.chip(0), (Entries{{0x11fff, 100}}));
  EXPECT_EQ(s.chip(1), (Entries{{0x11fff, 0x7ffff}}));
  EXPECT_THAT(s.glem.onChip(0, second), IsEmpty());
  EXPECT_EQ(s.glem.onChip(1, second), s.chip(1));
  const GlemEntry entry = s.status.glemEntryL2SubIntf(l2(1, 2));
  // The key holds the global out-LIF from bit 7 up and the FAP below it: 0x11fff << 7 is 0x8fff80,
  // and FAP 1 makes the last digit 1.
  EXPECT_EQ(entry.key().word0(), 0x208fff81);
  // The payload holds the local out-LIF from bit 3 up: 0x7ffff << 3 is 0x3ffff8, with 5 in the
  // three bits below.
  EXPECT_EQ(entry.payload().word0(), 0x3ffffd);

  s.del(l2(1, 1));
  EXPECT_THAT(s.chip(0), IsEmpty());
  // The response outlives the entry on FAP 0 because l2(1, 2) still holds the identity. Freeing
  // the global out-LIF here would let another identity take a number that FAP 1 still uses.
  EXPECT_EQ(s.responseCount(), 1);
  s.del(l2(1, 2));
  s.expectNothingLeft();
}

TEST_F(Glem, EachKindTellsItsIdentitiesApart) {
  setEachKind();
  set(l2(2), {0, 21});
  set(pwx(2, 1), {0, 22});
  set(pwx(1, 2), {0, 23});
  set(tap(2), {0, 24});
  set(oam(2), {0, 25});
  // Four entries from setEachKind() and five new ones: pwx(2, 1) and pwx(1, 2) are different
  // identities.
  EXPECT_EQ(chip(0).size(), 9);

  set(l2(1, 2), {1, 31});
  set(pwx(1, 1, 2), {1, 32});
  set(tap(1, 1), {1, 33});
  set(oam(1, 1), {1, 34});
  // These are identities that FAP 0 already has, so they keep their global out-LIFs on FAP 1 and
  // the responses stay at nine.
  EXPECT_EQ(chip(1), (Entries{{l2Top, 31}, {pwxTop, 32}, {tapTop, 33}, {oamTop, 34}}));
  EXPECT_EQ(responseCount(), 9);

  // A whole collection goes in one change here, with several identities on two FAPs, and has to
  // leave as little behind as single deletes do.
  config.localOutlifL2SubIntfDelAll();
  config.localOutlifPwxSubIntfDelAll();
  config.localOutlifTapAggDelAll();
  config.localOutlifOamPortVlanIntfDelAll();
  expectNothingLeft();
}

TEST_F(Glem, PortsOfOneFapShareItsEntry) {
  // `elsewhere` holds the identity on FAP 1 until the end, so the global out-LIF stays allocated
  // and the checks on FAP 0 depend on the use of each local out-LIF alone.
  const auto check = [&](U32 global, auto first, auto second, auto third, auto elsewhere) {
    set(elsewhere, {1, 50});
    set(first, {0, 100});
    set(second, {0, 200});
    EXPECT_EQ(chip(), (Entries{{global, 200}}));

    set(third, {0, 100});
    EXPECT_EQ(statusCount(), 4);
    // Local out-LIF 100 went from one request to two when `third` joined and is back at one now,
    // while 200 kept its one. Neither step writes, so the chip still holds 200.
    del(first);
    EXPECT_THAT(batches(), IsEmpty()) << "neither was the first or the last of its local out-LIF";

    del(second);
    // 200 has lost its last request, so the entry passes to 100, which `third` still uses.
    EXPECT_EQ(chip(), (Entries{{global, 100}}));
    del(third);
    EXPECT_THAT(chip(), IsEmpty());
    del(elsewhere);
    expectNothingLeft();
  };
  check(l2Top, l2(1, 1), l2(1, 2), l2(1, 3), l2(1, 4));
  check(pwxTop, pwx(1, 1, 1), pwx(1, 1, 2), pwx(1, 1, 3), pwx(1, 1, 4));
}

TEST_F(Glem, ARequestFollowsItsLocalOutlifThereAndBack) {
  const auto check = [&](U32 global, auto request) {
    // The way back to 100 is written only if the move to 200 ended the use of 100. A count left
    // over would make the request look like one that joins others, which writes nothing.
    for (const U32 local : {100, 200, 100}) {
      set(request, {0, local});
      EXPECT_EQ(chip(), (Entries{{global, local}}));
    }
    del(request);
    expectNothingLeft();
  };
  check(l2Top, l2(1));
  check(pwxTop, pwx(1));
  check(tapTop, tap(1));
  check(oamTop, oam(1));

  // Joining another request's local out-LIF must not leave the chip on the abandoned one.
  set(l2(1, 1), {0, 100});
  set(l2(1, 2), {0, 200});
  set(l2(1, 2), {0, 100});
  EXPECT_EQ(chip(), (Entries{{l2Top, 100}}));
}

TEST_F(Glem, TheWriteComesFirstAndTheStatusLast) {
  struct Log : Zel::Reactor {
    explicit Log(const Switch& s) {
      watch(s.ring.enqueueVersionAttr(), [this] { text += " write"; });
      watch(s.glem.allocStatus->response(), [this](const auto&) { text += " response"; });
      watch(s.status.glemEntryL2SubIntf(), [this](const auto&) { text += " status"; });
    }
    std::string text;
  };
  const auto log = Zel::create<Log>(static_cast<const Switch&>(*this));
  set(l2(1), {0, 100});
  // The key needs the global out-LIF, so the response precedes the write. The exchange empties the
  // log for the delete.
  EXPECT_EQ(std::exchange(log->text, ""), " response write status");
  del(l2(1));
  // The entry leaves the chip before the response gives the global out-LIF back, so the number is
  // not free while a FAP still has an entry under it.
  EXPECT_EQ(log->text, " write response status");
}

TEST_F(Glem, AFullClassRefusesUntilTheRequestIsMadeAgain) {
  for (U32 n = 1; n <= 4096; ++n) set(l2(n), {0, n});
  // Settling keeps the 4096 writes above out of the batches checked below.
  agent.settle();
  set(l2(4097), {0, 4097});
  del(l2(4096));
  EXPECT_THAT(batches(), ElementsAre(2)) << "only the delete";
  // There is room again, yet the freed out-LIF does not wake the refused request: it has to be
  // deleted and set once more, as below.
  EXPECT_FALSE(status.glemEntryL2SubIntfHas(l2(4097)));
  set(pwx(1), {0, 5000});
  // Each class has its own range, so a full L2 class does not stop a PWX request.
  EXPECT_EQ(chip().at(pwxTop), 5000);

  del(l2(4097));
  set(l2(4097), {0, 4097});
  // Out-LIFs are handed out from l2Top downwards, so the 4096th request had the lowest, 0x10000,
  // and the repeated one takes it over.
  EXPECT_EQ(chip().at(0x10000), 4097);
}

// A request that moves to another FAP leaves its former one at once: the entry there passes to the local
// out-LIF of a request of the same identity that stays, or goes. On switches of either numbering, with a
// Jericho on either FAP.
TEST(GlemMove, ARequestThatMovesLeavesItsFormerFapAtOnce) {
  struct Numbering {
    std::vector<Hardware::ChipType> faps;
    U32 l2, pwx;  // the first of each class
  };
  for (const auto& [faps, l2First, pwxFirst] : {Numbering{{Sim::jericho2, Sim::jericho2}, l2Top, pwxTop},
                                                {{Sim::jericho, Sim::jericho2}, 0x11fff, 0x1ffff},
                                                {{Sim::jericho2, Sim::jericho}, 0x11fff, 0x1ffff}}) {
    Switch s(faps);
    const auto check = [&](U32 global, auto stays, auto moves, auto another) {
      SCOPED_TRACE(testing::Message() << testing::PrintToString(faps) << " " << moves);
      s.set(stays, {0, 100});
      s.set(moves, {0, 101});
      EXPECT_EQ(s.chip(0), (Entries{{global, 101}}));
      s.set(moves, {1, 201});
      // FAP 0 held 101, whose only request has moved away, so its entry falls back to the 100 of
      // `stays`.
      EXPECT_EQ(s.chip(0), (Entries{{global, 100}}));
      EXPECT_EQ(s.chip(1), (Entries{{global, 201}}));
      EXPECT_EQ(s.said(), (Switch::Said{{0, global, 100}, {1, global, 201}}));

      s.set(stays, {1, 200});
      EXPECT_THAT(s.chip(0), IsEmpty());
      EXPECT_EQ(s.chip(1), (Entries{{global, 200}}));
      // The chip has room for one entry here, but the status keeps what each request asked for, so
      // 201 is still listed.
      EXPECT_EQ(s.said(), (Switch::Said{{1, global, 200}, {1, global, 201}}));
      s.del(stays);

      // Moved, then withdrawn: the global out-LIF goes to another identity, which FAP 0 does not reach.
      s.set(moves, {0, 101});
      s.del(moves);
      s.set(another, {1, 300});
      EXPECT_THAT(s.chip(0), IsEmpty());
      // `another` gets the same number because the class is empty again, which is why an entry
      // left on FAP 0 would now belong to the wrong identity.
      EXPECT_EQ(s.chip(1), (Entries{{global, 300}}));
      EXPECT_EQ(s.said(), (Switch::Said{{1, global, 300}}));
      s.del(another);
      s.expectNothingLeft();
    };
    check(l2First, l2(1, 1), l2(1, 2), l2(2));
    check(pwxFirst, pwx(1, 1, 1), pwx(1, 1, 2), pwx(2));
  }
}

// A change that cannot be served withdraws what the request held: a local out-LIF on a FAP that does not
// exist, or on another FAP than a TAP aggregation or OAM request names. Such a request has no status, and the
// last one of an identity gives up its global out-LIF.
TEST_F(Glem, AChangeThatCannotBeServedLeavesNothingBehind) {
  set(l2(1, 1), {0, 100});
  set(l2(1, 2), {0, 101});
  set(pwx(1), {0, 110});
  set(tap(1), {0, 120});
  set(oam(1), {0, 130});
  set(l2(1, 2), {5, 100});
  // l2(1, 2) had put 101 on the chip; with it gone, the entry returns to the 100 of l2(1, 1).
  EXPECT_EQ(chip(), (Entries{{l2Top, 100}, {pwxTop, 110}, {tapTop, 120}, {oamTop, 130}}));
  set(l2(1, 1), {5, 100});
  set(pwx(1), {5, 110});
  set(tap(1), {1, 120});
  set(oam(1), {1, 130});
  EXPECT_THAT(chip(), IsEmpty());
  EXPECT_THAT(chip(1), IsEmpty());
  EXPECT_EQ(statusCount(), 0);
  EXPECT_EQ(responseCount(), 0);
  EXPECT_EQ(glem.table->entryCount(), 0);

  // They are served once FAP 5 comes, which the others wait for in vain.
  agent.addFap(5, Sim::jericho2);
  EXPECT_EQ(chip(5), (Entries{{l2Top, 100}, {pwxTop, 110}}));
  // Both L2 requests ask for local out-LIF 100 on FAP 5, and their equal statuses show as one
  // element.
  EXPECT_EQ(said(), (Said{{5, l2Top, 100}, {5, pwxTop, 110}}));
}

TEST_F(Glem, BadRequestsChangeNothing) {
  // 128 is the first FAP number that does not fit the seven bits below the global out-LIF in a
  // key.
  EXPECT_THROW(glem.sm->flushGlemRange(128, l2Top, 1), Zel::RangeError);
  expectNothingLeft();
}

// Each as the agent sets it: a local out-LIF on another FAP than its request names, on none, or past a GLEM
// payload, and a VLAN past the tags.
void setRefusedByName(const Switch& s) {
  const Zel::Any byName(s.glem.config);
  byName.set("localOutlifTapAgg", {tap(1, 0), EmLocalOutlif(1, 100)});
  byName.set("localOutlifTapAgg", {tap(2, 128), EmLocalOutlif(0, 100)});
  byName.set("localOutlifOamPortVlanIntf", {oam(1, 1), EmLocalOutlif(0, 100)});
  // Wrong in two ways, its FAP and its VLAN. The FAP is checked first: the test below counts one
  // VLAN refusal per pass, which is that of oam(4098, 0).
  byName.set("localOutlifOamPortVlanIntf", {oam(4097, 0), EmLocalOutlif(1, 0x7ffff)});
  byName.set("localOutlifOamPortVlanIntf", {oam(4098, 0), EmLocalOutlif(0, 100)});
  // 0x80000 is one more than 0x7ffff, the largest local out-LIF that a payload holds.
  byName.set("localOutlifPwxSubIntf", {pwx(1), EmLocalOutlif(0, 0x80000)});
  byName.set("localOutlifL2SubIntf", {l2(1), EmLocalOutlif(127, 100)});
  byName.set("localOutlifPwxSubIntf", {pwx(4097, 4097), EmLocalOutlif(0xffff, 100)});
}

TEST_F(Glem, ARequestThatNoFapCanTakeIsRefusedAndSoIsItsReplay) {
  Zel::Capture capture;
  Zel::traceSettingIs("GlemSm/0");
  setRefusedByName(*this);
  // The restart replays the configuration, where the refused requests still stand, so each refusal
  // is traced a second time.
  agent.restart();
  Zel::traceSettingIs("");
  expectNothingLeft();
  const std::string tapRefused = "GlemSm::handleLocalOutlifTapAgg request:" + Zel::toText(tap(1, 0)) +
                                 " localOutlif:" + Zel::toText(EmLocalOutlif(1, 100)) + " is not on fapId:0";
  EXPECT_EQ(std::ranges::count(capture.traces(), tapRefused), 2) << "once when set, once in the replay";
  EXPECT_EQ(
      std::ranges::count_if(capture.traces(),
                            [](const std::string& line) { return line.ends_with(" is not on fapId:1"); }),
      2);
  EXPECT_EQ(std::ranges::count_if(capture.traces(),
                                  [](const std::string& line) { return line.ends_with(" has no VLAN tag"); }),
            2);
  EXPECT_EQ(std::ranges::count_if(
                capture.traces(),
                [](const std::string& line) { return line.ends_with(" does not fit a GLEM payload"); }),
            2);

  setEachKind();
  // The classes hand out their first numbers, which shows that the refused requests took no global
  // out-LIF.
  EXPECT_EQ(chip(), eachKind);
}

TEST_F(Glem, MaintenanceByNameLeavesOutWhatNoFapCanTake) {
  set(l2(1), {0, 100});
  set(oam(1, 1), {1, 200});
  agent.settle();
  const Zel::Any sm(glem.sm);
  EXPECT_THROW(sm.call("fapWriteGlem", {GlemEntry()}), Zel::RangeError);
  EXPECT_THROW(sm.call("programHardware", {"glemDelete", GlemEntry()}), Zel::RangeError);
  // The first range runs past the last global out-LIF after one step. In the last, 1 + 0xffffffff
  // wraps to 0 in 32 bits, so a check of the end alone would let it pass.
  for (const auto& [first, count] : {std::pair(0x3fffffu, 2u), {0u, 0xffffffffu}, {1u, 0xffffffffu}}) {
    EXPECT_THROW(sm.call("flushGlemRange", {0, first, count}), Zel::RangeError) << first;
  }
  EXPECT_THAT(batches(), IsEmpty());

  // The status is the agent's, and the OAM entry's FAP leaves.
  Zel::Any(glem.status).set("glemEntryL2SubIntf", {l2(2), GlemEntry()});
  agent.vornStatus->fapDel(1);
  Zel::Capture capture;
  Zel::traceSettingIs("GlemSm/0");
  glem.flushRequest->reqCountInc();
  Zel::traceSettingIs("");
  // The flush writes again what the status lists, and l2(1) is the one entry that can go out, to
  // both tables of its Jericho2. The empty entry and the one on FAP 1 are traced instead.
  EXPECT_THAT(batches(), ElementsAre(2));
  EXPECT_EQ(
      std::ranges::count_if(capture.traces(),
                            [](const std::string& line) { return line.ends_with(" cannot be written"); }),
      2);
  EXPECT_EQ(chip(), (Entries{{l2Top, 100}}));

  // A mapping dropped by name is made again for the withdrawal, which clears the entry and frees the global
  // out-LIF.
  sm.call("globalOutlifMappingL2SubIntfDel", {subIntf(1)});
  del(l2(1));
  EXPECT_EQ(chip(), Entries());
  EXPECT_EQ(statusCount(), 2) << "the OAM request's, whose FAP left, and the one set by name";
  // The OAM request's response is left. The status set by name for l2(2) never had one.
  EXPECT_EQ(responseCount(), 1);
}

TEST(GlemKill, AStartAfterRefusedRequestsComesUp) {
  SwitchAfterAKill s({Sim::jericho2, Sim::jericho2}, [](Switch& before) {
    before.set(l2(9), {0, 99});
    setRefusedByName(before);
  });
  // The refused requests also come before the good one in the second life, so the replay has to
  // get past them to give l2(9) its out-LIF back.
  setRefusedByName(s);
  s.set(l2(9), {0, 99});
  s.agent.endStartup();
  EXPECT_EQ(s.chip(), (Entries{{l2Top, 99}}));
  EXPECT_EQ(s.statusCount(), 1);
}

TEST_F(Glem, RequestsAndMaintenanceWorkByName) {
  const Zel::Any byName(glem.config);
  byName.set("localOutlifL2SubIntf", {l2(1), EmLocalOutlif(0, 11)});
  byName.set("localOutlifPwxSubIntf", {pwx(1), EmLocalOutlif(0, 12)});
  byName.set("localOutlifTapAgg", {tap(1), EmLocalOutlif(0, 13)});
  byName.set("localOutlifOamPortVlanIntf", {oam(1), EmLocalOutlif(0, 14)});
  EXPECT_EQ(chip(), eachKind);

  const Zel::Any sm(glem.sm);
  const Zel::Any mapping = sm.get("globalOutlifMappingL2SubIntf", {subIntf(1)});
  EXPECT_EQ(mapping.get("reqCount", {EmLocalOutlif(0, 11)}).as<U32>(), 1);
  sm.call("flushGlemRange", {0, l2Top, 1});
  EXPECT_FALSE(chip().contains(l2Top));
  sm.call("handleLocalOutlifTapAgg");
  EXPECT_THAT(batches(), IsEmpty()) << "unlike the other kinds, it is not written again";
  // The request is already counted and has its status, yet the handler writes it again, which is
  // what brings back the flushed entry.
  sm.call("handleLocalOutlifL2SubIntf");
  EXPECT_EQ(chip(), eachKind);
}

void runWithoutOam() {
  const Sim::TemporaryDirectory toggles;
  // The stream is a temporary, so the file is closed and complete before the switch reads it.
  std::ofstream(toggles.path() + "/Cfm.json") << R"({"CfmUpMepL2Fpp": false})";
  setenv("VORN_TOGGLE_DIR", toggles.path().c_str(), 1);
  Switch s({Sim::jericho2});
  s.set(oam(1), {0, 100});
  s.expectNothingLeft();
  // Stands for a response left from a time when OAM was on: the end of startup has to remove it
  // although the kind is ignored.
  s.glem.allocStatus->responseIs({outlifAppOamPortVlan, port(1)}, oamTop);
  s.agent.restart();
  s.agent.endStartup();
  s.expectNothingLeft();
  EXPECT_FALSE(s.glem.sm->globalOutlifAllocSm()->globalOutlifBmpHas(outlifAppOamPortVlan));
  s.status.glemEntryOamPortVlanIntfIs(
      oam(1), {FapGlobalOutlif(oamTop, 0).glemKey(), EmLocalOutlif(0, 100).glemPayload()});
  s.glem.flushRequest->reqCountInc();
  s.glem.sm->flushGlemTable();
  EXPECT_EQ(s.ring.enqueueVersion(), 20480);
}

// A toggle is read once, so this needs a process that starts afresh.
TEST(GlemToggle, OamIsIgnoredWhileItsToggleIsOff) {
  // The threadsafe style runs the test binary again for the child, where a plain fork would
  // inherit a toggle that was already read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Failed expectations in the child do not reach the parent by themselves, so they travel as the
  // exit code.
  EXPECT_EXIT((runWithoutOam(), std::exit(HasFailure())), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace GlemTest
