// What the agent knows of its ports, and the table shadows rebuild their tables from.
#pragma once

#include "base/zel/Members.h"
#include "platform/agent/VornLifIndex.h"
#include "platform/chip/FapId.h"

namespace Hardware::VornTunnel {

// The in-LIF that a port's packets get unless a lookup finds another. A key may hold FapId::any().
class DefaultPortLifMapping : public Pilko::Node {
  ZEL_TYPE(DefaultPortLifMapping)
  ZEL_CONSTRUCTOR(DefaultPortLifMapping) = default;
  ZEL_MAP(lifIndex, Vorn::PortMap, VornLifIndex)
};

// The recirculation interface of each core that has one.
class InternalRecircMapping : public Pilko::Node {
  ZEL_TYPE(InternalRecircMapping)
  ZEL_CONSTRUCTOR(InternalRecircMapping) = default;
  ZEL_MAP(recircIntf, Vorn::SystemResourceInstance, Vorn::SystemPhyPortId)
};

}  // namespace Hardware::VornTunnel
