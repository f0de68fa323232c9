// A running agent with out-AC management, and keys to ask it for.
#pragma once

#include <gmock/gmock.h>

#include "accessors/OutAcBank.h"
#include "sim/Agent.h"
#include "sim/OutAcSection.h"

namespace OutAcTest {

using namespace Hardware::VornTunnel;
using enum OutAcPool;

inline constexpr Hardware::Vorn::VtAppId app = 3;

// Keys differ by the VLAN id that they edit in.
inline OutAcKey key(U32 vid, Quillix::FapId fap = 0, OutAcPool pool = poolCommon,
                    OutAcIndex wanted = OutAcIndex::anyIndex()) {
  OutAcKey acKey({fap}, {EedbArrFormat::etpsAc, vid, 0, 0}, pool, app);
  acKey.acIndexIs(wanted);
  return acKey;
}

// A FAP of an unknown chip type is one that has not come up yet, but counts in the FAP count.
struct Switch {
  explicit Switch(const std::vector<Hardware::ChipType>& faps, std::optional<U32> entriesPerBank = {},
                  const Pilko::String& directory = "")
      : agent(faps, {.stateDirectory = directory, .download = false}) {
    agent.vornStatus->maxFapsIs(faps.size());
    outAc.table.entriesPerBank = entriesPerBank;
    agent.start();
    agent.settle();
  }

  // What the application is told once all has settled.
  std::optional<OutAcIndex> request(const OutAcKey& acKey, U32 count = 1) {
    outAc.request(acKey, count);
    agent.settle();
    return outAc.indexOf(acKey);
  }
  void withdraw(const OutAcKey& acKey) {
    outAc.withdraw(acKey);
    agent.settle();
  }

  Sim::Decoded<Hardware::OutAcBank> onChip(Quillix::FapId fap, OutAcIndex index, U8 variant,
                                           OutAcPool pool = poolCommon) const {
    return {agent.chips->chipType(fap), agent.chips->read(outAc.table.placeOf(fap, index, pool)), variant};
  }

  OutAcAllocSm& allocSm() const { return *outAc.outAcSm->allocSm(); }

  // With eight indices in a pool, none of them reserved.
  void remakeAllocSm(bool write) const {
    OutAcSm& root = *outAc.outAcSm;
    root.allocSmDel();
    root.allocSmIs(8, OutAcIndexSet(), root.vornStatus(), root.config(), root.status(), root.startupStatus(),
                   root.reservedConfig(), root.eedbAcInfo(), root.cmdRingConfig(), root.mdbTableManager(),
                   root.mdbEedbBlockAllocStatus(), root.mdbEedbBlockAllocConfig(), write);
  }

  Sim::Agent agent;
  Sim::OutAcSection& outAc = agent.add<Sim::OutAcSection>();
};

}  // namespace OutAcTest
