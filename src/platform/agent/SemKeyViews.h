// The fields of each type of exact-match key. All lie within the bytes that the shadow keeps for the type. An
// IPv4 address is a number whose most significant byte is the first octet.
#pragma once

#include "platform/agent/Jericho2Ipv4TunnelType.h"
#include "platform/agent/SemKey.h"

namespace Hardware::Vorn {

// What the first generation's parser calls a tunnel. A key holds its low eight bits.
struct AradISemKeyTunnelType : Zel::Integer<AradISemKeyTunnelType, U32> {
  using Integer::Integer;
};

}  // namespace Hardware::Vorn

namespace Hardware::VornTunnel {

// A view is either an empty key of its type, or another key as it stands.
#define SEM_KEY_VIEW(View, type)                 \
  constexpr View() : SemKey(SemKeyType::type) {} \
  constexpr explicit View(const SemKey& other) : SemKey(other) {}

// Also the view of isemTunnelManaged, which alone has ipv4TunnelType.
struct ISemKeyTunnel : SemKey {
  SEM_KEY_VIEW(ISemKeyTunnel, isemTunnel)
  ZEL_BITS(ipv4Dip, U32, low, 0, 32)
  ZEL_BITS(ipv4TunnelType, Jericho2Ipv4TunnelType::Item, low, 32, 4)
  ZEL_BITS(tunnelType, U8, low, 42, 8)
};

// Also the view of isemTunnelEncodedManaged. The address is shifted, and a nibble stands above it.
struct ISemKeyTunnelEncoded : SemKey {
  SEM_KEY_VIEW(ISemKeyTunnelEncoded, isemTunnelEncoded)
  ZEL_BITS(encodedDip, U64, low, 0, 42)
  ZEL_BITS(tunnelType, U8, low, 42, 8)
};

struct ISemKeyInAc : SemKey {
  enum class TagFormat : U8 { untagged, outerTag, innerTag, doubleTagged };

  SEM_KEY_VIEW(ISemKeyInAc, isemInAc)
  ZEL_BITS(vlanDomain, U16, low, 0, 9)
  ZEL_BITS(tagFormat, TagFormat, low, 9, 2)
  ZEL_BITS(vid, U16, low, 11, 12)
  ZEL_BITS(innerVid, U16, low, 23, 12)
  ZEL_BITS(outerTpidIndex, U8, low, 35, 3)
  ZEL_BITS(innerTpidIndex, U8, low, 38, 3)
};

struct ISemKeyTunnelP2P : SemKey {
  SEM_KEY_VIEW(ISemKeyTunnelP2P, isemTunnelP2P)
  ZEL_BITS(ipv4Sip, U32, low, 0, 32)
  ZEL_BITS(ipv4Dip, U32, low, 32, 32)
  ZEL_BITS(ipv4TunnelType, Jericho2Ipv4TunnelType::Item, high, 0, 4)
  ZEL_BITS(vrf, U16, high, 4, 16)
};

// Also the view of isemMplsLabelManaged.
struct ISemKeyMplsLabel : SemKey {
  SEM_KEY_VIEW(ISemKeyMplsLabel, isemMplsLabel)
  ZEL_BITS(mplsBos, bool, low, 0, 1)
  ZEL_BITS(mplsLabel, U32, low, 1, 20)
};

struct ISemKeyPimBidir : SemKey {
  SEM_KEY_VIEW(ISemKeyPimBidir, isemPimBidir)
  ZEL_BITS(ipv4Group, U32, low, 0, 28)
  ZEL_BITS(vrf, U16, low, 28, 12)
};

struct ISemKeyVxlanVtep : SemKey {
  SEM_KEY_VIEW(ISemKeyVxlanVtep, isemVxlanVtep)
  ZEL_BITS(ipv4Sip, U32, low, 0, 32)
};

// Also the view of isemVxlanVni2Vrf, which has no core.
struct ISemKeyVxlanVni : SemKey {
  SEM_KEY_VIEW(ISemKeyVxlanVni, isemVxlanVni)
  ZEL_BITS(vni, U32, low, 0, 32)
  ZEL_BITS(core, U8, low, 32, 2)
};

struct ISemKeyInnerEth : SemKey {
  SEM_KEY_VIEW(ISemKeyInnerEth, isemInnerEth)
  ZEL_BITS(vlanDomain, U16, low, 0, 9)

