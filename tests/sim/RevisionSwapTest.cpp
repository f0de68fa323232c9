// A chip of another revision in a FAP's place: the next start lays the in-LIF banks out for it, and what the
// new layout cannot hold costs that alone.
#include <gmock/gmock.h>

#include <optional>

#include "sim/WholeSwitch.h"
#include "tests/support/Child.h"
#include "tests/support/Traces.h"

namespace {

using namespace Hardware::VornTunnel;
using Hardware::ChipType;

constexpr Hardware::Vorn::VtAppId app = 1;

// Circuits take their indices in order, from 0, in the extended bank of the attachment circuits.
AradLifEntry circuit(U32 n) {
  AradLifEntry entry = AradLifAcMp({n});
  entry.additionalDataIs(0x10000 + n);
  return entry;
}
VornLifIndex indexOf(U32 n) { return {n - 1, AradLifBank::lifBankAc()}; }

// The places whose words differ, or that only one image has.
std::vector<Sim::Place> changed(const Sim::Image& before, const Sim::Image& after) {
  std::vector<Sim::Place> places;
  auto b = before.begin();
  auto a = after.begin();
  while (b != before.end() || a != after.end()) {
    if (a == after.end() || (b != before.end() && b->first < a->first)) {
      places.push_back((b++)->first);
    } else if (b == before.end() || a->first < b->first) {
      places.push_back((a++)->first);
    } else {
      if (b->second != a->second) places.push_back(b->first);
      ++b, ++a;
    }
  }
  return places;
}

// Two BCM88375 hold one circuit more than the extended bank of a BCM88470 can, and a BCM88470 takes FAP 1's
// place while the agent runs. At the next start, after a kill or in place, only the last circuit, past the
// smaller bank, leaves its index: it is withdrawn from the BCM88375 that stayed, and no other word of that
// chip changes, although after the kill the applications ask for it first. Once startup mode ends it takes
// the room of a circuit that nobody asked for again.
TEST(RevisionSwap, OnlyTheCircuitThatTheSmallerBankCannotHoldChanges) {
  const U32 circuits = 2 * 16384 / 3 + 1, notAgain = 5;
  const Pilko::String last = circuit(circuits).stringValue(), lastIndex = indexOf(circuits).stringValue();
  for (const bool kill : {true, false}) {
    SCOPED_TRACE(kill ? "after a kill" : "after a restart in place");
    const Sim::TemporaryDirectory state;
    std::optional<Sim::WholeSwitch> agent;
    const auto fillAndSwap = [&] {
      agent.emplace(std::vector{Sim::jericho, Sim::jericho}, Sim::AgentOptions{state.path()});
      agent->start();
      for (U32 n = 1; n <= circuits; ++n) agent->lif.config(app)->reqCountIs(circuit(n), 1);
      agent->settle();
      agent->endStartup();
      ASSERT_EQ(agent->lif.status(app)->lifEntry(circuit(circuits)), indexOf(circuits));
      agent->addFap(1, ChipType::bcm88470A0);
      agent->bringUp(1);
      agent->settle();
    };
    if (kill) {
      Support::runUntilKilled([&] {
        fillAndSwap();
        Support::killSelf();
      });
      agent.emplace(std::vector{Sim::jericho, ChipType::bcm88470A0}, Sim::AgentOptions{state.path()});
    } else {
      fillAndSwap();
      agent->stop();
      agent->lif.config(app)->reqCountDel(circuit(notAgain));
    }

    const Sim::Image stayed = agent->chips->image({0});
    const auto traces = Support::tracesOf("LifHwWriterSm/0,LifMgrSm/0", [&] {
      agent->start();
      for (U32 n = circuits; kill && n >= 1; --n) {
        if (n != notAgain) agent->lif.config(app)->reqCountIs(circuit(n), 1);
      }
      agent->settle();
    });
    const Pilko::String withdrawn = kill ? "LifHwWriterSm::withdrawMisplaced " + lastIndex +
                                               " of local memory cannot hold " + last +
                                               " in this layout: it is withdrawn"
                                         : "AradLifSm::forgetMisplaced " + lastIndex + " cannot hold " +
                                               last + " in this layout: it is served anew";
    EXPECT_THAT(traces, testing::ElementsAre(
                            withdrawn, "VornTunnel is unable to perform hitless InLif recovery for " + last));
    const Sim::Place row = agent->lif.placeOf(0, indexOf(circuits)),
                     dataRow = agent->lif.placeOf(0, indexOf(circuits).additionalDataLifIndex());
    EXPECT_THAT(changed(stayed, agent->chips->image({0})), testing::ElementsAre(row, dataRow));
    EXPECT_THAT(agent->chips->read(row), testing::Each(0));
    EXPECT_THAT(agent->chips->read(dataRow), testing::Each(0));
    const Ptr<const LifAppStatus> status = agent->lif.status(app);
    EXPECT_FALSE(status->lifEntryHas(circuit(circuits)));
    for (U32 n = 1; n < circuits; ++n) {
      if (n == notAgain) continue;
      ASSERT_EQ(status->lifEntry(circuit(n)), indexOf(n)) << "circuit " << n;
    }

    const Sim::Image started = agent->chips->image();
    agent->endStartup();
    agent->settle();
    EXPECT_EQ(status->lifEntry(circuit(circuits)), indexOf(notAgain));
    std::vector<Sim::Place> rows;
    for (const Quillix::FapId fap : {0, 1}) {
      rows.push_back(agent->lif.placeOf(fap, indexOf(notAgain)));
      rows.push_back(agent->lif.placeOf(fap, indexOf(notAgain).additionalDataLifIndex()));
      EXPECT_EQ(agent->chips->read(rows.end()[-2]).at(0), circuits) << "FAP " << fap;
    }
    EXPECT_THAT(changed(started, agent->chips->image()), testing::ElementsAreArray(rows));
  }
}

}  // namespace
