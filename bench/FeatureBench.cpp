// Withdrawing a feature from one VLAN must not cost more because other VLANs have it, or have other features.
#include "Limits.h"
#include "sim/Agent.h"
#include "sim/FeatureSection.h"

namespace {

using Bridging::EtreeRole;

constexpr U16 fewVlans = 256;
constexpr U16 allVlans = 4094;

// Every VLAN has both features whenever the timed withdrawal begins.
template <auto withdraw>
struct WithdrawFromEachVlan {
  // The member initialisers have already added the section, so the agent starts with it in place.
  explicit WithdrawFromEachVlan(U16 vlans) : vlans(vlans) { agent.start(); }

  // step() leaves one feature withdrawn, so a second step without this would have nothing to
  // withdraw.
  void prepare() {
    for (U16 vlan = 1; vlan <= vlans; ++vlan) {
      features.vlanIs(vlan, EtreeRole::leaf);
      features.suppression->hwEnableArpSnoopingOnVlan(vlan);
    }
  }
  void step() {
    for (U16 vlan = 1; vlan <= vlans; ++vlan) withdraw(features, vlan);
    // Exactly the other feature's requests are left.
    ZEL_ASSERT(features.requests->request().size() == vlans * Hardware::Vorn::maxCoresPerFap);
  }

  const U16 vlans;
  // Declared before `features`, which is bound to the section that this agent's add() returns.
  Sim::Agent agent{{Sim::jericho2}};
  Sim::FeatureSection& features = agent.add<Sim::FeatureSection>();
};

using ArpWithdraw = WithdrawFromEachVlan<[](Sim::FeatureSection& features, U16 vlan) {
  features.suppression->hwDisableArpSnoopingOnVlan(vlan);
}>;
using EtreeWithdraw = WithdrawFromEachVlan<[](Sim::FeatureSection& features, U16 vlan) {
  // The root role withdraws what prepare() requested with leaf, so only the snooping requests
  // remain for the assertion.
  features.vlanIs(vlan, EtreeRole::root);
}>;

// The first number turns a step's cost into a cost per VLAN and the second goes to the
// constructor, so the two must agree.
const bool loops[] = {Bench::turns<ArpWithdraw>("arpWithdraw/256", fewVlans, fewVlans),
                      Bench::turns<ArpWithdraw>("arpWithdraw/4094", allVlans, allVlans),
                      Bench::turns<EtreeWithdraw>("etreeWithdraw/256", fewVlans, fewVlans),
                      Bench::turns<EtreeWithdraw>("etreeWithdraw/4094", allVlans, allVlans)};

// A withdrawal of fixed cost gives a ratio near 1; one that visited every VLAN would give about
// 4,094 / 256 = 16.
const Bench::Limit limits[] = {Bench::Limit::ratio("ARP feature withdrawal per VLAN, 4,094 VLANs / 256",
                                                   "arpWithdraw/4094", "arpWithdraw/256", 2.5),
                               Bench::Limit::ratio("E-tree role withdrawal per VLAN, 4,094 VLANs / 256",
                                                   "etreeWithdraw/4094", "etreeWithdraw/256", 2.5)};

}  // namespace
