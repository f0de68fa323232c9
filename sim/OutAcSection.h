// Out-AC management: the applications' requests and status, the reserved entries, and the root machine.
#pragma once

#include "outac/OutAcSm.h"
#include "sim/OutAcTableSection.h"

namespace Sim {

class OutAcSection : public Section {
 public:
  explicit OutAcSection(Agent& agent);

  // Set and remove the count of the application that the key names.
  void request(const Hardware::VornTunnel::OutAcKey& key, U32 count = 1) const;
  void withdraw(const Hardware::VornTunnel::OutAcKey& key) const;
  // What that application has been told: nothing, an index, or the invalid index for a failure.
  std::optional<Hardware::VornTunnel::OutAcIndex> indexOf(const Hardware::VornTunnel::OutAcKey& key) const;

  OutAcTableSection& table;

  const Ptr<Hardware::VornTunnel::OutAcAppConfigDir> appConfigDir =
      Hardware::VornTunnel::outAcAppConfigDirFactory("outAcAppConfig");
  const Ptr<Hardware::VornTunnel::OutAcAppStatusDir> appStatusDir =
      Hardware::VornTunnel::outAcAppStatusDirFactory("outAcAppStatus");
  const Ptr<Hardware::VornTunnel::OutAcReservedConfig> reservedConfig =
      Hardware::VornTunnel::outAcReservedConfigFactory("outAcReserved");
  // The Jericho2 allocator's. A start lowers its capacity to the number of a FAP's slots in the shadow.
  const Ptr<VornMdb::EedbBlockAllocConfig> blockAllocConfig = VornMdb::eedbBlockAllocConfigFactory();
  const Ptr<VornMdb::EedbBlockAllocStatus> blockAllocStatus = VornMdb::eedbBlockAllocStatusFactory();

  // Made anew by each start.
  Ptr<Hardware::VornTunnel::OutAcSm> outAcSm;

 private:
  void startMachines() override;
  void endStartupMode() override { outAcSm->allocSm()->startupModeIs(false); }
  void stop() override { outAcSm = nullptr; }
};

}  // namespace Sim
