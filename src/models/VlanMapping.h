// The out-ACs of VLAN mappings and the egress mappings of SVIs. The agent's other libraries fill and watch
// the collections, and decide what their numbers mean.
#pragma once

#include "base/zel/Members.h"
#include "models/VlanTagToVsiMapperKey.h"
#include "models/VlanTagToVsiMapperResult.h"
#include "types/OutAcKey.h"

namespace Hardware::VornTunnel {

// Keys and tables that tie a VLAN mapping to its out-AC and an SVI mapping to its U32.
// VlanMappingOutAcConfig and VlanMappingOutAcStatus are separate nodes that use the same key type,
// so an entry in one is matched to its partner by building an equal key. The constructor takes
// seven of the nine fields; acIndex and vlanDomain keep their defaults until they are set. Because
// the features are part of the key, raising their bump gives another key, and what was filed under
// the old one has to be removed under the old one.
class VlanMappingStatusKey {
  ZEL_VALUE(VlanMappingStatusKey)
  ZEL_FIELD(intfId, Qenet::IntfId)
  ZEL_FIELD(tagOrVsi, Vorn::Vsi)
  ZEL_FIELD(innerTag, Bridging::VlanIdOrNone)
  ZEL_FIELD(app, VlanTagToVsiMapperAppType)
  ZEL_FIELD(features, VlanTagToVsiMapperFeatures)
  ZEL_FIELD(outLifProfile, U8)
  ZEL_FIELD(subIntfId, Qenet::IntfId)
  ZEL_FIELD(acIndex, OutAcIndex)
  ZEL_FIELD(vlanDomain, U16)

  VlanMappingStatusKey(Qenet::IntfId intfId, Vorn::Vsi tagOrVsi, Bridging::VlanIdOrNone innerTag,
                       VlanTagToVsiMapperAppType app, const VlanTagToVsiMapperFeatures& features,
                       U8 outLifProfile, Qenet::IntfId subIntfId)
      : intfId_(intfId),
        tagOrVsi_(tagOrVsi),
        innerTag_(innerTag),
        app_(app),
        features_(features),
        outLifProfile_(outLifProfile),
        subIntfId_(subIntfId) {}
};

// Wraps a whole status key and adds the VSI that the mapping starts from, so equal status keys
// reached from VSIs 10 and 20 make two entries in SviEgressMappingConfig.
class SviMappingConfigKey {
  ZEL_VALUE(SviMappingConfigKey)
  ZEL_FIELD(fromVsi, Vorn::Vsi)
  ZEL_FIELD(statusKey, VlanMappingStatusKey)

  SviMappingConfigKey(Vorn::Vsi fromVsi, const VlanMappingStatusKey& statusKey)
      : fromVsi_(fromVsi), statusKey_(statusKey) {}
};

class VlanMappingOutAcConfig : public Pilko::Node {
  ZEL_TYPE(VlanMappingOutAcConfig, .index = 11)
  ZEL_CONSTRUCTOR(VlanMappingOutAcConfig) = default;
  ZEL_MAP(config, VlanMappingStatusKey, U32, .id = 130)
};
ZEL_FACTORY(vlanMappingOutAcConfigFactory, VlanMappingOutAcConfig)

class VlanMappingOutAcStatus : public Pilko::Node {
  ZEL_TYPE(VlanMappingOutAcStatus, .index = 12)
  ZEL_CONSTRUCTOR(VlanMappingOutAcStatus) = default;
  ZEL_MAP(status, VlanMappingStatusKey, OutAcKey, .id = 130)
};
ZEL_FACTORY(vlanMappingOutAcStatusFactory, VlanMappingOutAcStatus)

class SviEgressMappingConfig : public Pilko::Node {
  ZEL_TYPE(SviEgressMappingConfig, .index = 14)
  ZEL_CONSTRUCTOR(SviEgressMappingConfig) = default;
  ZEL_MAP(config, SviMappingConfigKey, U32, .id = 130)
};
ZEL_FACTORY(sviEgressMappingConfigFactory, SviEgressMappingConfig)

}  // namespace Hardware::VornTunnel
