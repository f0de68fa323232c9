// The in-LIF feature reactors on one request directory, which nothing serves. The section plays the port map:
// it reports the FAPs of the chip status at each start, and from then on each that comes or goes, unless told
// to leave that to reportFap.
//
// The E-tree roles and the BUM filters return by themselves after a restart; ARP features must be enabled
// through the hooks again.
#pragma once

#include "features/EvpnMplsBumFilterSm.h"
#include "features/VornTunnelArpHelpers.h"
#include "features/VornTunnelVlanEtreeRoleSm.h"
#include "sim/Section.h"

namespace Sim {

class FeatureSection : public Section {
 public:
  explicit FeatureSection(Agent& agent) : Section(agent) {}

  // Configures a VLAN with physical interfaces, or changes its role.
  void vlanIs(Bridging::VlanId vlanId, Bridging::EtreeRole role = Bridging::EtreeRole::root);

  // Without it the port map reports only what reportFap tells it, ahead of the chip status or behind it.
  bool portMapFollowsStatus = true;
  void reportFap(Quillix::FapId fap, bool up);

  // What the reactors read.
  const Ptr<Bridging::Config> bridging = Bridging::Config::ConfigIs();
  const Ptr<VlanPhyIntfConfigLib::VlanPhyIntfConfigDir> vlanPhyIntfs =
      VlanPhyIntfConfigLib::VlanPhyIntfConfigDir::VlanPhyIntfConfigDirIs();
  const Ptr<Evpn::EvpnStatus> evpn = Evpn::EvpnStatus::EvpnStatusIs();
  const Ptr<Hardware::Vorn::SharedFwdPlaneStatus> fwdPlane =
      Hardware::Vorn::SharedFwdPlaneStatus::SharedFwdPlaneStatusIs();
  const Ptr<Hardware::VornTunnel::InLifFeatureStatus> responses =
      Hardware::VornTunnel::InLifFeatureStatus::InLifFeatureStatusIs();

  // What they write.
  const Ptr<Hardware::VornTunnel::InLifFeatureRequestDir> requests =
      Hardware::VornTunnel::InLifFeatureRequestDir::InLifFeatureRequestDirIs();
  const Ptr<Hardware::VornTunnel::VlanTagToVsiMapperConfig> mapper =
      Hardware::VornTunnel::vlanTagToVsiMapperConfigFactory("mapper");
  const Ptr<ArpSuppression::ArpSuppressionHwStatus> suppressionStatus =
      ArpSuppression::ArpSuppressionHwStatus::ArpSuppressionHwStatusIs();
  const Ptr<ArpInsp::HwStatus> inspectionStatus = ArpInsp::HwStatus::HwStatusIs();

  // Made anew by each start.
  Ptr<Hardware::VornTunnel::VornTunnelArpFeatureInLifLabelSm> arp;
  Ptr<Hardware::VornTunnel::VornTunnelArpSuppressionHelper> suppression;
  Ptr<Hardware::VornTunnel::VornTunnelArpInspectionHelper> inspection;
  Ptr<Hardware::VornTunnel::VornTunnelVlanEtreeRoleSm> etree;
  Ptr<Hardware::VornTunnel::EvpnMplsBumFilterSm> bumFilter;

 private:
  void startMachines() override;
  void stop() override;

  Ptr<class PortMap> portMap_;
};

}  // namespace Sim
