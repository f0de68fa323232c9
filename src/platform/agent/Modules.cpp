#include "base/zel/Module.h"
#include "platform/agent/EvecRecords.h"
#include "platform/agent/LifFeatureInputs.h"
#include "platform/agent/LifRecords.h"
#include "platform/agent/PortRecords.h"
#include "platform/agent/RouteStatus.h"
#include "platform/agent/TapAggFapmask.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(EvecTypes, EvecAppConfig, EvecAppConfigDir, EvecStatus, EvecFormatEntry, FapModeEvecMapping,
           EvecMapping, EvecShadowFap, LocalPortMapStatus)
ZEL_MODULE(AgentTypes, LifAppConfig, LifAppConfigDir, LifAppStatus, LifAppStatusDir, LifRequest, LifConfig,
           LifStatus, LifIndexToEntry, Qos::HwStatus, Mpls::Hardware::PropagationStatus, Vxlan::EcnConfig,
           VtepToVtepBridgingInfo, Routing::Multicast::McastEvpnStatus, Evpn::MplsConfig, TapAggFapmask)
ZEL_MODULE(PortTypes, DefaultPortLifMapping, InternalRecircMapping)
ZEL_MODULE(RouteTypes, Routing::Hardware::PrefixLengths, Routing::Hardware::RouteStatus)

}  // namespace Hardware::VornTunnel
