// The hooks through which the switch has ARP suppression and ARP inspection put into hardware, and the status
// in which their implementer records what it has done. The host calls the hooks.
#pragma once

#include "base/net/Vlan.h"
#include "base/zel/Entity.h"

namespace ArpSuppression {

class ArpSuppressionHwStatus : public Pilko::Node {
  ZEL_TYPE(ArpSuppressionHwStatus)
  ZEL_CONSTRUCTOR(ArpSuppressionHwStatus) = default;
  ZEL_MAP(vlanId, Bridging::VlanId, bool)
};

}  // namespace ArpSuppression

namespace ArpInsp {

class HwStatus : public Pilko::Node {
  ZEL_TYPE(HwStatus)
  ZEL_CONSTRUCTOR(HwStatus) = default;
  ZEL_ATTR(arpInspectionSupported, bool, false)
  ZEL_ATTR(hwArpInspectionEnabled, bool, false)
  ZEL_MAP(arpInspectVlan, Bridging::VlanId, bool)
};

}  // namespace ArpInsp

namespace OmaHelper {

class OmaHelperArpSuppressionSm : public Zel::Entity {
  ZEL_TYPE(OmaHelperArpSuppressionSm)

  virtual void hwEnableArpSnoopingOnSwitch() = 0;
  virtual void hwDisableArpSnoopingOnSwitch() = 0;
  virtual void hwEnableArpSnoopingOnVlan(Bridging::VlanId vlanId) = 0;
  virtual void hwDisableArpSnoopingOnVlan(Bridging::VlanId vlanId) = 0;
  ZEL_FUNCTIONS(hwEnableArpSnoopingOnSwitch, hwDisableArpSnoopingOnSwitch, hwEnableArpSnoopingOnVlan,
                hwDisableArpSnoopingOnVlan)

 protected:
  OmaHelperArpSuppressionSm() : Entity("") {}
};

class OmaHelperArpInspectionSm : public Zel::Entity {
  ZEL_TYPE(OmaHelperArpInspectionSm)

  virtual void hwInit() = 0;
  virtual void hwCleanup() = 0;
  virtual void hwEnableArpInspectionOnSwitch() = 0;
  virtual void hwDisableArpInspectionOnSwitch() = 0;
  virtual void hwEnableArpInspectionOnVlan(U16 vlan) = 0;
  virtual void hwDisableArpInspectionOnVlan(U16 vlan) = 0;
  virtual void handleVerify() = 0;
  ZEL_FUNCTIONS(hwInit, hwCleanup, hwEnableArpInspectionOnSwitch, hwDisableArpInspectionOnSwitch,
                hwEnableArpInspectionOnVlan, hwDisableArpInspectionOnVlan, handleVerify)

 protected:
  explicit OmaHelperArpInspectionSm(Pilko::String name) : Entity(std::move(name)) {}
};

}  // namespace OmaHelper
