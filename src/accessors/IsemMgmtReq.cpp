#include "accessors/IsemMgmtReq.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// On the second generation a VLAN or network domain has 9 or 11 bits, and an entry has 137 or 136.
constexpr Chips domain9{bcm88690B0, bcm88850A0, bcm88859A2};
constexpr Chips domain11{bcm88800A0, bcm88480A0, bcm88480B0};
constexpr Chips entry137{bcm88690B0, bcm88800A0, bcm88850A0, bcm88859A2};
constexpr Chips entry136{bcm88480A0, bcm88480B0};

using Request = IsemMgmtReq;

constexpr Variants inBothTables(Request::Variant format) {
  return variant(format, Request::inThirdTable(format));
}

constexpr Variants oneTagKey = variant(Request::oneTagKey);
constexpr Variants untaggedKey = variant(Request::untaggedKey);
constexpr Variants twoTagKey = variant(Request::twoTagKey);
constexpr Variants mplsKey = inBothTables(Request::mplsKey);
constexpr Variants ipv4TunnelKey = inBothTables(Request::ipv4TunnelKey);
constexpr Variants vniKey = inBothTables(Request::vniKey);
constexpr Variants ipv4SourceKey = inBothTables(Request::ipv4SourceKey);
constexpr Variants domainKey = inBothTables(Request::domainKey);
constexpr Variants ipv4PointToPointKey = inBothTables(Request::ipv4PointToPointKey);
constexpr Variants ipv6MsbsKey = inBothTables(Request::ipv6MsbsKey);
constexpr Variants ipv6LsbsKey = inBothTables(Request::ipv6LsbsKey);
constexpr Variants vlanIpv4Key = inBothTables(Request::vlanIpv4Key);
constexpr Variants vlanLifKey = inBothTables(Request::vlanLifKey);
constexpr Variants tunnelIdKey = inBothTables(Request::tunnelIdKey);
constexpr Variants vniToVrfKey = inBothTables(Request::vniToVrfKey);
constexpr Variants ipv6Address16Key = inBothTables(Request::ipv6Address16Key);
constexpr Variants pimBidirKey = inBothTables(Request::pimBidirKey);

constexpr Variants firstTable = oneTagKey | untaggedKey | twoTagKey;
constexpr Variants secondTable = variant(1, 3, 5, 7, 9, 12, 15, 17, 19, 21, 23, 25, 27, 29);
constexpr Variants thirdTable = variant(2, 4, 6, 8, 10, 13, 16, 18, 20, 22, 24, 26, 28, 30);

// The keys of the second and third tables, by the size of entry that they need and by what they resolve to.
constexpr Variants shortKeysToLif =
    mplsKey | vniKey | ipv4SourceKey | domainKey | vlanLifKey | tunnelIdKey | ipv6Address16Key;
