// What one entry or action of the tunnel-termination TCAM, or of the IPv6 VRF-selection TCAM, matches and
// yields. Write commands carry these values, and the shadows' readers decode into them.
#pragma once

#include "base/net/IpAddr.h"
#include "base/net/VrfId.h"
#include "platform/agent/DecapTunnelType.h"
#include "platform/agent/Jericho2Ipv4TunnelType.h"

namespace Hardware::VornTunnel {

ZEL_ENUM(AradTcamCmdType, U32, tcamDeleteEntry, tcamInsertEntry, tcamUpdateEntry)

// clang-format off
ZEL_ENUM(TcamEntryType, U8, tcamEntryTypeInvalid, tcamEntryTypeIpDecapGroup, tcamEntryTypeIp6DecapGroup,
         tcamEntryTypeGreTunnel, tcamEntryTypeIp6VxlanTunnel, tcamEntryTypeVrfSelection,
         tcamEntryTypeIp6VrfSelection, tcamEntryTypeSrv6Endpoint)
// clang-format on

// Which of ip4Info, greInfo and ip6Info describes an entry.
enum class TcamEncoding : U8 { none, ip4, gre, ip6 };

constexpr TcamEncoding encodingOf(TcamEntryType type) {
  using enum TcamEntryType;
  switch (type) {
    case tcamEntryTypeIpDecapGroup:
    case tcamEntryTypeVrfSelection: return TcamEncoding::ip4;
    case tcamEntryTypeGreTunnel: return TcamEncoding::gre;
    case tcamEntryTypeIp6DecapGroup:
    case tcamEntryTypeIp6VxlanTunnel:
    case tcamEntryTypeIp6VrfSelection:
    case tcamEntryTypeSrv6Endpoint: return TcamEncoding::ip6;
    default: return TcamEncoding::none;
  }
}

ZEL_ENUM(TunnelTerminationVxlanTunnelType, U8, v6VxlanTunnel, v6VxlanHolloTunnel, v6VxlanTunnelNone)

// What follows the IPv6 header of a tunnelled packet.
class Ipv6AdditionalHeader {
  ZEL_VALUE(Ipv6AdditionalHeader, .hashable = false, .ordered = false)
  ZEL_MEMBER_ENUM(Item, U8, headerNone, headerUdp, headerVxlan)
  using enum Item;

  // To and from the chip's code. Whatever has no counterpart ends the process.
  static int hwValue(const Vorn::FapRevision& revision, Item item);
  static Item fromHwValue(const Vorn::FapRevision& revision, int hwValue);
};

class AradTcamKey {
  ZEL_VALUE(AradTcamKey, .ordered = false)
  ZEL_FIELD(ip6Prefix, Qenet::Ip6Prefix)

  constexpr explicit AradTcamKey(const Qenet::Ip6Prefix& ip6Prefix) : ip6Prefix_(ip6Prefix) {}
  Pilko::String stringValue() const { return "Not implemented"; }
};

class AradV4TcamKey {
  ZEL_VALUE(AradV4TcamKey)
  ZEL_FIELD(prefix, Qenet::Prefix)
  ZEL_FIELD(tunnelType, Tunnel::Decap::TunnelType)

  constexpr AradV4TcamKey(const Qenet::Prefix& prefix, Tunnel::Decap::TunnelType tunnelType)
      : prefix_(prefix), tunnelType_(tunnelType) {}
  Pilko::String stringValue() const { return "Not implemented"; }
};

struct AradTcamIndex : Zel::Integer<AradTcamIndex, U16> {
  using Integer::Integer;
  static constexpr U16 initial = 0xffff;

  static constexpr AradTcamIndex null() { return initial; }
  constexpr explicit operator bool() const { return value() != initial; }
};

class GreTcamHwEntryInfo {
  ZEL_VALUE(GreTcamHwEntryInfo, .hashable = false, .ordered = false)
  ZEL_FIELD(localTepIp, Qenet::IpAddr)
  ZEL_FIELD(remoteTepIp, Qenet::IpAddr)
  ZEL_FIELD(underlayVrfId, Oma::VrfId)

