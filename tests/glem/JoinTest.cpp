#include <optional>

#include "tests/glem/Fixture.h"

namespace GlemTest {
namespace {

// A switch keeps the numbering of its first FAP's generation when a FAP of the other one comes up, and after
// a restart: no global out-LIF moves, and none has two owners. Only Jericho2 holds the OAM class.
TEST(GlemJoin, AFapOfTheOtherGenerationGetsTheSwitchsNumbering) {
  struct Join {
    Hardware::ChipType first, joining;
    U32 l2, pwx, oam;  // the first of each class
    U32 stride;
  };
  for (const Join& join : {Join{Sim::jericho2, Sim::jericho, l2Top, pwxTop, oamTop, 1},
                           Join{Sim::jericho, Sim::jericho2, 0x11fff, 0x1ffff, 0x15fff, 2}}) {
    SCOPED_TRACE(join.joining);
    Switch s({join.first}, "", /*maxFaps=*/2);
    const bool firstHoldsOam = join.first == Sim::jericho2;
    s.set(l2(1, 1), {0, 100});
    s.set(l2(2), {0, 101});
    s.set(pwx(1), {0, 110});
    s.set(oam(1, 0), {0, 120});
    Entries first{{join.l2, 100}, {join.l2 - join.stride, 101}, {join.pwx, 110}};
    if (firstHoldsOam) first[join.oam] = 120;
    EXPECT_EQ(s.chip(0), first);

    s.agent.addFap(1, join.joining);
    s.agent.bringUp(1);
    s.set(l2(1, 2), {1, 200});
    s.set(l2(3), {1, 201});
    s.set(oam(1, 1), {1, 220});
    Entries joining{{join.l2, 200}, {join.l2 - 2 * join.stride, 201}};
    if (!firstHoldsOam) joining[join.oam] = 220;
    EXPECT_EQ(s.chip(0), first);
    EXPECT_EQ(s.chip(1), joining);
    EXPECT_EQ(s.status.glemEntryOamPortVlanIntf().size(), 1u)
        << "the OAM request on the Jericho is not served";

    s.agent.restart();
    s.agent.endStartup();
    s.set(l2(4), {0, 102});
    first[join.l2 - 3 * join.stride] = 102;
    EXPECT_EQ(s.chip(0), first);
    EXPECT_EQ(s.chip(1), joining);
  }
}

// A line card goes out, and a fresh chip takes its place. What its requests give up meanwhile, by a
// withdrawal or a change, goes from the GLEM table and the status at once, and with an identity's last
// request its global out-LIF; the new chip gets what the status still holds, and the start after is hitless.
TEST_F(Glem, AChipInThePlaceOfOneThatLeftGetsWhatItsStatusHolds) {
  set(l2(1), {1, 100});
  set(l2(2, 1), {0, 101});
  set(l2(2, 2), {1, 102});
  set(l2(3, 1), {1, 103});
  set(l2(3, 2), {1, 104});
  set(l2(4, 1), {1, 105});
  set(l2(4, 2), {1, 106});
  EXPECT_EQ(chip(1), (Entries{{l2Top, 100}, {l2Top - 1, 102}, {l2Top - 2, 104}, {l2Top - 3, 106}}));

  agent.vornStatus->fapDel(1);
  del(l2(1));
  set(l2(1), {1, 107});  // not served while its FAP is away
  del(l2(2, 2));
  del(l2(3, 2));
  set(l2(4, 2), {1, 105});
  EXPECT_EQ(statusCount(), 3);
  EXPECT_EQ(responseCount(), 3);
  glem.table->createLocalToGlobalMapping();
  std::map<EmLocalOutlif, Outlif> copy;
  for (const auto& [local, global] : glem.table->globalOutlif()) copy.emplace(local, global);
  EXPECT_EQ(copy, (std::map<EmLocalOutlif, Outlif>{
                      {{0, 101}, l2Top - 1}, {{1, 103}, l2Top - 2}, {{1, 105}, l2Top - 3}}));

  agent.chips->wipe(1);
  agent.addFap(1, Sim::jericho2);
  agent.bringUp(1);
  del(l2(1));
  EXPECT_EQ(chip(0), (Entries{{l2Top - 1, 101}}));
  EXPECT_EQ(chip(1), (Entries{{l2Top - 2, 103}, {l2Top - 3, 105}}));

  const U64 changes = agent.chips->changes();
  agent.restart();
  agent.endStartup();
  EXPECT_EQ(chip(1), (Entries{{l2Top - 2, 103}, {l2Top - 3, 105}}));
  EXPECT_EQ(agent.chips->changes(), changes);
  for (const auto& request : {l2(2, 1), l2(3, 1), l2(4, 1), l2(4, 2)}) del(request);
  expectNothingLeft();
}

// FAP 1 goes, and while it is out the requests of one identity are withdrawn, another's changed, and an OAM
// request withdrawn. Then the agent starts again, and the requests come back with one more on FAP 0.
void fap1GoesAndTheAgentStartsAgain(Switch& s) {
  s.set(l2(1), {1, 100});
  s.set(l2(2), {1, 101});
  s.set(pwx(1), {1, 110});
  s.set(oam(1, 1), {1, 120});
  EXPECT_EQ(s.chip(1), (Entries{{l2Top, 100}, {l2Top - 1, 101}, {pwxTop, 110}, {oamTop, 120}}));
  s.agent.removeFap(1);
  s.del(l2(1));
  s.set(l2(2), {1, 102});
  s.del(oam(1, 1));
  s.agent.restart();
}
void theRequestsComeBack(Switch& s) {
  s.set(l2(2), {1, 102});
  s.set(pwx(1), {1, 110});
  s.set(l2(3), {0, 300});
  s.agent.endStartup();
}

// A line card out across a restart or a kill, then put back as it was or fresh: its chip comes to hold what
// its status says and nothing else, though the global out-LIF that it held has gone to another sub-interface,
// and the start after is hitless.
TEST(GlemJoin, AFapPutBackHoldsItsStatusAndNothingElse) {
  for (const bool killed : {false, true}) {
    for (const bool fresh : {false, true}) {
      SCOPED_TRACE(testing::Message() << (killed ? "killed" : "restarted") << (fresh ? ", fresh" : ""));
      std::optional<Killed> life;
      std::optional<Switch> s;
      if (killed) {
        life.emplace(std::vector{Sim::jericho2, Sim::jericho2}, fap1GoesAndTheAgentStartsAgain);
        s.emplace(std::vector{Sim::jericho2, Hardware::ChipType::unknown}, life->directory.path(), 2);
      } else {
        s.emplace();
        fap1GoesAndTheAgentStartsAgain(*s);
      }
      theRequestsComeBack(*s);
      EXPECT_EQ(s->said(), (Switch::Said{{0, l2Top, 300}}));
      EXPECT_EQ(s->glem.onChip(1).size(), 4) << "FAP 1 holds what it held when it went";

      if (fresh) s->agent.chips->wipe(1);
      s->agent.addFap(1, Sim::jericho2);
      s->agent.bringUp(1);
      const Entries fap1{{l2Top - 1, 102}, {pwxTop, 110}};
      EXPECT_EQ(s->chip(0), (Entries{{l2Top, 300}}));
      EXPECT_EQ(s->chip(1), fap1);
      EXPECT_EQ(s->glem.onChip(1, VornMdb::PhysicalTableId::physicalTableGlem1), fap1);
      EXPECT_EQ(s->said(), (Switch::Said{{0, l2Top, 300}, {1, l2Top - 1, 102}, {1, pwxTop, 110}}));

      const U64 changes = s->agent.chips->changes();
      s->agent.restart();
      s->agent.endStartup();
      EXPECT_EQ(s->chip(1), fap1);
      EXPECT_EQ(s->agent.chips->changes(), changes);
    }
  }
}

using ChipTypes = std::vector<Hardware::ChipType>;
// Both generations, and both orders of the two.
const ChipTypes pairs[] = {
    {Sim::jericho2, Sim::jericho2}, {Sim::jericho2, Sim::jericho}, {Sim::jericho, Sim::jericho2}};

// What the status says that the FAP holds, as its chip shows it.
Entries saidOf(const Switch& s, U32 fap) {
  Entries entries;
  for (const auto& [on, global, local] : s.said()) {
    if (on == fap) entries.emplace(global, local);
  }
  return entries;
}

std::set<U32> localsOf(const Entries& entries) {
  std::set<U32> locals;
  for (const auto& [global, local] : entries) locals.insert(local);
  return locals;
}

// By FAP, the global out-LIFs whose entries `step` deletes, in either memory.
using Deleted = std::map<U32, std::set<U32>>;
Deleted deletedBy(Switch& s, const std::function<void()>& step) {
  Deleted deleted;
  s.agent.chips->onWrite = [&](const Sim::Place& place, const Sim::Words& before, const Sim::Words& after) {
    if (place.space != Sim::Space::exactMatch || before.empty() || !after.empty()) return;
    GlemKey key;
    key.word0Is(place.index);
    deleted[place.fap].insert(key.globalOutlif());
  };
  step();
  s.agent.settle();
  s.agent.chips->onWrite = nullptr;
  return deleted;
}

// Its chip holds exactly what the status says, in each memory, and none of those entries was deleted.
void expectHeldAsSaid(Switch& s, U32 fap, Deleted& deleted) {
  SCOPED_TRACE(testing::Message() << "FAP " << fap);
  const Entries said = saidOf(s, fap);
  EXPECT_EQ(s.chip(fap), said);
  if (s.agent.vornStatus->fapType(fap) == fapTypeJericho2) {
    EXPECT_EQ(s.glem.onChip(fap, VornMdb::PhysicalTableId::physicalTableGlem1), said);
  }
  for (const auto& [global, local] : said)
    EXPECT_FALSE(deleted[fap].contains(global)) << "global out-LIF " << global;
}

// FAP 1 goes while the agent runs, and meanwhile the requests of one identity are withdrawn, another's
// changed, and an OAM request withdrawn. Across a start, the agent also starts while it is out.
void fap1Goes(Switch& s, bool acrossAStart) {
  s.set(l2(1), {1, 100});
  s.set(l2(2), {1, 101});
  s.set(pwx(1), {1, 110});
  s.set(oam(1, 1), {1, 120});
  s.agent.settle();
  s.agent.removeFap(1);
  s.del(l2(1));
  s.set(l2(2), {1, 102});
  if (acrossAStart) {
    s.agent.restart();
    theRequestsComeBack(s);
  }
  s.del(oam(1, 1));
}

// A line card out while the agent runs, or also at a start, is put back as it was while no agent runs, after
// a restart or a kill. The next start finds it present with all that it held, though the global out-LIF of
// the identity withdrawn meanwhile has gone to another sub-interface: it comes to hold exactly its status,
// and no entry that is still asked for is deleted.
TEST(GlemJoin, AFapPutBackWhileNoAgentRunsHoldsItsStatusAndNothingElse) {
  for (const ChipTypes& chipTypes : pairs) {
    for (const bool acrossAStart : {false, true}) {
      for (const bool killed : {false, true}) {
        SCOPED_TRACE(testing::Message() << chipTypes[0] << " and " << chipTypes[1]
                                        << (acrossAStart ? ", out across a start" : "")
                                        << (killed ? ", killed" : ", restarted"));
        const auto life = [&](Switch& s) { fap1Goes(s, acrossAStart); };
        std::optional<Killed> died;
        std::optional<Switch> s;
        if (killed) {
          died.emplace(chipTypes, life);
          s.emplace(chipTypes, died->directory.path());
        } else {
          s.emplace(chipTypes);
          life(*s);
          s->agent.stop();
          s->agent.addFap(1, chipTypes[1]);
          s->agent.start();
        }
        EXPECT_EQ(s->glem.onChip(1).size(), chipTypes[1] == Sim::jericho2 ? 4 : 3)
            << "FAP 1 holds what it held when it went";

        Deleted deleted = deletedBy(*s, [&] { theRequestsComeBack(*s); });
        EXPECT_EQ(s->said().size(), 3);
        EXPECT_EQ(localsOf(saidOf(*s, 1)), (std::set<U32>{102, 110}));
        expectHeldAsSaid(*s, 0, deleted);
        expectHeldAsSaid(*s, 1, deleted);

        // A clearing is tens of thousands of deletes: a FAP that stayed is not cleared again.
        const U64 changes = s->agent.chips->changes(), writes = s->agent.chips->writes();
        s->agent.restart();
        s->agent.endStartup();
        s->agent.settle();
        EXPECT_EQ(s->agent.chips->changes(), changes);
        EXPECT_LT(s->agent.chips->writes() - writes, 100);
      }
    }
  }
}

// After a kill, the audit deletes from the FAPs present what no request writes again, also an entry whose
// deletion was still queued when the agent died; it deletes none that is asked for again.
TEST(GlemKill, TheAuditLeavesOnlyWhatTheRequestsWriteAgain) {
  for (const ChipTypes& chipTypes : pairs) {
    SCOPED_TRACE(testing::Message() << chipTypes[0] << " and " << chipTypes[1]);
    SwitchAfterAKill s(chipTypes, [](Switch& before) {
      before.set(l2(1), {0, 100});
      before.set(l2(1, 2), {1, 200});
      before.set(l2(2), {1, 201});
      before.set(pwx(1), {1, 210});
      before.set(tap(1, 1), {1, 220});
      before.set(oam(1, 1), {1, 230});
      before.set(oam(2, 0), {0, 130});
      before.agent.settle();
      before.agent.chips->hold();
      before.del(l2(2));
    });
    Deleted deleted = deletedBy(s, [&] {
      s.set(l2(1), {0, 100});
      s.set(l2(1, 2), {1, 200});
      s.set(tap(1, 1), {1, 220});
      s.agent.endStartup();
    });
    EXPECT_EQ(localsOf(saidOf(s, 0)), (std::set<U32>{100}));
    EXPECT_EQ(localsOf(saidOf(s, 1)), (std::set<U32>{200, 220}));
    expectHeldAsSaid(s, 0, deleted);
    expectHeldAsSaid(s, 1, deleted);
  }
}

// The numbering is the switch's. A start while its only Jericho is out, after a kill that left no response
// to go by, numbers as the Jericho needs: the Jericho2's entries keep their global out-LIFs, and the Jericho
// comes back to the numbering that it had. A cold start numbers for the chips present.
TEST(GlemJoin, AStartWhileTheJerichoIsOutKeepsTheSwitchsNumbering) {
  const ChipTypes jerichoOut{Hardware::ChipType::unknown, Sim::jericho2};
  const Killed died({Sim::jericho, Sim::jericho2}, [](Switch& before) {
    before.set(l2(1), {1, 100});
    before.set(l2(2), {1, 101});
    before.set(l2(3), {0, 102});
  });
  Switch s(jerichoOut, died.directory.path(), /*maxFaps=*/2);
  const Entries fap1{{0x11fff, 100}, {0x11ffd, 101}};
  ASSERT_EQ(s.chip(1), fap1);
  const U64 changes = s.agent.chips->changes();
  s.set(l2(1), {1, 100});
  s.set(l2(2), {1, 101});
  s.agent.endStartup();
  EXPECT_EQ(s.chip(1), fap1);
  EXPECT_EQ(s.agent.chips->changes(), changes) << "no word of the Jericho2 changes";

  s.agent.addFap(0, Sim::jericho);
  s.agent.bringUp(0);
  s.set(l2(3), {0, 102});
  EXPECT_EQ(s.chip(0), (Entries{{0x11ffb, 102}}));
  EXPECT_EQ(s.chip(1), fap1);

  Switch cold(jerichoOut);
  cold.set(l2(1), {1, 100});
  EXPECT_EQ(cold.chip(1), (Entries{{l2Top, 100}}));
}

// The FAP count is the switch's too: a new process that finds FAP 1 out knows it as away, though the chip
// status counts only FAP 0, so FAP 1 put back while no agent runs is cleared of what was withdrawn meanwhile.
TEST(GlemJoin, AFapPastTheFapsPresentAtAStartIsAwayThere) {
  const Killed died({Sim::jericho2, Sim::jericho2}, [](Switch& before) {
    before.set(l2(1), {1, 100});
    before.set(l2(2), {1, 101});
  });
  Switch s({Sim::jericho2}, died.directory.path());
  ASSERT_EQ(s.agent.vornStatus->maxFaps(), 1);
  s.set(l2(2), {1, 101});
  s.agent.endStartup();
  s.agent.stop();
  s.agent.addFap(1, Sim::jericho2);
  s.agent.start();
  s.agent.endStartup();
  EXPECT_EQ(s.chip(1), (Entries{{l2Top, 101}}));
  EXPECT_EQ(s.said(), (Switch::Said{{1, l2Top, 101}}));
}

// The status of a FAP follows what its chip can hold when another chip takes its place: an OAM request waits
// while a Jericho is in the place of a Jericho2, whichever came first, and the rest stay served.
TEST(GlemJoin, TheStatusFollowsTheChipThatTakesAFapsPlace) {
  struct Join {
    Hardware::ChipType first, replacing;
    U32 l2, oam;  // the first of each class
  };
  for (const auto& [first, replacing, l2First, oamFirst] :
       {Join{Sim::jericho2, Sim::jericho, l2Top, oamTop}, {Sim::jericho, Sim::jericho2, 0x11fff, 0x15fff}}) {
    SCOPED_TRACE(replacing);
    Switch s({Sim::jericho2, first});
    s.set(l2(1), {1, 100});
    s.set(oam(1, 1), {1, 130});
    const Entries withOam{{l2First, 100}, {oamFirst, 130}}, withoutOam{{l2First, 100}};
    const Switch::Said saidWithOam{{1, l2First, 100}, {1, oamFirst, 130}}, saidWithoutOam{{1, l2First, 100}};
    const bool firstHoldsOam = first == Sim::jericho2;
    EXPECT_EQ(s.chip(1), firstHoldsOam ? withOam : withoutOam);
    EXPECT_EQ(s.said(), firstHoldsOam ? saidWithOam : saidWithoutOam);

    for (const Hardware::ChipType chip : {replacing, first}) {
      s.agent.removeFap(1);
      s.agent.addFap(1, chip);
      s.agent.bringUp(1);
      const bool holdsOam = chip == Sim::jericho2;
      EXPECT_EQ(s.chip(1), holdsOam ? withOam : withoutOam) << chip;
      EXPECT_EQ(s.said(), holdsOam ? saidWithOam : saidWithoutOam) << chip;
    }
    s.del(oam(1, 1));
    s.del(l2(1));
    s.expectNothingLeft();
  }
}

}  // namespace
}  // namespace GlemTest