constexpr Variants shortKeys = shortKeysToLif | vniToVrfKey | pimBidirKey;
constexpr Variants longKeysToLif = ipv4TunnelKey | ipv4PointToPointKey | ipv6LsbsKey | vlanIpv4Key;
constexpr Variants longKeys = longKeysToLif | ipv6MsbsKey;
constexpr Variants allKeys = firstTable | shortKeys | longKeys;

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    // The first generation's register. The in-AC and TCAM-sharing fields are two readings of its key, and
    // `isemReservedLow` spans the three status fields.
    {firstGeneration,
     variant(0),
     {{isemType, 0, 3},
      {isemStamp, 3, 8},
      {isemKey, 11, 50},
      {isemKeyInAcVd, 11, 9},
      {isemKeyInAcInnerOrOuter, 20, 2},
      {isemKeyInAcVid, 22, 12},
      {isemKeyInAcInnerVid, 34, 12},
      {isemKeyInAcOuterTpidHwIndex, 46, 2},
      {isemKeyInAcInnerTpidHwIndex, 48, 2},
      {isemKeyTcamSharingVd, 11, 9},
      {isemKeyTcamSharingVid, 20, 12},
      {isemKeyTunnelType, 55, 6}}},
    {{bcm88375A0, bcm88375B0, bcm88680A0},
     variant(0),
     {{isemPayload, 61, 17},
      {isemReservedLow, 78, 5},
      {isemAgeStatus, 78, 3},
      {isemSelf, 81, 1},
      {isemRefreshedByDsp, 82, 1}}},
    {{bcm88470A0, bcm88470B0},
     variant(0),
     {{isemPayload, 61, 16},
      {isemReservedLow, 77, 5},
      {isemAgeStatus, 77, 3},
      {isemSelf, 80, 1},
      {isemRefreshedByDsp, 81, 1}}},

    // The frame of a second-generation request.
    {entry137, allKeys, {{command, 0, 9}, {entry, 9, 137}}},
    {entry136, allKeys, {{command, 0, 9}, {entry, 9, 136}}},
    {{bcm88690B0, bcm88800A0},
     firstTable,
     {{wayIndex, 146, 5},
      {prefixNum, 151, 2},
      {address, 153, 17},
      {tid, 173, 6},
      {hits, 179, 4},
      {found, 183, 1}}},
    {{bcm88850A0, bcm88859A2},
     firstTable,
     {{wayIndex, 146, 3},
      {prefixNum, 149, 2},
      {address, 151, 17},
      {tid, 171, 6},
      {hits, 177, 4},
      {found, 181, 1}}},
    {entry136,
     firstTable,
     {{wayIndex, 145, 5},
      {prefixNum, 150, 2},
      {address, 152, 16},
      {tid, 171, 6},
      {hits, 177, 4},
      {found, 181, 1}}},
    {entry137,
     secondTable | thirdTable,
     {{wayIndex, 146, 4},
      {prefixNum, 150, 2},
      {address, 152, 17},
      {tid, 172, 6},
      {hits, 178, 4},
      {found, 182, 1}}},
    {entry136,
     secondTable | thirdTable,
     {{wayIndex, 145, 4},
      {prefixNum, 149, 2},
      {address, 151, 16},
      {tid, 170, 6},
      {hits, 176, 4},
      {found, 180, 1}}},

    // The discriminators keep this order: `entryType`, `appId`, `vmv`.
    {{bcm88690B0, bcm88800A0}, firstTable, {{entryType, 170, 3, Fixed{1}}}},
    {{bcm88850A0, bcm88859A2, bcm88480A0, bcm88480B0}, firstTable, {{entryType, 168, 3, Fixed{1}}}},
    {entry137, shortKeys, {{entryType, 169, 3, Fixed{1}}}},
    {entry136, shortKeys, {{entryType, 167, 3, Fixed{1}}}},
    {entry137, longKeys, {{entryType, 169, 3, Fixed{0}}}},
    {entry136, longKeys, {{entryType, 167, 3, Fixed{0}}}},

    // The application that a key format belongs to.
    {{bcm88690B0, bcm88800A0}, oneTagKey, {{appId, 173, 6, Fixed{1}}}},
    {{bcm88850A0, bcm88859A2, bcm88480A0, bcm88480B0}, oneTagKey, {{appId, 171, 6, Fixed{1}}}},
    {entry137, mplsKey, {{appId, 172, 6, Fixed{27}}}},
    {entry136, mplsKey, {{appId, 170, 6, Fixed{27}}}},
    {entry137, ipv4TunnelKey, {{appId, 172, 6, Fixed{7}}}},
    {entry136, ipv4TunnelKey, {{appId, 170, 6, Fixed{7}}}},
    {entry137, vniKey, {{appId, 172, 6, Fixed{10}}}},
    {entry136, vniKey, {{appId, 170, 6, Fixed{10}}}},
    {entry137, ipv4SourceKey, {{appId, 172, 6, Fixed{61}}}},
    {entry136, ipv4SourceKey, {{appId, 170, 6, Fixed{61}}}},
    {entry137, domainKey, {{appId, 172, 6, Fixed{20}}}},
    {entry136, domainKey, {{appId, 170, 6, Fixed{20}}}},
    {{bcm88690B0, bcm88800A0}, untaggedKey, {{appId, 173, 6, Fixed{19}}}},
    {{bcm88850A0, bcm88859A2, bcm88480A0, bcm88480B0}, untaggedKey, {{appId, 171, 6, Fixed{19}}}},
    {entry137, ipv4PointToPointKey, {{appId, 172, 4, Fixed{8}}}},
    {entry136, ipv4PointToPointKey, {{appId, 170, 4, Fixed{8}}}},
    {{bcm88690B0, bcm88800A0}, twoTagKey, {{appId, 173, 6, Fixed{3}}}},
    {{bcm88850A0, bcm88859A2, bcm88480A0, bcm88480B0}, twoTagKey, {{appId, 171, 6, Fixed{3}}}},
    {entry137, ipv6MsbsKey, {{appId, 172, 6, Fixed{17}}}},
    {entry136, ipv6MsbsKey, {{appId, 170, 6, Fixed{17}}}},
    {entry137, ipv6LsbsKey, {{appId, 172, 4, Fixed{15}}}},
    {entry136, ipv6LsbsKey, {{appId, 170, 4, Fixed{15}}}},
    {entry137, vlanIpv4Key, {{appId, 172, 6, Fixed{62}}}},
    {entry136, vlanIpv4Key, {{appId, 170, 6, Fixed{62}}}},
    {entry137, vlanLifKey, {{appId, 172, 6, Fixed{25}}}},
    {entry136, vlanLifKey, {{appId, 170, 6, Fixed{25}}}},
    {entry137, tunnelIdKey, {{appId, 172, 6, Fixed{4}}}},
    {entry136, tunnelIdKey, {{appId, 170, 6, Fixed{4}}}},
    {entry137, vniToVrfKey, {{appId, 172, 6, Fixed{12}}}},
    {entry136, vniToVrfKey, {{appId, 170, 6, Fixed{12}}}},
    {entry137, ipv6Address16Key, {{appId, 172, 6, Fixed{58}}}},
    {entry136, ipv6Address16Key, {{appId, 170, 6, Fixed{58}}}},
    {entry137, pimBidirKey, {{appId, 172, 6, Fixed{53}}}},
    {entry136, pimBidirKey, {{appId, 170, 6, Fixed{53}}}},

    // The keys.
    {domain9, oneTagKey, {{key, 9, 24}, {vlanDomain, 9, 9}, {sVid, 18, 12}, {tpidIndexOuterVlan, 30, 3}}},
    {domain11, oneTagKey, {{key, 9, 26}, {vlanDomain, 9, 11}, {sVid, 20, 12}, {tpidIndexOuterVlan, 32, 3}}},
    {secondGeneration, mplsKey, {{key, 9, 21}, {mplsLabel, 9, 20}, {mplsBos, 29, 1}}},
    {secondGeneration,
     ipv4TunnelKey,
     {{key, 9, 60}, {ipv4TunnelType, 9, 4}, {ipv4Dip, 13, 32}, {vrf, 45, 16}, {zeroPadding, 61, 8}}},
    {domain9, vniKey | vniToVrfKey, {{key, 9, 33}, {vni, 9, 24}, {nextLayerNetworkDomain, 33, 9}}},
    {domain11, vniKey | vniToVrfKey, {{key, 9, 35}, {vni, 9, 24}, {nextLayerNetworkDomain, 33, 11}}},
    {secondGeneration, ipv4SourceKey, {{key, 9, 32}, {ipv4Sip, 9, 32}}},
    {domain9, domainKey, {{key, 9, 20}, {vlanDomain, 9, 9}, {zeroPadding, 18, 11}}},
    {domain11, domainKey, {{key, 9, 22}, {vlanDomain, 9, 11}, {zeroPadding, 20, 11}}},
    {domain9, untaggedKey, {{key, 9, 20}, {zeroPadding, 9, 11}, {vlanDomain, 20, 9}}},
    {domain11, untaggedKey, {{key, 9, 22}, {zeroPadding, 9, 11}, {vlanDomain, 20, 11}}},
    {secondGeneration,
     ipv4PointToPointKey,
     {{key, 9, 84}, {ipv4TunnelType, 9, 4}, {ipv4Dip, 13, 32}, {ipv4Sip, 45, 32}, {vrf, 77, 16}}},
    {domain9,
     twoTagKey,
     {{key, 9, 39},
      {vlanDomain, 9, 9},
      {sVid, 18, 12},
      {cVid, 30, 12},
      {tpidIndexOuterVlan, 42, 3},
      {tpidIndexInnerVlan, 45, 3}}},
    {domain11,
     twoTagKey,
     {{key, 9, 41},
      {vlanDomain, 9, 11},
      {sVid, 20, 12},
      {cVid, 32, 12},
      {tpidIndexOuterVlan, 44, 3},
      {tpidIndexInnerVlan, 47, 3}}},
    {secondGeneration, ipv6MsbsKey, {{key, 9, 80}, {ipv6, 9, 80}}},
    {secondGeneration,
     ipv6LsbsKey,
     {{key, 9, 84}, {ipv6MpTunnelIdx, 9, 20}, {ipv6, 29, 48}, {ipv6AddressMsbsId, 77, 16}}},
    {secondGeneration,
     vlanIpv4Key,
     {{key, 9, 76}, {vidOuterVlan, 9, 12}, {ipv4Dip, 21, 32}, {ipv4Sip, 53, 32}}},
    {secondGeneration, vlanLifKey, {{key, 9, 34}, {vid, 9, 12}, {globInLif, 21, 22}}},
    {secondGeneration, tunnelIdKey, {{key, 9, 24}, {zeroPadding, 9, 14}, {svtagTxsci, 23, 10}}},
    {secondGeneration, ipv6Address16Key, {{key, 9, 36}, {ipv6MpTunnelIdx, 9, 20}, {ipv6Address16, 29, 16}}},
    {secondGeneration, pimBidirKey, {{key, 9, 44}, {ipv4Group, 9, 28}, {vrf, 37, 16}}},

    // The results.
    {entry137, oneTagKey, {{payload, 63, 21}, {sweepBit, 63, 1}, {inLif, 64, 20}}},
    {entry136, oneTagKey, {{payload, 62, 21}, {sweepBit, 62, 1}, {inLif, 63, 20}}},
    {entry137, untaggedKey | twoTagKey | shortKeysToLif, {{payload, 64, 20}, {inLif, 64, 20}}},
    {entry136, untaggedKey | twoTagKey | shortKeysToLif, {{payload, 63, 20}, {inLif, 63, 20}}},
    {entry137, vniToVrfKey, {{payload, 63, 21}, {fodoVrf, 63, 18}, {fodoPdResultType, 81, 3}}},
    {entry136, vniToVrfKey, {{payload, 62, 21}, {fodoVrf, 62, 18}, {fodoPdResultType, 80, 3}}},
    {entry137, pimBidirKey, {{payload, 76, 8}, {rpaid, 76, 8}}},
    {entry136, pimBidirKey, {{payload, 75, 8}, {rpaid, 75, 8}}},
    {entry137, longKeysToLif, {{payload, 124, 20}, {inLif, 124, 20}}},
    {entry136, longKeysToLif, {{payload, 123, 20}, {inLif, 123, 20}}},
    {entry137, ipv6MsbsKey, {{payload, 128, 16}, {ipv6AddressMsbsId, 128, 16}}},
    {entry136, ipv6MsbsKey, {{payload, 127, 16}, {ipv6AddressMsbsId, 127, 16}}},
    {entry137, firstTable, {{vmv, 84, 2, Fixed{1}}}},
    {entry136, firstTable, {{vmv, 83, 2, Fixed{1}}}},
    {entry137, shortKeys, {{vmv, 84, 2, Fixed{2}}}},
    {entry136, shortKeys, {{vmv, 83, 2, Fixed{2}}}},
    {entry137, longKeys, {{vmv, 144, 2, Fixed{3}}}},
    {entry136, longKeys, {{vmv, 143, 2, Fixed{3}}}},
};

