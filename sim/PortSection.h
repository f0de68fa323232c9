// Jericho2's port, profile and snoop tables, and what the agent knows of its ports. They have no machine: a
// change of these entities reaches a chip with its next download.
#pragma once

#include "sim/Section.h"
#include "tables/PortTables.h"
#include "tables/SnoopTable.h"

namespace Sim {

class PortSection : public Section {
  using DefaultPortLifMapping = Hardware::VornTunnel::DefaultPortLifMapping;
  using InternalRecircMapping = Hardware::VornTunnel::InternalRecircMapping;
  using VlanDomainStatus = Hardware::VornTunnel::PortMapToVlanDomainStatus;

 public:
  explicit PortSection(Agent& agent) : Section(agent) {}

  // Makes a port of the chip status its core's recirculation interface, or no longer, and queues the writes.
  void recirculationIs(Hardware::Vorn::SystemPhyPortId port, bool enable);

  // These outlast a restart.
  const Ptr<DefaultPortLifMapping> defaultLifs = DefaultPortLifMapping::DefaultPortLifMappingIs();
  const Ptr<VlanDomainStatus> vlanDomains = Hardware::VornTunnel::portMapToVlanDomainStatusFactory();
  const Ptr<InternalRecircMapping> recirculation = InternalRecircMapping::InternalRecircMappingIs();

  // Made anew by each start.
  struct Shadows {
    Ptr<Hardware::VornTunnel::DefaultPortLifTable> defaultLif;
    Ptr<Hardware::VornTunnel::IngressVlanDomainTable> vlanDomain;
    Ptr<Hardware::VornTunnel::PrtVirtualPortTcamTable> virtualPort;
    Ptr<Hardware::VornTunnel::LifProfileAttributesTable> lifProfile;
    Ptr<Hardware::VornTunnel::SnoopTable> snoop;
  } shadows;

 private:
  void registerShadows() override;
  void stop() override { shadows = {}; }
};

}  // namespace Sim
