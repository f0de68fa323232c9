#include "base/zel/Module.h"
#include "models/SubIntfCounterIndex.h"
#include "models/SubIntfMapping.h"
#include "models/VlanMapping.h"
#include "models/VlanTagToVsiMapper.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(VlanTagToVsiMapTypes, VlanTagToVsiMapperConfig, VlanTagToVsiMapperStatus, VlanMappingOutAcConfig,
           VlanMappingOutAcStatus, SviEgressMappingConfig, SubIntfOutlifConfig, SubIntfAndPhyIntfToOutKey,
           IntfEncapToMapperKey, IntfMapperKey, SubIntfIdToMapperKey, CounterIndexWithRefCount,
           SubIntfToCounterIndexMap, SubIntfCounterIndexManager)

}  // namespace Hardware::VornTunnel
