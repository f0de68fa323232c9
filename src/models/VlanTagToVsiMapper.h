// How applications talk to the VLAN-tag-to-VSI mapper, which lives in another library of the agent: they
// write their requests into the configuration, and it answers in the status under the same key.
#pragma once

#include "base/zel/Entity.h"
#include "models/VlanTagToVsiMapperKey.h"
#include "models/VlanTagToVsiMapperResult.h"

namespace Hardware::VornTunnel {

class VlanTagToVsiMapperConfig : public Zel::Entity {
  ZEL_TYPE(VlanTagToVsiMapperConfig, .index = 8)
  ZEL_CONSTRUCTOR(VlanTagToVsiMapperConfig, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_MAP(config, VlanTagToVsiMapperKey, VlanTagToVsiMapperResult, .id = 258)
};
ZEL_FACTORY(vlanTagToVsiMapperConfigFactory, VlanTagToVsiMapperConfig)

class VlanTagToVsiMapperStatus : public Zel::Entity {
  ZEL_TYPE(VlanTagToVsiMapperStatus, .index = 9)
  ZEL_CONSTRUCTOR(VlanTagToVsiMapperStatus, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_MAP(status, VlanTagToVsiMapperKey, VlanTagToVsiMapperStatusType, .id = 258)
};
ZEL_FACTORY(vlanTagToVsiMapperStatusFactory, VlanTagToVsiMapperStatus)

}  // namespace Hardware::VornTunnel
