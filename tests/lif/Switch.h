// An agent that runs in-LIF management alone, and the entries that its tests request.
#pragma once

#include <gmock/gmock.h>

#include "sim/Agent.h"
#include "sim/LifSection.h"

namespace Hardware::VornTunnel {

inline constexpr Vorn::VtAppId appA = 1, appB = 2;

// Attachment circuits start in bank 2; VTEPs in bank 1 on the first generation and in bank 3 on Jericho2.
constexpr AradLifEntry ac(U64 n) { return AradLifAcMp({n}); }
constexpr AradLifEntry vtep(U64 n) { return LifVxlanVtep({n}); }

struct Switch {
  explicit Switch(const std::vector<ChipType>& faps, const Pilko::String& stateDirectory = {})
      : agent(faps, {.stateDirectory = stateDirectory, .download = false}) {}

  void start() {
    agent.start();
    agent.settle();
  }

  VornLifIndex request(Vorn::VtAppId app, const AradLifEntry& entry) {
    lif.config(app)->reqCountInc(entry);
    return lif.status(app)->lifEntry(entry);
  }

  VornLifIndex requestUnique(Vorn::VtAppId app, LifUniqueKey key, const AradLifEntry& entry) {
    lif.config(app)->uniqueReqIs(key, entry);
    return lif.status(app)->uniqueLifEntry(key);
  }

  template <class Index>
  Sim::Words onChip(Quillix::FapId fap, const Index& index) {
    agent.settle();
    return agent.chips->read(lif.placeOf(fap, index));
  }

  U32 inUse(AradLifBank bank) const { return lif.table.capacity->numEntriesInUse(bank); }
  LifIndexMgrSm& indexMgr() const { return *lif.lifSm->lifIndexMgr(); }
  Quillix::CmdRingConfig& ring() const { return *lif.writer->cmdRingConfig(); }

  Sim::Agent agent;
  Sim::LifSection& lif = agent.add<Sim::LifSection>();
};

}  // namespace Hardware::VornTunnel