constexpr Size sizes[] = {
    {.chips = firstGeneration, .entries = 1, .width = 3},
    {.chips = secondGeneration, .entries = 1024, .width = 6},
};

constexpr U32 registerBase = 0x1000000;

constexpr Address addresses[] = {
    {.chips = {bcm88375A0, bcm88375B0},
     .base = registerBase,
     .cores = {{.accType = 0, .dstBlk = 60}, {.accType = 0, .dstBlk = 61}}},
    {.chips = {bcm88470A0, bcm88470B0}, .base = registerBase, .cores = {{.accType = 0, .dstBlk = 64}}},
    {.chips = bcm88680A0,
     .base = registerBase,
     .cores = {{.accType = 0, .dstBlk = 64}, {.accType = 0, .dstBlk = 65}}},

    {.chips = bcm88690B0, .variants = firstTable, .base = 0x5000, .cores = {{.accType = 2, .dstBlk = 5}}},
    {.chips = bcm88690B0, .variants = secondTable, .base = 0x11000, .cores = {{.accType = 2, .dstBlk = 5}}},
    {.chips = bcm88690B0, .variants = thirdTable, .base = 0x17000, .cores = {{.accType = 2, .dstBlk = 5}}},

    {.chips = bcm88800A0, .variants = firstTable, .base = 0x4000, .cores = {{.accType = 0, .dstBlk = 12}}},
    {.chips = bcm88800A0, .variants = secondTable, .base = 0x9000, .cores = {{.accType = 0, .dstBlk = 12}}},
    {.chips = bcm88800A0, .variants = thirdTable, .base = 0x14000, .cores = {{.accType = 0, .dstBlk = 12}}},

    {.chips = {bcm88850A0, bcm88859A2},
     .variants = firstTable,
     .base = 0x4000,
     .cores = {{.accType = 24, .dstBlk = 36}}},
    {.chips = {bcm88850A0, bcm88859A2},
     .variants = secondTable,
     .base = 0x9000,
     .cores = {{.accType = 24, .dstBlk = 36}}},
    {.chips = {bcm88850A0, bcm88859A2},
     .variants = thirdTable,
     .base = 0x14000,
     .cores = {{.accType = 24, .dstBlk = 36}}},

    {.chips = {bcm88480A0, bcm88480B0},
     .variants = firstTable,
     .base = 0x4000,
     .cores = {{.accType = 8, .dstBlk = 20}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = secondTable,
     .base = 0x9000,
     .cores = {{.accType = 8, .dstBlk = 20}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = thirdTable,
     .base = 0x14000,
     .cores = {{.accType = 8, .dstBlk = 20}}},
};

}  // namespace Accessors

VORN_SCHEMA(IsemMgmtReq, formats, sizes, addresses)

}  // namespace Hardware
