#include "platform/chip/VornPPExport.h"

#include <utility>

#include "base/zel/Assert.h"

namespace VornPPExport {
namespace {

// `none` is 0 so that a key which leaves the field unwritten reads back as having no such header.
constexpr std::pair<ipv6_additional_header, int> hwValues[] = {{ipv6_additional_header::none, 0x00},
                                                               {ipv6_additional_header::udp, 0x0c},
                                                               {ipv6_additional_header::vxlan, 0x13}};

}  // namespace

int ipv6_additional_header_value(Hardware::ChipType chipType, ipv6_additional_header header) {
  for (const auto& [item, value] : hwValues) {
    if (item == header) return value;
  }
  ZEL_FAIL("false", "No code for IPv6 additional header ", header, " on ", chipType);
}

ipv6_additional_header ipv6_additional_header_item(Hardware::ChipType, int hwValue) {
  for (const auto& [item, value] : hwValues) {
    if (value == hwValue) return item;
  }
  return ipv6_additional_header::unknown;
}

}  // namespace VornPPExport
