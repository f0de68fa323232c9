// The layout of local memory is the switch's: a start changes it only for a chip present that it does not
// serve yet, and a FAP that is out at a start changes nothing.
#include <gmock/gmock.h>

#include "accessors/EpniIsidTable.h"
#include "sim/WholeSwitch.h"

namespace {

using Hardware::ChipType;
using Hardware::VornTunnel::AradLifEntry;
using Hardware::VornTunnel::LifType;
using Quillix::Fapmask;

constexpr Quillix::FapId jerichoFap = 0, jericho2Fap = 1;
constexpr auto out = ChipType::unknown;

class Layout : public testing::Test {
 protected:
  // A start after a kill, on the chips given by FAP, of which `out` ones are away. The applications ask
  // again for their circuits, and then the startup ends.
  void start(const std::vector<ChipType>& chipTypes) {
    agent.reset();
    agent = std::make_unique<Sim::WholeSwitch>(chipTypes, Sim::AgentOptions{state.path()});
    agent->vornStatus->maxFapsIs(2);
    agent->tcam.banks->inuseTcamBankMapIs(1 << tunnelBank);
    agent->tcam.banks->setBankDb(1 << tunnelBank, VornTcam::Database::ip4TunnelTermination);
    agent->start();
    for (U32 n = 0; n < circuits; ++n) agent->lif.config(1)->reqCountIs(circuitOf(n), 1);
    settle();
    agent->endStartup();
    settle();
  }

  void settle() {
    agent->settle();
    agent->advance(0.01);
  }

  // A line card comes up with a blank chip.
  void comeUp(Quillix::FapId fap, ChipType chipType) {
    agent->chips->wipe(fap);
    agent->addFap(fap, chipType);
    agent->bringUp(fap);
    settle();
  }

  static AradLifEntry circuitOf(U32 n) {
    AradLifEntry entry(LifType::acMp, {0x1000 + n});
    entry.additionalDataIs(0x200 + n);
    return entry;
  }

  // Every place that held words holds the same ones.
  static void expectKept(const Sim::Image& before, const Sim::Image& after) {
    for (const auto& [place, words] : before) {
      const auto found = after.find(place);
      EXPECT_TRUE(found != after.end() && found->second == words)
          << place << " held " << testing::PrintToString(words) << " and now "
          << (found == after.end() ? "nothing" : testing::PrintToString(found->second));
    }
  }

  Sim::Words isidRowOnTheJericho(U32 vsi) const {
    return agent->chips->row<Hardware::EpniIsidTable>(jerichoFap, vsi);
  }

  static Hardware::VornTunnel::TcamHwShadowEntry tunnel() {
    Hardware::VornTunnel::TcamHwShadowEntry entry(/*valid=*/true, gre);
    entry.greInfoIs({Qenet::IpAddr(0x0a000001), Qenet::IpAddr(0x0b000001), 5});
    return entry;
  }

