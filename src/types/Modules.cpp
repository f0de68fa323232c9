#include "base/zel/Module.h"
#include "types/FapIds.h"
#include "types/InLifCapacity.h"
#include "types/J2OutAcShadowEntry.h"
#include "types/OutAcFormat.h"
#include "types/OutAcModel.h"
#include "types/OutAcValue.h"
#include "types/TcamTypes.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(InLifCapacity, InLifCapacity)
ZEL_MODULE(OutAcTypes, OutAcIndex, OutAcPool, OutAcFormat, ArpAcTapAggDestFormat, ArpAcTapAggDestAndSrcFormat,
           OutAcKey, OutAcIndexSet, OutAcEntry, OutAcReservedEntry, OutAcReservedMdbEntry, OutAcValue,
           J2OutAcShadowEntry, OutAcAppConfig, OutAcAppConfigDir, OutAcRequest, OutAcConfig,
           OutAcReservedConfig, OutAcStatus, OutAcAppStatus, OutAcAppStatusDir, FapIds)
ZEL_MODULE(TcamTypes, AradTcamCmdType, TcamEntryType, Ipv6AdditionalHeader::Item,
           TunnelTerminationVxlanTunnelType, AradTcamKey, AradV4TcamKey, AradTcamIndex, GreTcamHwEntryInfo,
           Ip4TcamHwEntryInfo, Ip6TcamHwEntryInfo, TcamHwShadowEntry, Ipv6AdditionalHeader, TcamActionInfo,
           Ip6VrfSelectionTcamHwEntryInfo, Ip6VrfSelectionActionInfo)

}  // namespace Hardware::VornTunnel
