// What the switch has configured for each VLAN.
#pragma once

#include "base/net/EtreeRole.h"
#include "base/net/Vlan.h"
#include "base/zel/Members.h"

namespace Bridging {

class VlanConfig : public Pilko::Node {
  ZEL_TYPE(VlanConfig)
  ZEL_CONSTRUCTOR(VlanConfig, VlanId vlanId) : vlanId_(vlanId) {}
  ZEL_INPUT(vlanId, VlanId)
  ZEL_ATTR(etreeRole, EtreeRole, EtreeRole::root, .id = 279)
};

class Config : public Pilko::Node {
  ZEL_TYPE(Config)
  ZEL_CONSTRUCTOR(Config) = default;
  ZEL_KEYED_MAP(vlanConfig, VlanId, Ptr<VlanConfig>, vlanId, .id = 258)
};

}  // namespace Bridging

namespace VlanPhyIntfConfigLib {

// Says that a VLAN has physical interfaces.
class VlanPhyIntfConfig : public Pilko::Node {
  ZEL_TYPE(VlanPhyIntfConfig)
  ZEL_CONSTRUCTOR(VlanPhyIntfConfig) = default;
};

class VlanPhyIntfConfigDir : public Pilko::Node {
  ZEL_TYPE(VlanPhyIntfConfigDir)
  ZEL_CONSTRUCTOR(VlanPhyIntfConfigDir) = default;
  ZEL_MAP(config, Bridging::VlanId, Ptr<VlanPhyIntfConfig>, .id = 258)
};

}  // namespace VlanPhyIntfConfigLib
