/*
 * Keeps the E-tree requests in step with the VLAN roles. A change of a VLAN's role, physical
 * interfaces or existence leads to one decision, which reads the config afresh and either requests
 * the feature on the active FAPs or withdraws it. FAPs that come or go take another path: on just
 * those FAPs the feature is requested for the leaf VLANs, or withdrawn from every VLAN.
 */
#include "features/VornTunnelVlanEtreeRoleSm.h"

#include "base/zel/FastTrace.h"

ZEL_TRACE_FACILITY("VlanEtreeRole")

namespace Hardware::VornTunnel {
namespace {

using Bridging::VlanId;
using Bridging::VlanIdOrNone;
using Quillix::Fapmask;

constexpr char self[] = "VornTunnelVlanEtreeRoleSm";

bool isLeaf(const Bridging::VlanConfig& config) { return config.etreeRole() == Bridging::EtreeRole::leaf; }

}  // namespace

VornTunnelVlanEtreeRoleSm::VornTunnelVlanEtreeRoleSm(
    Ptr<InLifFeatureRequestDir> inLifFeatConfig, Ptr<const InLifFeatureStatus> inLifFeatStatus,
    Ptr<const Bridging::Config> bridgingConfig, Ptr<const Vorn::Status> vornStatus,
    Ptr<const VlanPhyIntfConfigLib::VlanPhyIntfConfigDir> vlanPhyIntfConfigDir)
    : inLifFeatConfig_(std::move(inLifFeatConfig)),
      inLifFeatStatus_(std::move(inLifFeatStatus)),
      bridgingConfig_(std::move(bridgingConfig)),
      vornStatus_(std::move(vornStatus)),
      vlanPhyIntfConfigDir_(std::move(vlanPhyIntfConfigDir)),
      feature_(InLifFeatureType::vlanEtreeRole, self, _defaultTraceHandle, inLifFeatConfig_, vornStatus_) {
  if (inLifFeatStatus_) {
    watch(inLifFeatStatus_->response(), &VornTunnelVlanEtreeRoleSm::handleInLifFeatStatus);
  }
  if (bridgingConfig_) follow(bridgingConfig_->vlanConfig(), vlanConfig_);
  if (vlanPhyIntfConfigDir_) {
    // The key of this map is the VLAN, so a change of its interfaces has that VLAN decided anew.
    watch(vlanPhyIntfConfigDir_->config(), &VornTunnelVlanEtreeRoleSm::handleEtreeRole);
  }
  // The chip status is dereferenced and must be given, while the three inputs tested above may be
  // null.
  followChips(*vornStatus_);
  handleInitialized();
}

void VornTunnelVlanEtreeRoleSm::handleInitialized() {
  DUOLOG(8, "%s::%s", self, __func__);
  // Clearing comes first, so that only VLANs that are leaves now are requested again. In a new
  // machine the active mask is still empty: leaf VLAN 10 gets its request on FAP 0 when that FAP
  // is reported.
  delEtreeRoleOnVlan(VlanIdOrNone::none, Fapmask::allFaps());
  if (bridgingConfig_) {
    for (const auto& [vlanId, config] : bridgingConfig_->vlanConfig()) handleEtreeRole(vlanId);
  }
  DUOLOG(8, "%s::%s initialized", self, __func__);
  initializedIs(true);
}

void VornTunnelVlanEtreeRoleSm::handleEtreeRole(VlanId vlanId) {
  const auto config = bridgingConfig_ ? bridgingConfig_->vlanConfig(vlanId) : nullptr;
  // No config counts as no leaf, which is how a removed VLAN loses its requests.
  const bool add = config && isLeaf(*config);
  if (config) {
    DUOLOG(8, "%s::%s( vlanId=%s ) VLAN config, etreeRole=%s, add=%s", self, __func__, vlanId,
           config->etreeRole(), add);
  } else {
    DUOLOG(8, "%s::%s( vlanId=%s ) no VLAN config, add=%s", self, __func__, vlanId, add);
  }
  if (add) {
    addEtreeRoleOnVlan(vlanId, activeFapmask());
  } else {
    delEtreeRoleOnVlan(vlanId.value(), Fapmask::allFaps());
  }
}

void VornTunnelVlanEtreeRoleSm::addEtreeRoleOnVlan(VlanId vlanId, const Fapmask& fapMask) {
  DUOLOG(8, "%s::%s( vlanId=%s, fapmask=%s )", self, __func__, vlanId, fapMask);
  feature_.requestOnVlan(__func__, vlanId, fapMask, InLifFeatureValue::enabled);
}

void VornTunnelVlanEtreeRoleSm::addEtreeRoleOnAllVlans(const Fapmask& fapMask) {
  DUOLOG(8, "%s::%s( fapmask=%s )", self, __func__, fapMask);
  if (!bridgingConfig_) return;
  for (const auto& [vlanId, config] : bridgingConfig_->vlanConfig()) {
    if (isLeaf(*config)) addEtreeRoleOnVlan(vlanId, fapMask);
  }
}

void VornTunnelVlanEtreeRoleSm::delEtreeRoleOnVlan(VlanIdOrNone vlanIdOrNone, const Fapmask& fapMask) {
  DUOLOG(8, "%s::%s( vlanId=%s, fapmask=%s )", self, __func__, vlanIdOrNone, fapMask);
  feature_.withdrawFromVlans(__func__, vlanIdOrNone, fapMask);
}

// The mask passed in is used, because the active one may not hold these FAPs yet.
void VornTunnelVlanEtreeRoleSm::handleFapmaskAdd(const Fapmask& fapmask) { addEtreeRoleOnAllVlans(fapmask); }

void VornTunnelVlanEtreeRoleSm::handleFapmaskDelete(const Fapmask& fapmask) {
  delEtreeRoleOnVlan(VlanIdOrNone::none, fapmask);
}

void VornTunnelVlanEtreeRoleSm::handleInLifFeatStatus(const InLifFeatureKey& featKey) {
  if (inLifFeatStatus_) feature_.traceResponse(__func__, *inLifFeatStatus_, featKey);
}

void VornTunnelVlanEtreeRoleSm::NestedSm_VlanConfig::onNotifier() {
  watch(notifier().etreeRoleAttr(), &NestedSm_VlanConfig::handleEtreeRole);
}

void VornTunnelVlanEtreeRoleSm::NestedSm_VlanConfig::handleEtreeRole() {
  DUOLOG(8, "%s::ZelVlanConfig::%s( vlanId=%s )", self, __func__, notifier().vlanId());
  // Only the VLAN number is passed on, and the outer machine looks the config up again. A config
  // that has left the map thus reads as none.
  sm().handleEtreeRole(notifier().vlanId());
}

}  // namespace Hardware::VornTunnel
