// What the routing agent tells about the way it lays routes out in the chips.
#pragma once

#include "base/zel/Members.h"

namespace Routing::Hardware {

class PrefixLengths : public Pilko::Node {
  ZEL_TYPE(PrefixLengths)
  ZEL_CONSTRUCTOR(PrefixLengths) = default;
  // The length under which the routes of each prefix length are stored.
  ZEL_MAP(storedAs, U8, U8, .ordered = true)
};

class RouteStatus : public Pilko::Node {
  ZEL_TYPE(RouteStatus)
  ZEL_CONSTRUCTOR(RouteStatus) = default;
  // Null while all routes lie in the prefix table.
  ZEL_OWNED(prefixLengths, PrefixLengths)
};
ZEL_FACTORY(routeStatusFactory, RouteStatus)

}  // namespace Routing::Hardware

namespace Routing6::Hardware {

// Nothing reads the IPv6 side; it is only handed on.
class RouteStatus : public Pilko::Node {
  ZEL_TYPE(RouteStatus)
  ZEL_CONSTRUCTOR(RouteStatus) = default;
};

}  // namespace Routing6::Hardware
