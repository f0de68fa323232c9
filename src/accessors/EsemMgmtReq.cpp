/*
 * Describes the egress exact-match request for both chip generations, bit by bit. A layout is the
 * sum of all rows in `formats` that match the chip and the variant: on the second generation a
 * frame, a key, a result and the fixed discriminators. The sets of chips and variants below exist
 * so that one row can serve all that agree on a position. A new chip or variant must therefore be
 * placed in each set whose rows fit it, and needs a size and an address as well.
 */
#include "accessors/EsemMgmtReq.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// These chips have one table, so only variant 0 has a layout. The BCM88680 has two, and there the
// variant picks both the field names, `esem0` or `esem1`, and the register's address.
constexpr Chips oneEsem{bcm88375A0, bcm88375B0, bcm88470A0, bcm88470B0};

// The second generation, by where the result lies: its fields start one bit lower where the result type has
// a seventh bit, and where the entry is one bit shorter.
constexpr Chips plain{bcm88690B0, bcm88800A0};
// `resultType` takes bits 138 to 144 here and 139 to 144 on the `plain` chips. `vmv` stays at 145,
// so the extra bit is won by moving the result fields down: `statObjectId` of a full AC starts at
// 58, not 59.
constexpr Chips wideType{bcm88850A0, bcm88859A2};
// The entry has 136 bits instead of 137, so `vmv` lies at 144 and `wayIndex` follows at 145.
// `address` is also one bit narrower, 16 instead of 17, so the fields after it lie two bits lower:
// `tid` at 170 instead of 172, `found` at 180 instead of 182.
constexpr Chips shortEntry{bcm88480A0, bcm88480B0};

// A VLAN domain has 9 bits on the BCM88690 and 11 on these.
constexpr Chips domain11 = bcm88800A0 | wideType | shortEntry;

// The key is `fodo` and 6 bits of padding, 24 in all. The result type is 11, as for `vlanAc`, so
// `appId` tells the two apart: 4 here, 2 there.
constexpr Variants forwardingDomainAc = variant(EsemMgmtReq::forwardingDomainAc);
// The key is `cVid`, `vlanDomain` and `fodo`: 12 + 9 + 18 bits and one of padding make 40 on the
// BCM88690, while 12 + 11 + 18 make 41 on the others with no padding. The two VIDs fill the 24
// bits that hold `encapDestination` in `forwardingDomainAc`.
constexpr Variants vlanAc = variant(EsemMgmtReq::vlanAc);
// The payload is two 16-bit sizes and the result type: 38 bits, or 39 where the type has a
// seventh.
constexpr Variants tcpMss = variant(EsemMgmtReq::tcpMss);
// Keyed by VLAN domain and `globInLif`, 31 or 33 bits. The result lies much lower than in the long
// entries, and `vmv` is two bits wide: on the `plain` chips `dualHoming` starts at 58 and `vmv`
// ends at 85.
constexpr Variants dualHomed = variant(EsemMgmtReq::dualHomed);
// Only `resultType` differs from `vlanAc`, 47 instead of 11, so a reader of an entry must look
// there to tell them apart.
constexpr Variants secondVlanAc = variant(EsemMgmtReq::secondVlanAc);
// Makes room for both a VID and a 24-bit `fwdDomainNwkName` by narrowing other fields:
// `statObjectId` has 15 bits, at most 32767, where a full AC has 17, and there is no second VID.
// `remarkProfile` exists only on the BCM88690, as a single bit.
constexpr Variants reducedAc = variant(EsemMgmtReq::reducedAc);
// Has a frame of its own: `wayIndex` has 3 bits instead of 4, so everything after it lies one bit
// lower. `appId` is 6 bits wide here, and its value 8 would not fit in the 3 bits that the other
// variants give it.
constexpr Variants outLifEncap = variant(EsemMgmtReq::outLifEncap);

