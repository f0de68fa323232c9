#include "sim/FeatureSection.h"

#include "features/VornTunnelPortMapHelper.h"
#include "sim/Agent.h"

namespace Sim {
namespace {

using namespace Hardware::VornTunnel;
namespace Vorn = Hardware::Vorn;

// Keeps the helper's port data in step with the FAPs of the chip status, and tells it of each change.
class PortMap : public Zel::Reactor {
 public:
  PortMap(Ptr<const Vorn::Status> vornStatus, Ptr<Vorn::VornPortMapHelper> helper)
      : vornStatus_(std::move(vornStatus)), helper_(std::move(helper)), reported_(vornStatus_->fapmask()) {
    for (const Vorn::FapId fap : reported_) helper_->fapPortData()->fapIs(fap);
    helper_->doOnInitDone();
    watch(vornStatus_->fapmaskAttr(), &PortMap::handleFapmask);
  }

 private:
  void handleFapmask() {
    const Quillix::Fapmask before = std::exchange(reported_, vornStatus_->fapmask());
    for (const Vorn::FapId fap : before - reported_) {
      helper_->fapPortData()->fapDel(fap);
      helper_->changedFapPortData()->fapIs(fap);
      helper_->doOnFapChange(fap);
      helper_->changedFapPortData()->fapDel(fap);
    }
    for (const Vorn::FapId fap : reported_ - before) {
      helper_->fapPortData()->fapIs(fap);
      helper_->doOnFapChange(fap);
    }
  }

  const Ptr<const Vorn::Status> vornStatus_;
  const Ptr<Vorn::VornPortMapHelper> helper_;
  Quillix::Fapmask reported_;
};

}  // namespace

void FeatureSection::startMachines() {
  const Ptr<const Vorn::Status> vornStatus = agent_.vornStatus;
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
  portMap_ = Zel::create<PortMap>(vornStatus, fanOut);
}

void FeatureSection::stop() {
  portMap_ = nullptr;
  inspection = nullptr;
  suppression = nullptr;
  bumFilter = nullptr;
  etree = nullptr;
  arp = nullptr;
}

void FeatureSection::vlanIs(Bridging::VlanId vlanId, Bridging::EtreeRole role) {
  if (!bridging->vlanConfigHas(vlanId)) bridging->vlanConfigIs(Bridging::VlanConfig::VlanConfigIs(vlanId));
  if (!vlanPhyIntfs->config(vlanId)) {
    vlanPhyIntfs->configIs(vlanId, VlanPhyIntfConfigLib::VlanPhyIntfConfig::VlanPhyIntfConfigIs());
  }
  bridging->vlanConfig(vlanId)->etreeRoleIs(role);
}

}  // namespace Sim
