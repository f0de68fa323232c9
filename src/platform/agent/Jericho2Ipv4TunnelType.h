// The kind of IPv4 tunnel that a second-generation lookup key names.
#pragma once

#include "base/zel/Enum.h"
#include "platform/chip/FapRevision.h"

namespace Hardware::VornTunnel {

// `any` is in no packet: a TCAM entry with it masks the field out.
ZEL_ENUM(Jericho2Ipv4TunnelTypeItem, U8, gre, ipInIp, ipv6InIp, udp, vxlan, vxlanGpe, mpls, any)

struct Jericho2Ipv4TunnelType {
  using Item = Jericho2Ipv4TunnelTypeItem;

  // Every known revision takes the item's number as its code.
  static constexpr U8 hwValue(const Vorn::FapRevision&, Item item) { return Zel::valueOf(item); }
  static constexpr Item fromHwValue(const Vorn::FapRevision&, U8 hwValue) {
    return static_cast<Item>(hwValue);
  }
};

}  // namespace Hardware::VornTunnel