// These four share the key, `entryType` 0 and `appId` 2, and differ in `resultType`: 11, 53, 47
// and 33.
constexpr Variants vlanKeyed = vlanAc | tcpMss | secondVlanAc | reducedAc;
// These share every result field from `statObjectId` to `actionProfile`; only the 24 bits after
// those depend on the variant.
constexpr Variants fullAcs = forwardingDomainAc | vlanAc | secondVlanAc;
// The variants with `entryType` 0, whose `vmv` is the last bit of the entry. `dualHomed` uses the
// same frame but a shorter result, so the frame rows add it by name.
constexpr Variants longEntries = forwardingDomainAc | vlanKeyed;

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    // The first generation's register has one layout under three sets of names. Its reserved field spans the
    // three status fields.
    {oneEsem,
     variant(0),
     {{esemType, 0, 3},
      {esemKey, 11, 40},
      {esemKeyCvid, 11, 12},
      {esemKeyVsi, 23, 16},
      {esemKeyVd, 39, 9},
      {esemKeyDbId, 48, 1},
      {esemPayload, 51, 17}}},
    {bcm88680A0,
     variant(0, 1),
     {{esemType, 0, 3},
      {esemKey, 11, 40},
      {esemKeyCvid, 11, 12},
      {esemKeyVsi, 23, 16},
      {esemKeyVd, 39, 9},
      {esemKeyDbId, 48, 1},
      {esemPayload, 51, 17}}},
    {oneEsem,
     variant(0),
     {{esemStamp, 3, 8},
      {esemReservedLow, 68, 5},
      {esemAgeStatus, 68, 3},
      {esemSelf, 71, 1},
      {esemRefreshedByDsp, 72, 1}}},
    {bcm88680A0,
     variant(0),
     {{esem0Type, 0, 3},
      {esem0Stamp, 3, 8},
      {esem0Key, 11, 40},
      {esem0Payload, 51, 17},
      {esem0ReservedLow, 68, 5},
      {esem0AgeStatus, 68, 3},
      {esem0Self, 71, 1},
      {esem0RefreshedByDsp, 72, 1}}},
    {bcm88680A0,
     variant(1),
     {{esem1Type, 0, 3},
      {esem1Stamp, 3, 8},
      {esem1Key, 11, 40},
      {esem1Payload, 51, 17},
      {esem1ReservedLow, 68, 5},
      {esem1AgeStatus, 68, 3},
      {esem1Self, 71, 1},
      {esem1RefreshedByDsp, 72, 1}}},

    // The frame of a second-generation request.
    {plain | wideType,
     longEntries | dualHomed,
     {{command, 0, 9},
      {entry, 9, 137},
      {wayIndex, 146, 4},
      {prefixNum, 150, 2},
      {address, 152, 17},
      {tid, 172, 6},
      {hits, 178, 4},
      {found, 182, 1}}},
    {shortEntry,
     longEntries | dualHomed,
     {{command, 0, 9},
      {entry, 9, 136},
      {wayIndex, 145, 4},
      {prefixNum, 149, 2},
      {address, 151, 16},
      {tid, 170, 6},
      {hits, 176, 4},
      {found, 180, 1}}},
    {wideType,
     outLifEncap,
     {{command, 0, 9},
      {entry, 9, 137},
      {wayIndex, 146, 3},
      {prefixNum, 149, 2},
      {address, 151, 17},
      {tid, 171, 6},
      {hits, 177, 4},
      {found, 181, 1}}},

    // The keys.
    {secondGeneration, forwardingDomainAc, {{key, 9, 24}, {fodo, 9, 18}, {zeroPadding, 27, 6}}},
    {bcm88690B0,
     vlanKeyed,
     {{key, 9, 40}, {cVid, 9, 12}, {vlanDomain, 21, 9}, {fodo, 30, 18}, {zeroPadding, 48, 1}}},
    {domain11, vlanKeyed, {{key, 9, 41}, {cVid, 9, 12}, {vlanDomain, 21, 11}, {fodo, 32, 18}}},
    {bcm88690B0, dualHomed, {{key, 9, 31}, {vlanDomain, 9, 9}, {globInLif, 18, 22}}},
    {domain11, dualHomed, {{key, 9, 33}, {vlanDomain, 9, 11}, {globInLif, 20, 22}}},
    {wideType, outLifEncap, {{key, 9, 24}, {esemLocalOutLif, 9, 20}, {zeroPadding, 29, 4}}},

    // The results.
    {plain, fullAcs, {{payload, 59, 86}}},
    {wideType, fullAcs, {{payload, 58, 87}}},
    {shortEntry, fullAcs, {{payload, 58, 86}}},
    {plain, tcpMss, {{payload, 107, 38}}},
    {wideType, tcpMss, {{payload, 106, 39}}},
    {shortEntry, tcpMss, {{payload, 106, 38}}},
    {plain, dualHomed, {{payload, 58, 26}}},
    {wideType, dualHomed, {{payload, 57, 27}}},
    {shortEntry, dualHomed, {{payload, 57, 26}}},
    {{bcm88690B0, bcm88850A0, bcm88859A2}, reducedAc, {{payload, 68, 77}}},
    {bcm88800A0, reducedAc, {{payload, 69, 76}}},
    {shortEntry, reducedAc, {{payload, 68, 76}}},
    {wideType, outLifEncap, {{payload, 44, 40}}},
    {plain,
     fullAcs,
     {{statObjectId, 59, 17},
      {statObjectCmd, 76, 5},
      {nwkQosIdx, 81, 11},
      {egressLastLayer, 92, 1},
      {outLifProfile, 93, 6},
      {encapQosModel, 99, 3},
      {remarkProfile, 102, 5},
      {vlanEditProfile, 107, 6},
      {actionProfile, 113, 2}}},
    {wideType | shortEntry,
     fullAcs,
     {{statObjectId, 58, 17},
      {statObjectCmd, 75, 5},
      {nwkQosIdx, 80, 11},
      {egressLastLayer, 91, 1},
      {outLifProfile, 92, 6},
      {encapQosModel, 98, 3},
      {remarkProfile, 101, 5},
      {vlanEditProfile, 106, 6},
      {actionProfile, 112, 2}}},
    {plain, forwardingDomainAc, {{encapDestination, 115, 24}}},
    {wideType | shortEntry, forwardingDomainAc, {{encapDestination, 114, 24}}},
    {plain, vlanAc | secondVlanAc, {{vlanEditVid1, 115, 12}, {vlanEditVid2, 127, 12}}},
    {wideType | shortEntry, vlanAc | secondVlanAc, {{vlanEditVid1, 114, 12}, {vlanEditVid2, 126, 12}}},
    {plain, tcpMss, {{tcpSynMssV6, 107, 16}, {tcpSynMss, 123, 16}}},
    {wideType | shortEntry, tcpMss, {{tcpSynMssV6, 106, 16}, {tcpSynMss, 122, 16}}},
    {plain, dualHomed, {{dualHoming, 58, 20}}},
    {wideType | shortEntry, dualHomed, {{dualHoming, 57, 20}}},
    {bcm88690B0,
     reducedAc,
     {{statObjectId, 68, 15},
      {statObjectCmd, 83, 5},
      {outLifProfile, 88, 3},
      {encap1QosModel, 91, 3},
      {remarkProfile, 94, 1},
      {actionProfile, 95, 2},
      {vlanEditVid1, 97, 12},
      {vlanEditProfile, 109, 6},
      {fwdDomainNwkName, 115, 24}}},
    {bcm88800A0,
     reducedAc,
     {{statObjectId, 69, 15},
      {statObjectCmd, 84, 5},
      {outLifProfile, 89, 3},
      {encap1QosModel, 92, 3},
      {actionProfile, 95, 2},
      {vlanEditVid1, 97, 12},
      {vlanEditProfile, 109, 6},
      {fwdDomainNwkName, 115, 24}}},
    {wideType | shortEntry,
     reducedAc,
     {{statObjectId, 68, 15},
      {statObjectCmd, 83, 5},
      {outLifProfile, 88, 3},
      {encap1QosModel, 91, 3},
      {actionProfile, 94, 2},
      {vlanEditVid1, 96, 12},
      {vlanEditProfile, 108, 6},
      {fwdDomainNwkName, 114, 24}}},
    {wideType, outLifEncap, {{encapDestination, 44, 33}}},

    // The discriminators keep this order: `entryType`, `appId`, `resultType`, `vmv`.
    {plain | wideType, forwardingDomainAc, {{entryType, 169, 3, Fixed{0}}, {appId, 172, 3, Fixed{4}}}},
    {shortEntry, forwardingDomainAc, {{entryType, 167, 3, Fixed{0}}, {appId, 170, 3, Fixed{4}}}},
    {plain | wideType, vlanKeyed, {{entryType, 169, 3, Fixed{0}}, {appId, 172, 3, Fixed{2}}}},
    {shortEntry, vlanKeyed, {{entryType, 167, 3, Fixed{0}}, {appId, 170, 3, Fixed{2}}}},
    {plain | wideType, dualHomed, {{entryType, 169, 3, Fixed{1}}, {appId, 172, 3, Fixed{6}}}},
    {shortEntry, dualHomed, {{entryType, 167, 3, Fixed{1}}, {appId, 170, 3, Fixed{6}}}},
    {wideType, outLifEncap, {{entryType, 168, 3, Fixed{1}}, {appId, 171, 6, Fixed{8}}}},
    {plain, forwardingDomainAc | vlanAc, {{resultType, 139, 6, Fixed{11}}, {vmv, 145, 1, Fixed{1}}}},
    {wideType, forwardingDomainAc | vlanAc, {{resultType, 138, 7, Fixed{11}}, {vmv, 145, 1, Fixed{1}}}},
    {shortEntry, forwardingDomainAc | vlanAc, {{resultType, 138, 6, Fixed{11}}, {vmv, 144, 1, Fixed{1}}}},
    {plain, tcpMss, {{resultType, 139, 6, Fixed{53}}, {vmv, 145, 1, Fixed{1}}}},
    {wideType, tcpMss, {{resultType, 138, 7, Fixed{53}}, {vmv, 145, 1, Fixed{1}}}},
    {shortEntry, tcpMss, {{resultType, 138, 6, Fixed{53}}, {vmv, 144, 1, Fixed{1}}}},
    {plain, dualHomed, {{resultType, 78, 6, Fixed{61}}, {vmv, 84, 2, Fixed{1}}}},
    {wideType, dualHomed, {{resultType, 77, 7, Fixed{61}}, {vmv, 84, 2, Fixed{1}}}},
    {shortEntry, dualHomed, {{resultType, 77, 6, Fixed{61}}, {vmv, 83, 2, Fixed{1}}}},
    {plain, secondVlanAc, {{resultType, 139, 6, Fixed{47}}, {vmv, 145, 1, Fixed{1}}}},
    {wideType, secondVlanAc, {{resultType, 138, 7, Fixed{47}}, {vmv, 145, 1, Fixed{1}}}},
    {shortEntry, secondVlanAc, {{resultType, 138, 6, Fixed{47}}, {vmv, 144, 1, Fixed{1}}}},
    {plain, reducedAc, {{resultType, 139, 6, Fixed{33}}, {vmv, 145, 1, Fixed{1}}}},
    {wideType, reducedAc, {{resultType, 138, 7, Fixed{33}}, {vmv, 145, 1, Fixed{1}}}},
    {shortEntry, reducedAc, {{resultType, 138, 6, Fixed{33}}, {vmv, 144, 1, Fixed{1}}}},
    {wideType, outLifEncap, {{resultType, 77, 7, Fixed{50}}, {vmv, 84, 2, Fixed{1}}}},
};