  static constexpr U32 circuits = 8;
  static constexpr U8 tunnelBank = 3;
  static constexpr U32 tunnelIndex = 44;
  static constexpr auto gre = Hardware::VornTunnel::TcamEntryType::tcamEntryTypeGreTunnel;
  const Sim::TemporaryDirectory state;
  std::unique_ptr<Sim::WholeSwitch> agent;
};

// The I-SID area stays laid out while the only Jericho is out, so that its rows come back to it.
TEST_F(Layout, AJerichoOutAcrossARestartComesBackToItsIsidRowsAndMovesNoJericho2Word) {
  start({Sim::jericho, Sim::jericho2});
  agent->isid.isidIs(7, 0x10007);
  agent->isid.isidIs(4095, 0xfff);
  settle();
  const Sim::Image jericho2 = agent->chips->image(Fapmask{jericho2Fap});
  ASSERT_EQ(isidRowOnTheJericho(7), Sim::Words{0x10007});

  agent->removeFap(jerichoFap);
  start({out, Sim::jericho2});
  EXPECT_EQ(agent->isid.shadow->isidEntry(7), 0x10007u);
  EXPECT_EQ(agent->isid.shadow->isidEntry(4095), 0xfffu);
  expectKept(jericho2, agent->chips->image(Fapmask{jericho2Fap}));

  comeUp(jerichoFap, Sim::jericho);
  EXPECT_EQ(isidRowOnTheJericho(7), Sim::Words{0x10007});
  EXPECT_EQ(isidRowOnTheJericho(4095), Sim::Words{0xfff});

  start({Sim::jericho, Sim::jericho2});
  expectKept(jericho2, agent->chips->image(Fapmask{jericho2Fap}));
  EXPECT_EQ(isidRowOnTheJericho(7), Sim::Words{0x10007});
  EXPECT_EQ(isidRowOnTheJericho(4095), Sim::Words{0xfff});
}

// The first start after a Jericho joined lays the in-LIFs out for both generations, and none after it goes
// back, whether the Jericho is out or in.
TEST_F(Layout, TheJericho2sCircuitsMoveOnlyAtTheFirstStartAfterAJerichoJoined) {
  start({out, Sim::jericho2});
  comeUp(jerichoFap, Sim::jericho);
  start({Sim::jericho, Sim::jericho2});
  const Sim::Image jericho2 = agent->chips->image(Fapmask{jericho2Fap});
  std::vector<Hardware::VornTunnel::VornLifIndex> indices;
  for (U32 n = 0; n < circuits; ++n) indices.push_back(agent->lif.status(1)->lifEntry(circuitOf(n)));

  agent->removeFap(jerichoFap);
  start({out, Sim::jericho2});
  expectKept(jericho2, agent->chips->image(Fapmask{jericho2Fap}));
  comeUp(jerichoFap, Sim::jericho);
  start({Sim::jericho, Sim::jericho2});
  expectKept(jericho2, agent->chips->image(Fapmask{jericho2Fap}));
  for (U32 n = 0; n < circuits; ++n) EXPECT_EQ(agent->lif.status(1)->lifEntry(circuitOf(n)), indices[n]);
}

// A FAP out across a restart of a mixed switch changes nothing: the start serves the circuits, the FAP comes
// back with a blank chip to every word it held, and the next start neither changes a word nor writes one
// where the FAP's bring-up wrote none.
class OutAcrossARestart : public Layout, public testing::WithParamInterface<Quillix::FapId> {};

TEST_P(OutAcrossARestart, ComesBackToItsWordsAndTheNextStartChangesNone) {
  const Quillix::FapId away = GetParam(), stays = away == jerichoFap ? jericho2Fap : jerichoFap;
  const std::vector<ChipType> both{Sim::jericho, Sim::jericho2};
  start(both);
  const Sim::Image before = agent->chips->image(Fapmask{jerichoFap, jericho2Fap});

  agent->removeFap(away);
  std::vector<ChipType> withOut = both;
  withOut[away.value()] = out;
  start(withOut);
  for (U32 n = 0; n < circuits; ++n) EXPECT_TRUE(agent->lif.status(1)->lifEntry(circuitOf(n))) << n;
  expectKept(agent->chips->image(Fapmask{stays}), before);

  comeUp(away, both[away.value()]);
  const Sim::Image back = agent->chips->image(Fapmask{jerichoFap, jericho2Fap});
  // A blank chip has nothing where the start wrote zeros.
  Sim::Image held = before;
  std::erase_if(held, [](const auto& place) {
    return std::ranges::count(place.second, 0) == std::ssize(place.second);
  });
  expectKept(held, back);
  start(both);
  const Sim::Image next = agent->chips->image(Fapmask{jerichoFap, jericho2Fap});
  expectKept(back, next);
  expectKept(next, back);
}

INSTANTIATE_TEST_SUITE_P(Each, OutAcrossARestart, testing::Values(jerichoFap, jericho2Fap),
                         [](const auto& info) { return info.param == jerichoFap ? "jericho" : "jericho2"; });

// The first start after a FAP of the other generation joined, while the FAP that was there is out, makes the
// joiner's tunnel rows from the images of the one away; the FAP comes back to them, and the next start moves
// no word.
class FirstStartWithAJoiner : public Layout, public testing::WithParamInterface<Quillix::FapId> {};

TEST_P(FirstStartWithAJoiner, WhileTheOtherIsOutTakesItsTunnelsAlong) {
  const Quillix::FapId first = GetParam(), joiner = first == jerichoFap ? jericho2Fap : jerichoFap;
  const std::vector<ChipType> both{Sim::jericho, Sim::jericho2};
  std::vector<ChipType> chipTypes(2, out);
  chipTypes[first.value()] = both[first.value()];
  start(chipTypes);
  agent->tcam.entryIs(tunnelBank, tunnelIndex, tunnel(),
                      {5, Hardware::VornTunnel::AradLifBank::lifBankPortDefault()});
  settle();
  comeUp(joiner, both[joiner.value()]);

  agent->removeFap(first);
  chipTypes[first.value()] = out;
  chipTypes[joiner.value()] = both[joiner.value()];
  start(chipTypes);
  for (const auto fapType : {Hardware::Vorn::fapTypeJericho, Hardware::Vorn::fapTypeJericho2}) {
    EXPECT_EQ(agent->tcam.rows->readShadow(gre, tunnelBank, tunnelIndex, fapType), tunnel()) << fapType;
  }

  comeUp(first, both[first.value()]);
  start(both);
  const Sim::Image held = agent->chips->image(Fapmask{jerichoFap, jericho2Fap});
  start(both);
  expectKept(held, agent->chips->image(Fapmask{jerichoFap, jericho2Fap}));
}

INSTANTIATE_TEST_SUITE_P(Each, FirstStartWithAJoiner, testing::Values(jerichoFap, jericho2Fap),
                         [](const auto& info) {
                           return info.param == jerichoFap ? "jerichoFirst" : "jericho2First";
                         });

}  // namespace
