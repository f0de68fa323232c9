/*
 * Gathers under one module name the types for in-LIF feature requests and their answers, together
 * with the VLAN, EVPN and ARP types listed beside them.
 */
#include "base/zel/Module.h"
#include "platform/agent/EvpnStatus.h"
#include "platform/agent/InLifFeatureRequests.h"
#include "platform/agent/OmaHelperArp.h"
#include "platform/agent/VlanConfig.h"
#include "platform/chip/DmaArpSnooping.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(InLifFeatureTypes, InLifFeatureRequestDir, InLifFeatureStatus, Bridging::VlanConfig,
           Bridging::Config, VlanPhyIntfConfigLib::VlanPhyIntfConfig,
           VlanPhyIntfConfigLib::VlanPhyIntfConfigDir, Evpn::EvpnStatus,
           ArpSuppression::ArpSuppressionHwStatus, ArpInsp::HwStatus, Vorn::SharedFwdPlaneStatus)

}  // namespace Hardware::VornTunnel
