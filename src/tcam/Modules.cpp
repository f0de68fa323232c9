#include "base/zel/Module.h"
#include "tcam/Ip6VrfSelectionTables.h"
#include "tcam/TcamZeroTable.h"
#include "tcam/TunnelTerminationActionTable.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(TcamTable, AradTcamHwStatus, Ip6VrfSelectionTcamHwStatus, TunnelTerminationTcamTable,
           TunnelTerminationActionTable, TcamZeroTable, Ip6VrfSelectionTcamTable, Ip6VrfSelectionActionTable)
ZEL_MODULE(Ip6TunnelDipTypes, PlatformIp6DgStatus, IpTunnelDipConfig, IpTunnelDipStatus, Ip6TunnelDipConfig,
           Ip6TunnelDipConfigDir, Ip6TunnelDipStatus, Ip6TunnelDipStatusDir)

}  // namespace Hardware::VornTunnel
