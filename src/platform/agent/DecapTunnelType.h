// The kind of tunnel that a decap group terminates.
#pragma once

#include "base/zel/Enum.h"

namespace Tunnel::Decap {

ZEL_ENUM(TunnelType, U8, any, gre, ipInIp, udp)

}  // namespace Tunnel::Decap