  // Nine bits fit the field of every revision.
  constexpr U16 vlanDomainHwValue(const Vorn::FapRevision&) const { return vlanDomain(); }
};

// The upper 80 bits of a VTEP's address, as 64 and 16.
struct ISemKeyVxlanVtep6Msb : SemKey {
  SEM_KEY_VIEW(ISemKeyVxlanVtep6Msb, isemVxlanVtep6Msb)
  ZEL_BITS(ipv6Low, U64, low, 0, 64)
  ZEL_BITS(ipv6High, U16, high, 0, 16)
};

struct ISemKeyVxlanVtep6Lsb : SemKey {
  SEM_KEY_VIEW(ISemKeyVxlanVtep6Lsb, isemVxlanVtep6Lsb)
  ZEL_BITS(ipv6, U64, low, 0, 48)
  ZEL_BITS(ipv6AddressMsbsId, U16, low, 48, 16)
  ZEL_BITS(ipv6MpTunnelIdx, U32, high, 0, 20)
};

struct ISemKeyVxlanMcastSgi : SemKey {
  SEM_KEY_VIEW(ISemKeyVxlanMcastSgi, isemVxlanMcastSgi)
  ZEL_BITS(ipv4Sip, U32, low, 0, 32)
  ZEL_BITS(ipv4Dip, U32, low, 32, 32)
  ZEL_BITS(vidOuterVlan, U16, high, 0, 12)
};

struct ISemKeyInnerEthVlan : SemKey {
  SEM_KEY_VIEW(ISemKeyInnerEthVlan, isemInnerEthVlan)
  ZEL_BITS(vid, U16, low, 0, 12)
  ZEL_BITS(globInLif, U32, low, 12, 22)
};

// Also the view of isemVxlanUdpEsp.
struct ISemKeyIpsecTunnelId : SemKey {
  SEM_KEY_VIEW(ISemKeyIpsecTunnelId, isemIpsecTunnelId)
  ZEL_BITS(svtagTxsci, U16, low, 0, 10)
};

struct ISemKeyVplsGlobInLifVid : SemKey {
  SEM_KEY_VIEW(ISemKeyVplsGlobInLifVid, isemVplsGlobInLifVid)
  ZEL_BITS(globInLif, U32, low, 0, 22)
  ZEL_BITS(vid, U16, low, 22, 12)
};

struct ISemKeyUsidEm16 : SemKey {
  SEM_KEY_VIEW(ISemKeyUsidEm16, isemUsidEm16)
  ZEL_BITS(ipv6MpTunnelIdx, U32, low, 0, 20)
  ZEL_BITS(ipv6Address16, U16, low, 20, 16)
};

struct ESemKeyVsiVd : SemKey {
  SEM_KEY_VIEW(ESemKeyVsiVd, esemVsiVd)
  ZEL_BITS(cVid, U16, low, 0, 12)
  ZEL_BITS(vsi, U16, low, 12, 16)
  ZEL_BITS(vlanDomain, U16, low, 28, 9)
};

struct ESemKeyCvidVdFodo : SemKey {
  SEM_KEY_VIEW(ESemKeyCvidVdFodo, esemCvidVdFodo)
  ZEL_BITS(cVid, U16, low, 0, 12)
  ZEL_BITS(fodo, U32, low, 12, 18)
  ZEL_BITS(vlanDomain, U16, low, 30, 9)
};

struct ESemKeyGlobInLifVd : SemKey {
  SEM_KEY_VIEW(ESemKeyGlobInLifVd, esemGlobInLifVd)
  ZEL_BITS(globInLif, U32, low, 0, 16)
  ZEL_BITS(vlanDomain, U16, low, 16, 9)
};

struct ESemKeyLocalOutlif : SemKey {
  SEM_KEY_VIEW(ESemKeyLocalOutlif, esemLocalOutlif)
  ZEL_BITS(localOutlif, U32, low, 0, 20)
};

#undef SEM_KEY_VIEW

}  // namespace Hardware::VornTunnel
