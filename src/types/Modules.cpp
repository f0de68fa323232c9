#include "base/zel/Module.h"
#include "types/FapIds.h"
#include "types/InLifCapacity.h"
#include "types/OutAcModel.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(InLifCapacity, InLifCapacity)
ZEL_MODULE(OutAcTypes, OutAcAppConfig, OutAcAppConfigDir, OutAcRequest, OutAcConfig, OutAcReservedConfig,
           OutAcStatus, OutAcAppStatus, OutAcAppStatusDir, FapIds)

}  // namespace Hardware::VornTunnel
