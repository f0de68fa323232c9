/*
 * Registers in one module the types that map VLAN tags to VSIs, those of the VLAN, SVI and
 * sub-interface mappings, and those that deal with counter indices.
 */
#include "base/zel/Module.h"
#include "models/SubIntfCounterIndex.h"
#include "models/SubIntfMapping.h"
#include "models/VlanMapping.h"
#include "models/VlanTagToVsiMapper.h"

namespace Hardware::VornTunnel {

// The first name is the module's own; the names of its types follow.
ZEL_MODULE(VlanTagToVsiMapTypes, VlanTagToVsiMapperErrorType, VlanTagToVsiMapperDirectionType,
           VlanTagToVsiMapperAppType, VlanTagToVsiMapperNoAppKey, VlanTagToVsiMapperKey,
           VlanTagToVsiMapperFeatures, VlanTagToVsiMapperResult, VlanTagToVsiMapperStatusType,
           VlanTagToVsiMapperConfig, VlanTagToVsiMapperStatus, VlanMappingStatusKey, VlanMappingOutAcConfig,
           VlanMappingOutAcStatus, SviMappingConfigKey, SviEgressMappingConfig, SubIntfOutlifConfig,
           SubIntfAndPhyIntfToOutKey, IntfEncapToMapperKey, IntfMapperKey, SubIntfIdToMapperKey,
           CounterIndexWithRefCount, SubIntfToCounterIndexMap, SubIntfCounterIndexManager)

}  // namespace Hardware::VornTunnel