// The first generation's register uses bits up to 72, within 3 words of 32 bits. A
// second-generation request reaches bit 182 and needs 6 words, the 24 bytes of the class.
constexpr Size sizes[] = {
    {.chips = firstGeneration, .entries = 1, .width = 3},
    {.chips = secondGeneration, .entries = 1024, .width = 6},
};

// Variants are named only where they change the address: the BCM88680 has its second table at
// 0x7c0000, and `outLifEncap` goes to 0x73000, not 0x63000. A row without variants serves each
// format the chip has.
constexpr Address addresses[] = {
    {.chips = oneEsem, .base = 0x7a0000, .cores = {{.accType = 0, .dstBlk = 52}}},
    {.chips = bcm88680A0, .variants = variant(0), .base = 0x7a0000, .cores = {{.accType = 0, .dstBlk = 56}}},
    {.chips = bcm88680A0, .variants = variant(1), .base = 0x7c0000, .cores = {{.accType = 0, .dstBlk = 56}}},
    {.chips = bcm88690B0, .base = 0x75000, .cores = {{.accType = 2, .dstBlk = 5}}},
    {.chips = bcm88800A0, .base = 0x63000, .cores = {{.accType = 0, .dstBlk = 12}}},
    {.chips = wideType,
     .variants = longEntries | dualHomed,
     .base = 0x63000,
     .cores = {{.accType = 24, .dstBlk = 36}}},
    {.chips = wideType, .variants = outLifEncap, .base = 0x73000, .cores = {{.accType = 24, .dstBlk = 36}}},
    {.chips = shortEntry, .base = 0x63000, .cores = {{.accType = 8, .dstBlk = 20}}},
};

}  // namespace Accessors

VORN_SCHEMA(EsemMgmtReq, formats, sizes, addresses)

}  // namespace Hardware
