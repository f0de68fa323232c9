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

}  // namespace
}  // namespace GlemTest
