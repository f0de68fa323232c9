// The ports of each FAP, as the agent's port map reports them.
#pragma once

#include "base/zel/Members.h"
#include "platform/chip/FapId.h"

namespace Hardware::Vorn {

// The library asks only whether a FAP has one, so the ports themselves are not kept.
class PortList : public Pilko::Node {
  ZEL_TYPE(PortList)
  ZEL_CONSTRUCTOR(PortList, FapId fapId) : fapId_(fapId) {}
  ZEL_INPUT(fapId, FapId)
};

class FapPortData : public Pilko::Node {
  ZEL_TYPE(FapPortData)
  ZEL_CONSTRUCTOR(FapPortData) = default;
  ZEL_OWNED_MAP(fap, FapId, PortList)
};
ZEL_FACTORY(fapPortDataFactory, FapPortData)

}  // namespace Hardware::Vorn
