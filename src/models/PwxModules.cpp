#include "base/zel/Module.h"
#include "models/PwxCollections.h"
#include "models/PwxSharedMaps.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(PwxTypes, PwxAcConfigColl, PwxAcStatusColl, PwxAcDestCliInfoColl, PwxPortConfig, PwxPortStatus,
           PwxAcDecapConfig, PwxAcDecapStatus, PwxAcDestConfig, PwxAcDestStatus, PwxDecapQosProfile)

}  // namespace Hardware::VornTunnel
