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

}  // namespace
}  // namespace GlemTest
