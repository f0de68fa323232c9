#include "base/zel/Module.h"
#include "models/PwxCollections.h"
#include "models/PwxSharedMaps.h"
#include "models/SubIntfCounterIndex.h"
#include "models/SubIntfMapping.h"
#include "models/VlanMapping.h"
#include "models/VlanTagToVsiMapper.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(VlanTagToVsiMapTypes, VlanTagToVsiMapperConfig, VlanTagToVsiMapperStatus, VlanMappingOutAcConfig,
           VlanMappingOutAcStatus, SviEgressMappingConfig, SubIntfOutlifConfig, SubIntfAndPhyIntfToOutKey,
           IntfEncapToMapperKey, IntfMapperKey, SubIntfIdToMapperKey, CounterIndexWithRefCount,
           SubIntfToCounterIndexMap, SubIntfCounterIndexManager)

ZEL_MODULE(PwxTypes, PwxAcConfigColl, PwxAcStatusColl, PwxAcDestCliInfoColl, PwxPortConfig, PwxPortStatus,
           PwxAcDecapConfig, PwxAcDecapStatus, PwxAcDestConfig, PwxAcDestStatus, PwxDecapQosProfile)

}  // namespace Hardware::VornTunnel
