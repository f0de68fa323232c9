// What EVPN wants of the interfaces.
#pragma once

#include "base/net/IntfId.h"
#include "base/zel/Members.h"

namespace Evpn {

class EvpnStatus : public Pilko::Node {
  ZEL_TYPE(EvpnStatus)
  ZEL_CONSTRUCTOR(EvpnStatus) = default;
  // The interfaces whose broadcast, unknown-unicast and multicast traffic is not to be encapsulated. In
  // order, so that a port's sub-interfaces follow it.
  ZEL_SET(encapBumFilter, Qenet::IntfId, .id = 271, .ordered = true)
};

}  // namespace Evpn
