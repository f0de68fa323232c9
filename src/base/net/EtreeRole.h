// The role of a VLAN or a port in an E-tree service. Leaves reach only roots.
#pragma once

#include "base/zel/Enum.h"

namespace Bridging {

ZEL_ENUM(EtreeRole, U8, root, leaf)

}  // namespace Bridging
