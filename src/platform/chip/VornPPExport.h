// The codes by which the packet processor's parser reports what follows an IPv6 header. They have 5 bits, and
// are the same on every chip type.
#pragma once

#include "base/asic/ChipType.h"

namespace VornPPExport {

enum class ipv6_additional_header : int { unknown = 0, none = 15, udp = 16, vxlan = 17 };

// The hardware code; `unknown` has none and ends the process.
int ipv6_additional_header_value(Hardware::ChipType chipType, ipv6_additional_header header);

// The inverse: `unknown` for a code that stands for no header here.
ipv6_additional_header ipv6_additional_header_item(Hardware::ChipType chipType, int hwValue);

}  // namespace VornPPExport
