// Egress VLAN editing: the applications' entries, the FAPs' modes, the shadow and the manager.
#pragma once

#include "sim/Section.h"
#include "vlanedit/EvecSm.h"

namespace Sim {

class EvecSection : public Section {
  using EvecAppConfigDir = Hardware::VornTunnel::EvecAppConfigDir;
  using EvecMapping = Hardware::VornTunnel::EvecMapping;
  using EvecStatus = Hardware::VornTunnel::EvecStatus;
  using LocalPortMapStatus = Hardware::VornTunnel::LocalPortMapStatus;
  using TapAggFapmask = Hardware::VornTunnel::TapAggFapmask;

 public:
  // The FAPs present start in the normal mode. One that is added later has none until it is given one, or
  // until it comes up, which gives it the normal mode if it has none.
  explicit EvecSection(Agent& agent);

  void fapModeIs(Quillix::FapId fap, Hardware::VornTunnel::EvecFapMode mode);

  // These outlast a restart. The configuration must be complete before each start.
  const Ptr<EvecAppConfigDir> appConfigDir = EvecAppConfigDir::EvecAppConfigDirIs();
  const Ptr<EvecStatus> status = EvecStatus::EvecStatusIs();
  const Ptr<EvecMapping> mapping = EvecMapping::EvecMappingIs();
  const Ptr<TapAggFapmask> tapAggFapmask = TapAggFapmask::TapAggFapmaskIs();
  const Ptr<LocalPortMapStatus> localPortMapStatus = LocalPortMapStatus::LocalPortMapStatusIs();

  // Made anew by each start.
  Ptr<Hardware::VornTunnel::AradEvecTable> shadow;
  Ptr<Hardware::VornTunnel::EvecSm> sm;

 private:
  void registerShadows() override;
  void startMachines() override;
  void reload() override;
  void stop() override;
};

}  // namespace Sim
