/*
 * Registers the pseudowire value types and collections in one module.
 */
#include "base/zel/Module.h"
#include "models/PwxCollections.h"
#include "models/PwxSharedMaps.h"

namespace Hardware::VornTunnel {

// The order matters: a collection's place, counted from 0, is its ZEL_TYPE index. PwxAcConfigColl
// comes seventh and has index 6.
ZEL_MODULE(PwxTypes, PwxDirectionType, PwxConnMode, PwxAcType, PwxAcDirection, PwxAcErrorReason,
           PwxAcConfigInfo, PwxAcConfigColl, PwxAcStatusInfo, PwxAcStatusColl, PwxAcDestCliInfo,
           PwxAcDestCliInfoColl, PwxPortAcInfo, PwxPortConfig, PwxPortStatus, PwxAcDecapInfo,
           PwxAcDecapConfig, PwxAcDecapStatus, PwxAcDestInfo, PwxAcDestHwFec, PwxAcDestConfig,
           PwxAcDestStatus, PwxAcRxTxInfo, PwxDecapQosProfile)

}  // namespace Hardware::VornTunnel
