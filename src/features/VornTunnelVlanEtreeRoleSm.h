// Requests the E-tree feature for every leaf VLAN, on every TCAM of the active FAPs. A VLAN that is created
// as a leaf takes effect only with the next change of its role or its physical interfaces, or on a new FAP.
//
// What the machine has requested outlasts it; as it goes it looks at every VLAN once more. A new one clears
// all such requests, whoever made them, and they return as the FAPs are reported.
#pragma once

#include "features/InLifFeature.h"
#include "features/VornTunnelFapHelper.h"
#include "platform/agent/VlanConfig.h"

namespace Hardware::VornTunnel {

class VornTunnelVlanEtreeRoleSm : public VornTunnelFapHelper {
  class NestedSm_VlanConfig : public Zel::NestedReactor<VornTunnelVlanEtreeRoleSm, Bridging::VlanConfig> {
    void onNotifier() override;
    void onRepoint() override { handleEtreeRole(); }
    // This is also what withdraws a VLAN that is removed.
    void onZombieChange() override { handleEtreeRole(); }
    void handleEtreeRole();
  };

  ZEL_TYPE(VornTunnelVlanEtreeRoleSm)
  ZEL_CONSTRUCTOR(VornTunnelVlanEtreeRoleSm, Ptr<InLifFeatureRequestDir> inLifFeatConfig,
                  Ptr<const InLifFeatureStatus> inLifFeatStatus, Ptr<const Bridging::Config> bridgingConfig,
                  Ptr<const Vorn::Status> vornStatus,
                  Ptr<const VlanPhyIntfConfigLib::VlanPhyIntfConfigDir> vlanPhyIntfConfigDir);
  ZEL_INPUT(inLifFeatConfig, Ptr<InLifFeatureRequestDir>, .id = 258)
  ZEL_INPUT(inLifFeatStatus, Ptr<const InLifFeatureStatus>, .id = 259)
  ZEL_INPUT(bridgingConfig, Ptr<const Bridging::Config>, .id = 260)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>, .id = 261)
  ZEL_INPUT(vlanPhyIntfConfigDir, Ptr<const VlanPhyIntfConfigLib::VlanPhyIntfConfigDir>, .id = 262)
  ZEL_REACTOR_MAP(vlanConfig, Bridging::VlanId, NestedSm_VlanConfig, vlanId, .id = 267)
  ZEL_ATTR(initialized, bool, false, .id = 269)

  void addEtreeRoleOnVlan(Bridging::VlanId vlanId, const Quillix::Fapmask& fapMask);
  void addEtreeRoleOnAllVlans(const Quillix::Fapmask& fapMask);
  // None stands for every VLAN. With a VLAN the mask is ignored.
  void delEtreeRoleOnVlan(Bridging::VlanIdOrNone vlanIdOrNone, const Quillix::Fapmask& fapMask);
  void handleEtreeRole(Bridging::VlanId vlanId);
  void handleInLifFeatStatus(const InLifFeatureKey& featKey);
  void handleInitialized();
  ZEL_FUNCTIONS(addEtreeRoleOnVlan, addEtreeRoleOnAllVlans, delEtreeRoleOnVlan, handleEtreeRole,
                handleInLifFeatStatus, handleInitialized)

  void handleFapmaskAdd(const Quillix::Fapmask& fapmask) override;
  void handleFapmaskDelete(const Quillix::Fapmask& fapmask) override;

 private:
  InLifFeature feature_;
};
ZEL_FACTORY(vornTunnelVlanEtreeRoleSmFactory, VornTunnelVlanEtreeRoleSm)

}  // namespace Hardware::VornTunnel
