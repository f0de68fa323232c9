// The tables in which the agent's other libraries relate sub-interfaces, their mapper keys and their
// out-LIFs.
#pragma once

#include "base/zel/Members.h"
#include "models/VlanTagToVsiMapperKey.h"
#include "platform/chip/SubIntfAndPhyIntf.h"

namespace Hardware::VornTunnel {

// Plain lookup tables without logic of their own: a mapper key leads to U32 out-LIFs, a
// sub-interface and physical interface pair or an interface encapsulation leads to a mapper key,
// and a sub-interface id leads to its keys in each direction. Nothing here keeps one table in step
// with another, so code that adds or drops a key has to update each table that holds it.
class SubIntfOutlifConfig : public Pilko::Node {
  ZEL_TYPE(SubIntfOutlifConfig, .index = 15)
  ZEL_CONSTRUCTOR(SubIntfOutlifConfig) = default;
  // The two maps are filled separately, so a key found in one need not be in the other.
  ZEL_MAP(globalOutlif, VlanTagToVsiMapperKey, U32, .id = 130, .silent = true)
  ZEL_MAP(localOutlif, VlanTagToVsiMapperKey, U32, .id = 131, .silent = true)
};
ZEL_FACTORY(subIntfOutlifConfigFactory, SubIntfOutlifConfig)

class SubIntfAndPhyIntfToOutKey : public Pilko::Node {
  ZEL_TYPE(SubIntfAndPhyIntfToOutKey, .index = 16)
  ZEL_CONSTRUCTOR(SubIntfAndPhyIntfToOutKey) = default;
  ZEL_MAP(outKey, Vorn::SubIntfAndPhyIntf, VlanTagToVsiMapperKey, .id = 130)
};
ZEL_FACTORY(subIntfAndPhyIntfToOutKeyFactory, SubIntfAndPhyIntfToOutKey)

class IntfEncapToMapperKey : public Pilko::Node {
  ZEL_TYPE(IntfEncapToMapperKey, .index = 17)
  ZEL_CONSTRUCTOR(IntfEncapToMapperKey) = default;
  ZEL_MAP(mapperKey, Gondi::IntfEncap, VlanTagToVsiMapperKey, .id = 130)
};
ZEL_FACTORY(intfEncapToMapperKeyFactory, IntfEncapToMapperKey)

// The keys of one sub-interface in one direction.
class IntfMapperKey : public Pilko::Node {
  ZEL_TYPE(IntfMapperKey, .index = 18)
  ZEL_CONSTRUCTOR(IntfMapperKey, Qenet::IntfId subIntfId) : subIntfId_(subIntfId) {}
  ZEL_INPUT(subIntfId, Qenet::IntfId, .id = 130)
  ZEL_SET(mapperKey, VlanTagToVsiMapperKey, .id = 131, .silent = true)
};

class SubIntfIdToMapperKey : public Pilko::Node {
  ZEL_TYPE(SubIntfIdToMapperKey, .index = 19)
  ZEL_CONSTRUCTOR(SubIntfIdToMapperKey) = default;
  // The owned maps lead from a sub-interface to its keys and subIntfId leads back: a sub-interface
  // with two ingress keys has one node in inMapperKey, whose set holds both, and two entries in
  // subIntfId.
  ZEL_OWNED_MAP(inMapperKey, Qenet::IntfId, IntfMapperKey, .id = 130, .silent = true)
  ZEL_OWNED_MAP(outMapperKey, Qenet::IntfId, IntfMapperKey, .id = 131, .silent = true)
  ZEL_MAP(subIntfId, VlanTagToVsiMapperKey, Qenet::IntfId, .id = 132, .silent = true)
};
ZEL_FACTORY(subIntfIdToMapperKeyFactory, SubIntfIdToMapperKey)

}  // namespace Hardware::VornTunnel
