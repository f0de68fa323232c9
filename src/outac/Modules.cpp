#include "base/zel/Module.h"
#include "outac/OutAcSm.h"
#include "tables/OutAcWriteCmd.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(OutAcSm, OutAcFreeBmp, FapOutAcManager, FapOutAcManagerSet, OutAcConfigSm, OutAcStatusSm,
           OutAcAllocSm, OutAcSm)

}  // namespace Hardware::VornTunnel
