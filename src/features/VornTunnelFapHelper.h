// The base of the reactors that follow FAPs as they come and go. A VornTunnelFapPortMapHelper calls the two
// handlers, and only afterwards writes `activeFapmask`: during a call it is still the former mask.
#pragma once

#include "base/zel/Members.h"
#include "platform/chip/Fapmask.h"

namespace Hardware::VornTunnel {

class VornTunnelFapHelper : public Zel::Reactor {
  ZEL_TYPE(VornTunnelFapHelper)
  ZEL_CONSTRUCTOR(VornTunnelFapHelper) = default;
  ZEL_ATTR(activeFapmask, Quillix::Fapmask, Quillix::Fapmask(), .id = 130, .silent = true)

  virtual void handleFapmaskAdd(const Quillix::Fapmask&) {
    ZEL_FAIL("false", "To be implemented in inherited class");
  }
  virtual void handleFapmaskDelete(const Quillix::Fapmask&) {
    ZEL_FAIL("false", "To be implemented in inherited class");
  }
  ZEL_FUNCTIONS(handleFapmaskAdd, handleFapmaskDelete)
};

}  // namespace Hardware::VornTunnel
