/*
 * Builds the in-LIF reactors on shared configuration, request and status objects, and tells them
 * of FAPs through two nested helpers. PortMap watches the chip status, updates the port data and
 * then calls the outer helper, with which the inner one, holding arp, etree and bumFilter, is
 * registered. It is made last and dropped first, so it has reactors to report to for as long as it
 * exists.
 */
#include "sim/FeatureSection.h"

#include "features/VornTunnelPortMapHelper.h"
#include "sim/Agent.h"

namespace Sim {

using namespace Hardware::VornTunnel;
namespace Vorn = Hardware::Vorn;

// Keeps the helper's port data in step with the FAPs of the chip status, and tells it of each change.
class PortMap : public Zel::Reactor {
 public:
  // The flag is held by reference, so the section can switch it while this runs, and it must
  // outlive this object. FAPs already present are entered before doOnInitDone(), so they need no
  // report of their own.
  PortMap(Ptr<const Vorn::Status> vornStatus, Ptr<Vorn::VornPortMapHelper> helper, const bool& followsStatus)
      : vornStatus_(std::move(vornStatus)),
        helper_(std::move(helper)),
        followsStatus_(followsStatus),
        chips_(vornStatus_->fapmask()) {
    for (const Vorn::FapId fap : chips_) helper_->fapPortData()->fapIs(fap);
    helper_->doOnInitDone();
    watch(vornStatus_->fapmaskAttr(), &PortMap::handleFapmask);
  }

  void report(Vorn::FapId fap, bool up) {
    if (up) {
      helper_->fapPortData()->fapIs(fap);
      helper_->doOnFapChange(fap);
      return;
    }
    // The FAP is out of the port data before the call, and in the changed data only while the call
    // runs. Left there, it would still be marked at the next change.
    helper_->fapPortData()->fapDel(fap);
    helper_->changedFapPortData()->fapIs(fap);
    helper_->doOnFapChange(fap);
    helper_->changedFapPortData()->fapDel(fap);
  }

 private:
  void handleFapmask() {
    // The new mask is kept even when nothing is reported, so switching the reports on later does
    // not replay what was missed. Going from FAPs 0 and 1 to 1 and 2 reports 0 down, then 2 up.
    const Quillix::Fapmask before = std::exchange(chips_, vornStatus_->fapmask());
    if (!followsStatus_) return;
    for (const Vorn::FapId fap : before - chips_) report(fap, false);
    for (const Vorn::FapId fap : chips_ - before) report(fap, true);
  }

  const Ptr<const Vorn::Status> vornStatus_;
  const Ptr<Vorn::VornPortMapHelper> helper_;
  const bool& followsStatus_;
  Quillix::Fapmask chips_;
};

void FeatureSection::startMachines() {
  const Ptr<const Vorn::Status> vornStatus = agent_.vornStatus;
  // This one comes before the suppression and inspection helpers, which take it as an argument.
  arp = vornTunnelArpFeatureInLifLabelSmFactory(requests, responses, vornStatus, vlanPhyIntfs, mapper);
  etree = vornTunnelVlanEtreeRoleSmFactory(requests, responses, bridging, vornStatus, vlanPhyIntfs);
  bumFilter = evpnMplsBumFilterSmFactory(requests, responses, evpn, vornStatus);
  suppression = vornTunnelArpSuppressionHelperFactory(suppressionStatus, arp, fwdPlane);
  inspection = vornTunnelArpInspectionHelperFactory(inspectionStatus, arp);
  inspection->hwInit();

  // The reactors register before the first FAP is reported, or they would never hear of it.
  const auto ports = Vorn::fapPortDataFactory();
  const auto changedPorts = Vorn::fapPortDataFactory();
  const auto fapHelper = vornTunnelFapPortMapHelperFactory(ports, changedPorts);
  fapHelper->registerHelper(arp);
  fapHelper->registerHelper(etree);
  fapHelper->registerHelper(bumFilter);
  const auto fanOut = vornTunnelPortMapHelperFactory(ports, changedPorts);
  fanOut->registerHelper(fapHelper);
  portMap_ = Zel::create<PortMap>(vornStatus, fanOut, portMapFollowsStatus);
}

void FeatureSection::stop() {
  portMap_ = nullptr;
  inspection = nullptr;
  suppression = nullptr;
  bumFilter = nullptr;
  etree = nullptr;
  arp = nullptr;
}

// Needs a started section, as there is no port map otherwise. It leaves PortMap's own mask alone,
// so a FAP reported here ahead of the chip status is reported again when the status follows,
// unless portMapFollowsStatus is off.
void FeatureSection::reportFap(Quillix::FapId fap, bool up) { portMap_->report(fap, up); }

void FeatureSection::vlanIs(Bridging::VlanId vlanId, Bridging::EtreeRole role) {
  if (!bridging->vlanConfigHas(vlanId)) bridging->vlanConfigIs(Bridging::VlanConfig::VlanConfigIs(vlanId));
  if (!vlanPhyIntfs->config(vlanId)) {
    vlanPhyIntfs->configIs(vlanId, VlanPhyIntfConfigLib::VlanPhyIntfConfig::VlanPhyIntfConfigIs());
  }
  // The role is written last, when the VLAN already has its interface configuration. A repeated
  // call keeps both objects and changes only this.
  bridging->vlanConfig(vlanId)->etreeRoleIs(role);
}

}  // namespace Sim
