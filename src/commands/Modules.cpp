#include "base/zel/Module.h"
#include "commands/AradESemWriteCmd.h"
#include "commands/AradEedbAcDownloadCmd.h"
#include "commands/AradISemWriteCmd.h"
#include "commands/AradLifWriteCmd.h"
#include "commands/AradSemBulkCmd.h"
#include "commands/EpniIsidCmds.h"
#include "commands/EvecCmds.h"
#include "commands/IvecCmds.h"
#include "commands/LifProfileAttributesWriteCmd.h"
#include "commands/PortCmds.h"
#include "commands/PrtVirtualPortCmds.h"
#include "commands/RegisterCmds.h"
#include "commands/TcamCmds.h"

namespace Hardware::VornTunnel {

// clang-format off
ZEL_MODULE(SchanCmdTypes,
           AradISemWriteCmd, AradSemBulkCmd, AradESemWriteCmdBase, AradESemWriteCmd, AradESemCore1WriteCmd,
           AradEpniIsidWriteCmd, AradEpniIsidDownloadCmd,
           AradLifWriteCmd,
           EvecFormatWriteCmd, EvecMappingWriteCmd, EvecEncapWriteCmd, AradEvecWriteCmd,
           IvectWriteCmd, IvecWriteCmd,
           AradEedbAcDownloadCmd,
           TunnelTerminationTcamWriteCmd, TunnelTerminationTcamBulkCmd,
           TunnelTerminationActionWriteCmd, TunnelTerminationActionBulkCmd,
           Ip6VrfSelectionTcamWriteCmd, Ip6VrfSelectionActionWriteCmd,
           IngressPpPortToVdWriteCmd,
           PrtVirtualPortTcamKeyWriteCmd, PrtVirtualPortTcamActionWriteCmd,
           VttPpPortConfigWriteCmd,
           LifProfileAttributesWriteCmd,
           FheiIveSizeWriteCmd, TpidRegWriteCmd)
// clang-format on

}  // namespace Hardware::VornTunnel
