// A switch that runs the GLEM manager, and short ways to make its requests.
#pragma once

#include <gmock/gmock.h>

#include <set>
#include <tuple>

#include "sim/Agent.h"
#include "sim/GlemSection.h"
#include "sim/TemporaryDirectory.h"
#include "tests/support/Child.h"

namespace GlemTest {

using namespace Hardware::VornTunnel;
using namespace Hardware::Vorn;
using Entries = Sim::GlemSection::Entries;
using Qenet::IntfId;

// The first global out-LIF that each class gives out on a Jericho2 switch. The next ones lie below it.
inline constexpr U32 l2Top = 0x10fff, tapTop = 0x12fff, oamTop = 0x14fff, pwxTop = 0x1bfff;

inline IntfId port(U32 n) { return IntfId(Zel::join({"Ethernet", n})); }
inline IntfId subIntf(U32 n) { return IntfId(Zel::join({"Port-Channel1.", n})); }

inline GlemRequestL2SubIntf l2(U32 sub, U32 member = 1) { return {subIntf(sub), port(member)}; }
inline GlemRequestPwxSubIntf pwx(U16 outer, U16 inner = 1, U32 member = 1) {
  const Gondi::VlanTagEncap encap{Gondi::VlanTag(outer), Gondi::VlanTag(inner)};
  return {subIntf(1), Gondi::IntfEncap(port(member), encap)};
}
inline GlemRequestTapAgg tap(U32 word, Quillix::FapId fap = 0) {
  return {{{EedbArrFormat::etpsAc, word, 0, 0}, {}}, fap};
}
inline GlemRequestOamPortVlan oam(U16 vlan, Quillix::FapId fap = 0) { return {{port(1), vlan}, fap}; }

struct Switch {
  // With room for `maxFaps`, if more than `faps` has.
  explicit Switch(const std::vector<Hardware::ChipType>& faps = {Sim::jericho2, Sim::jericho2},
                  const Pilko::String& stateDirectory = "", U32 maxFaps = 0)
      : agent(faps, {.stateDirectory = stateDirectory, .download = false}) {
    if (maxFaps > agent.vornStatus->maxFaps()) agent.vornStatus->maxFapsIs(maxFaps);
    agent.start();
  }

  void set(const GlemRequestL2SubIntf& r, EmLocalOutlif to) { config.localOutlifL2SubIntfIs(r, to); }
  void set(const GlemRequestPwxSubIntf& r, EmLocalOutlif to) { config.localOutlifPwxSubIntfIs(r, to); }
  void set(const GlemRequestTapAgg& r, EmLocalOutlif to) { config.localOutlifTapAggIs(r, to); }
  void set(const GlemRequestOamPortVlan& r, EmLocalOutlif to) { config.localOutlifOamPortVlanIntfIs(r, to); }
  void del(const GlemRequestL2SubIntf& r) { config.localOutlifL2SubIntfDel(r); }
  void del(const GlemRequestPwxSubIntf& r) { config.localOutlifPwxSubIntfDel(r); }
  void del(const GlemRequestTapAgg& r) { config.localOutlifTapAggDel(r); }
  void del(const GlemRequestOamPortVlan& r) { config.localOutlifOamPortVlanIntfDel(r); }

  // One request of each kind on FAP 0, and what they make of its GLEM.
  void setEachKind() {
    set(l2(1), {0, 11});
    set(pwx(1), {0, 12});
    set(tap(1), {0, 13});
    set(oam(1), {0, 14});
  }
  const Entries eachKind{{l2Top, 11}, {pwxTop, 12}, {tapTop, 13}, {oamTop, 14}};

  Entries chip(Quillix::FapId fap = 0) {
    agent.settle();
    return glem.onChip(fap);
  }

  // The number of commands in each batch that has been queued since the chips last took any.
  std::vector<U32> batches() const {
    std::vector<U32> sizes;
    for (const auto& queued : ring.queued()) sizes.push_back(queued.batch->cmdCount());
    return sizes;
  }

  // What the status says that the FAPs hold: the FAP, the global out-LIF and the local one of each entry.
  using Said = std::set<std::tuple<U32, U32, U32>>;
  Said said() const {
    Said entries;
    const auto collect = [&](const auto& collection) {
      for (const auto& [request, entry] : collection) {
        entries.emplace(entry.key().fapId(), entry.key().globalOutlif(),
                        GlemPayloadLif(entry.payload()).localOutlif());
      }
    };
    collect(status.glemEntryL2SubIntf());
    collect(status.glemEntryPwxSubIntf());
    collect(status.glemEntryTapAgg());
    collect(status.glemEntryOamPortVlanIntf());
    return entries;
  }

  U32 statusCount() const {
    return status.glemEntryL2SubIntf().size() + status.glemEntryPwxSubIntf().size() +
           status.glemEntryTapAgg().size() + status.glemEntryOamPortVlanIntf().size();
  }
  U32 responseCount() const { return glem.allocStatus->response().size(); }

  void expectNothingLeft() {
    agent.settle();
    for (const auto& [place, words] : agent.chips->image()) EXPECT_NE(place.space, Sim::Space::exactMatch);
    EXPECT_EQ(glem.table->entryCount(), 0);
    EXPECT_EQ(statusCount(), 0);
    EXPECT_EQ(responseCount(), 0);
    const GlemSm& sm = *glem.sm;
    EXPECT_TRUE(sm.globalOutlifMappingL2SubIntf().empty() && sm.globalOutlifMappingPwxSubIntf().empty() &&
                sm.globalOutlifMappingTapAgg().empty() && sm.globalOutlifMappingOamPortVlanIntf().empty());
  }

  Sim::Agent agent;
  Sim::GlemSection& glem = agent.add<Sim::GlemSection>();
  GlemConfig& config = *glem.config;
  GlemStatus& status = *glem.status;
  Quillix::CmdRingConfig& ring = *agent.rings.vt.config;
};

class Glem : public testing::Test, protected Switch {};

// The state directory of a switch that `life` ran on until it was killed.
struct Killed {
  Killed(const std::vector<Hardware::ChipType>& faps, const std::function<void(Switch&)>& life) {
    Support::runUntilKilled([&] {
      Switch before(faps, directory.path());
      life(before);
      before.agent.settle();
      Support::killSelf();
    });
  }

  const Sim::TemporaryDirectory directory;
};

// A switch started on that directory.
struct SwitchAfterAKill : Killed, Switch {
  SwitchAfterAKill(const std::vector<Hardware::ChipType>& faps, const std::function<void(Switch&)>& life)
      : Killed(faps, life), Switch(faps, directory.path()) {}
};

}  // namespace GlemTest
