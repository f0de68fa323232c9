#include "base/zel/Module.h"
#include "tcam/Ip6VrfSelectionTables.h"
#include "tcam/TcamZeroTable.h"
#include "tcam/TunnelTerminationActionTable.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(TcamTable, AradTcamHwStatus, Ip6VrfSelectionTcamHwStatus, TunnelTerminationTcamTable,
           TunnelTerminationActionTable, TcamZeroTable, Ip6VrfSelectionTcamTable, Ip6VrfSelectionActionTable)
ZEL_MODULE(Ip6TunnelDipTypes, HwStatus, PlatformIp6DgStatus, IpTunnelDipEntry, IpTunnelDipConfig,
           IpTunnelDipStatus, Ip6TunnelDipEntry, Ip6TunnelDipEntryWithType, Ip6TunnelDipConfig,
           Ip6TunnelDipConfigDir, Ip6TunnelDipStatus, Ip6TunnelDipStatusDir)

}  // namespace Hardware::VornTunnel
