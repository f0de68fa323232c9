// The base of the reactors that follow FAPs as they come and go. A VornTunnelFapPortMapHelper calls the two
// handlers, and only afterwards writes `activeFapmask`: during a call it is still the former mask.
//
// The port map and the chip status may learn of a FAP in either order, and a reactor can serve only the FAPs
// that the status holds. One that follows the chips is told again of each active FAP that the status learns
// or loses, as if the port map had just reported it.
#pragma once

#include "base/zel/Members.h"
#include "platform/chip/Status.h"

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

 protected:
  // The status must outlive the reactor.
  void followChips(const Vorn::Status& vornStatus);

 private:
  Quillix::Fapmask chips_;  // those of the status when last seen
};

}  // namespace Hardware::VornTunnel
