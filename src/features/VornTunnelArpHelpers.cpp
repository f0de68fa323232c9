/*
 * Turns each ARP hook call into a change of one bit in the VLAN's feature mask, held by the label
 * machine, and then records the result in the helper's own hardware status. Suppression also
 * switches DMA snooping, between those two steps. The per-VLAN hooks do the work. Of the
 * switch-wide ones only the disabling of suppression reaches VLANs, and the start of inspection
 * runs the disable hook for what the status still lists.
 */
#include "features/VornTunnelArpHelpers.h"

#include "base/zel/FastTrace.h"

ZEL_TRACE_FACILITY("ArpFeatureHelper")

namespace Hardware::VornTunnel {

using Bridging::VlanId;

VornTunnelArpSuppressionHelper::VornTunnelArpSuppressionHelper(
    Ptr<ArpSuppression::ArpSuppressionHwStatus> arpSuppressionHwStatus,
    Ptr<VornTunnelArpFeatureInLifLabelSm> inLifLabelSm,
    Ptr<const Vorn::SharedFwdPlaneStatus> sharedFwdPlaneStatus)
    : arpSuppressionHwStatus_(std::move(arpSuppressionHwStatus)),
      inLifLabelSm_(std::move(inLifLabelSm)),
      sharedFwdPlaneStatus_(std::move(sharedFwdPlaneStatus)) {
  // The members are tested, since the parameters have been moved from by now. The methods rely on
  // this and do not test them again.
  if (!arpSuppressionHwStatus_ || !inLifLabelSm_ || !sharedFwdPlaneStatus_) {
    Zel::raise<Zel::NullArgumentError>("VornTunnelArpSuppressionHelper needs all three inputs");
  }
}

void VornTunnelArpSuppressionHelper::hwEnableArpSnoopingOnSwitch() {
  DUOLOG(8, "VornTunnelArpSuppressionHelper::%s", __func__);
}

void VornTunnelArpSuppressionHelper::hwDisableArpSnoopingOnSwitch() {
  DUOLOG(8, "VornTunnelArpSuppressionHelper::%s", __func__);
  for (const auto& [vlanId, listed] : arpSuppressionHwStatus_->vlanId()) {
    // Only this helper's bit goes: a VLAN that has both features keeps its inspection bit.
    inLifLabelSm_->requestArpFeatureOnVlan(vlanId, InLifArpFeatureMask::suppression, false);
    arpSuppressionHwStatus_->vlanIdDel(vlanId);
  }
  // One call with none in place of a VLAN number stands for the per-VLAN calls, and it is made
  // even if the status listed no VLAN.
  doDmaSnooping(Bridging::VlanIdOrNone::none, false);
}

void VornTunnelArpSuppressionHelper::hwEnableArpSnoopingOnVlan(VlanId vlanId) {
  DUOLOG(8, "VornTunnelArpSuppressionHelper::%s( %s )", __func__, vlanId);
  inLifLabelSm_->requestArpFeatureOnVlan(vlanId, InLifArpFeatureMask::suppression, true);
  doDmaSnooping(vlanId.value(), true);
  arpSuppressionHwStatus_->vlanIdIs(vlanId, true);
}

void VornTunnelArpSuppressionHelper::hwDisableArpSnoopingOnVlan(VlanId vlanId) {
  DUOLOG(8, "VornTunnelArpSuppressionHelper::%s( %s )", __func__, vlanId);
  inLifLabelSm_->requestArpFeatureOnVlan(vlanId, InLifArpFeatureMask::suppression, false);
  doDmaSnooping(vlanId.value(), false);
  arpSuppressionHwStatus_->vlanIdDel(vlanId);
}

void VornTunnelArpSuppressionHelper::doDmaSnooping(U16 vlan, bool enable) const {
  // The flag is read at each call. While it is off the mask and the status still change, and only
  // the DMA side is left alone.
  if (sharedFwdPlaneStatus_->dmaArpSnooping()) Vorn::vornDmaArpSnoopingVlan(vlan, enable);
}

VornTunnelArpInspectionHelper::VornTunnelArpInspectionHelper(
    Ptr<ArpInsp::HwStatus> arpInspectionHwStatus, Ptr<VornTunnelArpFeatureInLifLabelSm> inLifLabelSm)
    : OmaHelperArpInspectionSm("VornTunnel ArpInspection Helper"),
      arpInspectionHwStatus_(std::move(arpInspectionHwStatus)),
      inLifLabelSm_(std::move(inLifLabelSm)) {
  if (!arpInspectionHwStatus_ || !inLifLabelSm_) {
    Zel::raise<Zel::NullArgumentError>("VornTunnelArpInspectionHelper needs both inputs");
  }
}

void VornTunnelArpInspectionHelper::hwInit() {
  DUOLOG(8, "VornTunnelArpInspectionHelper::%s", __func__);
  // The disable hook also takes each VLAN off the list, and support is announced only after that.
  for (const auto& [vlanId, listed] : arpInspectionHwStatus_->arpInspectVlan()) {
    hwDisableArpInspectionOnVlan(vlanId.value());
  }
  arpInspectionHwStatus_->arpInspectionSupportedIs(true);
}

void VornTunnelArpInspectionHelper::hwCleanup() { DUOLOG(8, "VornTunnelArpInspectionHelper::%s", __func__); }

void VornTunnelArpInspectionHelper::hwEnableArpInspectionOnSwitch() {
  DUOLOG(8, "VornTunnelArpInspectionHelper::%s", __func__);
  arpInspectionHwStatus_->hwArpInspectionEnabledIs(true);
}

void VornTunnelArpInspectionHelper::hwDisableArpInspectionOnSwitch() {
  DUOLOG(8, "VornTunnelArpInspectionHelper::%s", __func__);
  arpInspectionHwStatus_->hwArpInspectionEnabledIs(false);
}

void VornTunnelArpInspectionHelper::hwEnableArpInspectionOnVlan(U16 vlan) {
  DUOLOG(8, "VornTunnelArpInspectionHelper::%s( %s )", __func__, vlan);
  // The conversion comes before both writes, so a number it rejects leaves mask and status in
  // agreement.
  const VlanId vlanId = vlan;
  inLifLabelSm_->requestArpFeatureOnVlan(vlanId, InLifArpFeatureMask::inspection, true);
  arpInspectionHwStatus_->arpInspectVlanIs(vlanId, true);
}

void VornTunnelArpInspectionHelper::hwDisableArpInspectionOnVlan(U16 vlan) {
  DUOLOG(8, "VornTunnelArpInspectionHelper::%s( %s )", __func__, vlan);
  const VlanId vlanId = vlan;
  inLifLabelSm_->requestArpFeatureOnVlan(vlanId, InLifArpFeatureMask::inspection, false);
  arpInspectionHwStatus_->arpInspectVlanDel(vlanId);
}

void VornTunnelArpInspectionHelper::handleVerify() {
  DUOLOG(8, "VornTunnelArpInspectionHelper::%s", __func__);
}

}  // namespace Hardware::VornTunnel
