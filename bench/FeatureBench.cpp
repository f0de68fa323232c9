// Withdrawing a feature from one VLAN must not cost more because other VLANs have it, or have other features.
#include "Limits.h"
#include "sim/Agent.h"
#include "sim/FeatureSection.h"

namespace {

using Bridging::EtreeRole;

constexpr U16 fewVlans = 256;
constexpr U16 allVlans = 4094;

// Every VLAN has both features whenever the timed withdrawal begins.
void withdrawFromEachVlan(benchmark::State& state, auto withdraw) {
  const U16 vlans = state.range(0);
  Sim::Agent agent({Sim::jericho2});
  auto& features = agent.add<Sim::FeatureSection>();
  agent.start();
  for (auto _ : state) {
    state.PauseTiming();
    for (U16 vlan = 1; vlan <= vlans; ++vlan) {
      features.vlanIs(vlan, EtreeRole::leaf);
      features.suppression->hwEnableArpSnoopingOnVlan(vlan);
    }
    state.ResumeTiming();
    for (U16 vlan = 1; vlan <= vlans; ++vlan) withdraw(features, vlan);
  }
  if (features.requests->request().size() != vlans * Hardware::Vorn::maxCoresPerFap) {
    state.SkipWithError("exactly the other feature's requests should be left");
  }
  state.SetItemsProcessed(state.iterations() * vlans);
}

void arpWithdraw(benchmark::State& state) {
  withdrawFromEachVlan(
      state, [](auto& features, U16 vlan) { features.suppression->hwDisableArpSnoopingOnVlan(vlan); });
}
BENCHMARK(arpWithdraw)->Arg(fewVlans)->Arg(allVlans);

void etreeWithdraw(benchmark::State& state) {
  withdrawFromEachVlan(state, [](auto& features, U16 vlan) { features.vlanIs(vlan, EtreeRole::root); });
}
BENCHMARK(etreeWithdraw)->Arg(fewVlans)->Arg(allVlans);

const Bench::Limit limits[] = {Bench::Limit::ratio("ARP feature withdrawal per VLAN, 4,094 VLANs / 256",
                                                   "arpWithdraw/4094", "arpWithdraw/256", 2.5),
                               Bench::Limit::ratio("E-tree role withdrawal per VLAN, 4,094 VLANs / 256",
                                                   "etreeWithdraw/4094", "etreeWithdraw/256", 2.5)};

}  // namespace
