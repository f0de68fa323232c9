// A request that adds or deletes one ingress exact-match entry. On the first generation it is a register with
// one variant. On the second the variant selects the key's format and the table that holds it; `entryType`,
// `appId` and `vmv` tell the chip that format. `key`, `payload` and `entry` span the named fields within
// them, and `entry` also spans `vmv`.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class IsemMgmtReq : public Accessors::Table<IsemMgmtReq, /*bytes=*/24> {
  VORN_ACCESSOR(IsemMgmtReq)
  VORN_RECOGNISER(IsemMgmtReq)

  // The second generation's key formats.
  enum Variant : U8 {
    // In the first table.
    oneTagKey = 0,
    untaggedKey = 11,
    twoTagKey = 14,

    // In the second table, and through `inThirdTable` in the third.
    mplsKey = 1,
    ipv4TunnelKey = 3,
    vniKey = 5,
    ipv4SourceKey = 7,
    domainKey = 9,
    ipv4PointToPointKey = 12,
    ipv6MsbsKey = 15,
    ipv6LsbsKey = 17,
    vlanIpv4Key = 19,
    vlanLifKey = 21,
    tunnelIdKey = 23,
    vniToVrfKey = 25,
    ipv6Address16Key = 27,
    pimBidirKey = 29,
  };
  static constexpr U8 inThirdTable(U8 inSecondTable) { return inSecondTable + 1; }

  // First generation.
  VORN_FIELD(isemAgeStatus, IsemAgeStatus, U8)
  VORN_FIELD(isemKey, IsemKey, U64)
  VORN_FIELD(isemKeyInAcInnerOrOuter, IsemKeyInAcInnerOrOuter, U8)
  VORN_FIELD(isemKeyInAcInnerTpidHwIndex, IsemKeyInAcInnerTpidHwIndex, U8)
  VORN_FIELD(isemKeyInAcInnerVid, IsemKeyInAcInnerVid, U16)
  VORN_FIELD(isemKeyInAcOuterTpidHwIndex, IsemKeyInAcOuterTpidHwIndex, U8)
  VORN_FIELD(isemKeyInAcVd, IsemKeyInAcVd, U16)
  VORN_FIELD(isemKeyInAcVid, IsemKeyInAcVid, U16)
  VORN_FIELD(isemKeyTcamSharingVd, IsemKeyTcamSharingVd, U16)
  VORN_FIELD(isemKeyTcamSharingVid, IsemKeyTcamSharingVid, U16)
  VORN_FIELD(isemKeyTunnelType, IsemKeyTunnelType, U8)
  VORN_FIELD(isemPayload, IsemPayload, U32)
  VORN_FIELD(isemRefreshedByDsp, IsemRefreshedByDsp, U8)
  VORN_FIELD(isemReservedLow, IsemReservedLow, U8)
  VORN_FIELD(isemSelf, IsemSelf, U8)
  VORN_FIELD(isemStamp, IsemStamp, U8)
  VORN_FIELD(isemType, IsemType, U8)

  // Second generation.
  VORN_FIELD(address, Address, U32)
  VORN_READ_ONLY_FIELD(appId, AppId, U8)
  VORN_FIELD(command, Command, U16)
  VORN_FIELD(cVid, CVid, U16)
  VORN_FIELD(entry, Entry, Raw256)
  VORN_READ_ONLY_FIELD(entryType, EntryType, U8)
  VORN_FIELD(fodoPdResultType, FodoPdResultType, U8)
  VORN_FIELD(fodoVrf, FodoVrf, U32)
  VORN_FIELD(found, Found, U8)
  VORN_FIELD(globInLif, GlobInLif, U32)
  VORN_FIELD(hits, Hits, U8)
  VORN_FIELD(inLif, InLif, U32)
  VORN_FIELD(ipv6, Ipv6, Raw128)
  VORN_FIELD(ipv4Dip, Ipv4Dip, U32)
  VORN_FIELD(ipv4Group, Ipv4Group, U32)
  VORN_FIELD(ipv4Sip, Ipv4Sip, U32)
  VORN_FIELD(ipv4TunnelType, Ipv4TunnelType, U8)
  VORN_FIELD(ipv6Address16, Ipv6Address16, U16)
  VORN_FIELD(ipv6AddressMsbsId, Ipv6AddressMsbsId, U16)
  VORN_FIELD(ipv6MpTunnelIdx, Ipv6MpTunnelIdx, U32)
  VORN_FIELD(key, Key, Raw128)
  VORN_FIELD(mplsBos, MplsBos, U8)
  VORN_FIELD(mplsLabel, MplsLabel, U32)
  VORN_FIELD(nextLayerNetworkDomain, NextLayerNetworkDomain, U16)
  VORN_FIELD(payload, Payload, U32)
  VORN_FIELD(prefixNum, PrefixNum, U8)
  VORN_FIELD(rpaid, Rpaid, U8)
  VORN_FIELD(svtagTxsci, SvtagTxsci, U16)
  VORN_FIELD(sweepBit, SweepBit, U8)
  VORN_FIELD(sVid, SVid, U16)
  VORN_READ_ONLY_FIELD(tid, Tid, U8)
  VORN_FIELD(tpidIndexInnerVlan, TpidIndexInnerVlan, U8)
  VORN_FIELD(tpidIndexOuterVlan, TpidIndexOuterVlan, U8)
  VORN_FIELD(vid, Vid, U16)
  VORN_FIELD(vidOuterVlan, VidOuterVlan, U16)
  VORN_FIELD(vlanDomain, VlanDomain, U16)
  VORN_READ_ONLY_FIELD(vmv, Vmv, U8)
  VORN_FIELD(vni, Vni, U32)
  VORN_FIELD(vrf, Vrf, U16)
  VORN_FIELD(wayIndex, WayIndex, U8)
  VORN_FIELD(zeroPadding, ZeroPadding, U16)
};

}  // namespace Hardware
