// Keeps the ARP features of each VLAN. While a VLAN has any, and has physical interfaces, its mask is
// requested on every TCAM of the active FAPs, and on each of those FAPs the mapper is asked to map the VLAN's
// tag from the CPU port to the VSI of the same number.
//
// What the machine has requested outlasts it. A new one clears all such requests, whoever made them, and
// waits for the hooks to name the VLANs again. One that a host starts again by name requests the VLANs of its
// masks anew, and one whose `initialized` a host clears clears all such requests at its next withdrawal.
#pragma once

#include "features/InLifFeature.h"
#include "features/VornTunnelFapHelper.h"
#include "models/VlanTagToVsiMapper.h"
#include "platform/agent/VlanConfig.h"

namespace Hardware::VornTunnel {

class VornTunnelArpFeatureInLifLabelSm : public VornTunnelFapHelper {
  ZEL_TYPE(VornTunnelArpFeatureInLifLabelSm)
  ZEL_CONSTRUCTOR(VornTunnelArpFeatureInLifLabelSm, Ptr<InLifFeatureRequestDir> inLifFeatConfig,
                  Ptr<const InLifFeatureStatus> inLifFeatStatus, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const VlanPhyIntfConfigLib::VlanPhyIntfConfigDir> vlanPhyIntfConfigDir,
                  Ptr<VlanTagToVsiMapperConfig> vlanTagToVsiMapperConfig);
  ZEL_INPUT(inLifFeatConfig, Ptr<InLifFeatureRequestDir>, .id = 258)
  ZEL_INPUT(inLifFeatStatus, Ptr<const InLifFeatureStatus>, .id = 259)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>, .id = 260)
  ZEL_INPUT(vlanPhyIntfConfigDir, Ptr<const VlanPhyIntfConfigLib::VlanPhyIntfConfigDir>, .id = 261)
  ZEL_INPUT(vlanTagToVsiMapperConfig, Ptr<VlanTagToVsiMapperConfig>, .id = 262)
  ZEL_MAP(arpFeatureMask, Bridging::VlanId, InLifArpFeatureMask, .id = 263)
  // The keys that this machine has given the mapper. In their order those of one VLAN lie together.
  ZEL_SET(mapperKey, VlanTagToVsiMapperKey, .id = 264, .ordered = true)
  ZEL_ATTR(initialized, bool, false, .id = 271)

  // Sets or clears `bits` in the VLAN's mask. The requests have followed when it returns.
  void requestArpFeatureOnVlan(Bridging::VlanId vlanId, InLifArpFeatureMask bits, bool enable);
  void addArpFeatureValueMaskOnVlan(Bridging::VlanId vlanId, const Quillix::Fapmask& fapmask,
                                    InLifArpFeatureMask value);
  void addArpFeatureValueMaskOnAllVlans(const Quillix::Fapmask& fapmask);
  // None stands for every VLAN. With a VLAN the mask limits only which mapper keys go.
  void delArpFeatureValueMaskOnVlan(Bridging::VlanIdOrNone vlanId, const Quillix::Fapmask& fapmask);
  void handleArpFeatureMask(Bridging::VlanId vlanId);
  void handleInLifFeatStatus(const InLifFeatureKey& featKey);
  void handleInitialized();
  ZEL_FUNCTIONS(requestArpFeatureOnVlan, addArpFeatureValueMaskOnVlan, addArpFeatureValueMaskOnAllVlans,
                delArpFeatureValueMaskOnVlan, handleArpFeatureMask, handleInLifFeatStatus, handleInitialized)

  void handleFapmaskAdd(const Quillix::Fapmask& fapmask) override;
  void handleFapmaskDelete(const Quillix::Fapmask& fapmask) override;

 private:
  Ptr<const VlanPhyIntfConfigLib::VlanPhyIntfConfig> configOf(Bridging::VlanId vlanId) const;

  InLifFeature feature_;
  Ptr<Zel::Reactor> maskReactor_;
};
ZEL_FACTORY(vornTunnelArpFeatureInLifLabelSmFactory, VornTunnelArpFeatureInLifLabelSm)

}  // namespace Hardware::VornTunnel
