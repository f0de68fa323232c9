// The hardware hooks of ARP suppression and ARP inspection. Each owns one bit of a VLAN's ARP feature mask.
// The hardware status is written last, so it lists a VLAN only once the bit is set and until it has been
// cleared.
#pragma once

#include "features/VornTunnelArpFeatureInLifLabelSm.h"
#include "platform/agent/OmaHelperArp.h"
#include "platform/chip/DmaArpSnooping.h"

namespace Hardware::VornTunnel {

class VornTunnelArpSuppressionHelper : public OmaHelper::OmaHelperArpSuppressionSm {
  ZEL_TYPE(VornTunnelArpSuppressionHelper)
  ZEL_CONSTRUCTOR(VornTunnelArpSuppressionHelper,
                  Ptr<ArpSuppression::ArpSuppressionHwStatus> arpSuppressionHwStatus,
                  Ptr<VornTunnelArpFeatureInLifLabelSm> inLifLabelSm,
                  Ptr<const Vorn::SharedFwdPlaneStatus> sharedFwdPlaneStatus);
  ZEL_INPUT(arpSuppressionHwStatus, Ptr<ArpSuppression::ArpSuppressionHwStatus>, .id = 514)
  ZEL_INPUT(inLifLabelSm, Ptr<VornTunnelArpFeatureInLifLabelSm>, .id = 515)
  ZEL_INPUT(sharedFwdPlaneStatus, Ptr<const Vorn::SharedFwdPlaneStatus>, .id = 516)

  void hwEnableArpSnoopingOnSwitch() override;
  // Also disables every VLAN.
  void hwDisableArpSnoopingOnSwitch() override;
  void hwEnableArpSnoopingOnVlan(Bridging::VlanId vlanId) override;
  void hwDisableArpSnoopingOnVlan(Bridging::VlanId vlanId) override;

 private:
  void doDmaSnooping(U16 vlan, bool enable) const;
};
ZEL_FACTORY(vornTunnelArpSuppressionHelperFactory, VornTunnelArpSuppressionHelper)

class VornTunnelArpInspectionHelper : public OmaHelper::OmaHelperArpInspectionSm {
  ZEL_TYPE(VornTunnelArpInspectionHelper)
  ZEL_CONSTRUCTOR(VornTunnelArpInspectionHelper, Ptr<ArpInsp::HwStatus> arpInspectionHwStatus,
                  Ptr<VornTunnelArpFeatureInLifLabelSm> inLifLabelSm);
  ZEL_INPUT(arpInspectionHwStatus, Ptr<ArpInsp::HwStatus>, .id = 514)
  ZEL_INPUT(inLifLabelSm, Ptr<VornTunnelArpFeatureInLifLabelSm>, .id = 515)

  // Disables every VLAN that the status lists.
  void hwInit() override;
  void hwCleanup() override;
  // These two leave the VLANs as they are.
  void hwEnableArpInspectionOnSwitch() override;
  void hwDisableArpInspectionOnSwitch() override;
  // A number that is no VLAN raises the range error and changes nothing.
  void hwEnableArpInspectionOnVlan(U16 vlan) override;
  void hwDisableArpInspectionOnVlan(U16 vlan) override;
  void handleVerify() override;

 protected:
  ~VornTunnelArpInspectionHelper() override { VornTunnelArpInspectionHelper::hwCleanup(); }
};
ZEL_FACTORY(vornTunnelArpInspectionHelperFactory, VornTunnelArpInspectionHelper)

}  // namespace Hardware::VornTunnel