  constexpr GreTcamHwEntryInfo(Qenet::IpAddr localTepIp, Qenet::IpAddr remoteTepIp, Oma::VrfId underlayVrfId)
      : localTepIp_(localTepIp), remoteTepIp_(remoteTepIp), underlayVrfId_(underlayVrfId) {}
};

class Ip4TcamHwEntryInfo {
  ZEL_VALUE(Ip4TcamHwEntryInfo)
  ZEL_FIELD(label, U8)
  ZEL_FIELD(labelMask, U8)
  ZEL_FIELD(tos, Qenet::IpTos)
  ZEL_FIELD(tosMask, U8)
  ZEL_FIELD(ipProto, Qenet::IpProto)
  ZEL_FIELD(ipProtoMask, U8)
  ZEL_FIELD(tunnelType, Jericho2Ipv4TunnelType::Item)
  ZEL_FIELD(srcIp, Qenet::IpAddrWithFullMask)
  ZEL_FIELD(dstIp, Qenet::IpAddrWithFullMask)

  constexpr Ip4TcamHwEntryInfo(U8 label, Qenet::IpTos tos, Qenet::IpProto ipProto,
                               const Qenet::IpAddrWithFullMask& srcIp, const Qenet::IpAddrWithFullMask& dstIp)
      : label_(label), tos_(tos), ipProto_(ipProto), srcIp_(srcIp), dstIp_(dstIp) {}
};

class Ip6TcamHwEntryInfo {
  ZEL_VALUE(Ip6TcamHwEntryInfo, .hashable = false, .ordered = false)
  ZEL_FIELD(ip6Prefix, Qenet::Ip6Prefix)
  ZEL_FIELD(label, U8)
  ZEL_FIELD(labelMask, U8)
  ZEL_FIELD(tc, Qenet::IpTrafficClass)
  ZEL_FIELD(tcMask, U8)

  constexpr Ip6TcamHwEntryInfo(const Qenet::Ip6Prefix& ip6Prefix, U8 label, U8 labelMask,
                               Qenet::IpTrafficClass tc, U8 tcMask)
      : ip6Prefix_(ip6Prefix), label_(label), labelMask_(labelMask), tc_(tc), tcMask_(tcMask) {}
};

// A decoded entry. Only the information of its type's encoding is filled in.
class TcamHwShadowEntry {
  ZEL_VALUE(TcamHwShadowEntry, .hashable = false, .ordered = false)
  ZEL_FIELD(valid, bool)
  ZEL_FIELD(entryType, TcamEntryType)
  ZEL_FIELD(ip6Info, Ip6TcamHwEntryInfo)
  ZEL_FIELD(greInfo, GreTcamHwEntryInfo)
  ZEL_FIELD(ip4Info, Ip4TcamHwEntryInfo)

  constexpr TcamHwShadowEntry(bool valid, TcamEntryType entryType) : valid_(valid), entryType_(entryType) {}
};

// A decoded action.
class TcamActionInfo {
  ZEL_VALUE(TcamActionInfo, .hashable = false, .ordered = false)
  ZEL_FIELD(lifOffset, U32)
  ZEL_FIELD(vxlanTunnelType, TunnelTerminationVxlanTunnelType)

  constexpr TcamActionInfo(U32 lifOffset, TunnelTerminationVxlanTunnelType vxlanTunnelType)
      : lifOffset_(lifOffset), vxlanTunnelType_(vxlanTunnelType) {}
};

class Ip6VrfSelectionTcamHwEntryInfo {
  ZEL_VALUE(Ip6VrfSelectionTcamHwEntryInfo, .hashable = false)
  ZEL_FIELD(label, U8)
  ZEL_FIELD(labelMask, U8)
  ZEL_FIELD(tc, Qenet::IpTrafficClass)
  ZEL_FIELD(tcMask, U8)
  ZEL_FIELD(srcIp, Qenet::Ip6AddrWithMask)
  ZEL_FIELD(dstIp, Qenet::Ip6AddrWithMask)

  constexpr Ip6VrfSelectionTcamHwEntryInfo(U8 label, U8 labelMask, Qenet::IpTrafficClass tc, U8 tcMask,
                                           const Qenet::Ip6AddrWithMask& srcIp,
                                           const Qenet::Ip6AddrWithMask& dstIp)
      : label_(label), labelMask_(labelMask), tc_(tc), tcMask_(tcMask), srcIp_(srcIp), dstIp_(dstIp) {}
};

class Ip6VrfSelectionActionInfo {
  ZEL_VALUE(Ip6VrfSelectionActionInfo, .hashable = false, .ordered = false)
  ZEL_FIELD(teVrf, U16)
  ZEL_FIELD(lemVrf, U16)

  constexpr Ip6VrfSelectionActionInfo(U16 teVrf, U16 lemVrf) : teVrf_(teVrf), lemVrf_(lemVrf) {}
};

}  // namespace Hardware::VornTunnel
