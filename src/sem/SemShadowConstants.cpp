/*
 * Answers how many bytes a key and a result of each key type take and how many entries its shadow
 * table has. One constant array holds the figures, and sizesOf picks the row by the key type's
 * number. The byte sizes are the same on every system, while numEntries and the region's size also
 * depend on the chips that the status describes.
 */
#include "sem/SemShadowConstants.h"

#include <algorithm>

#include "base/ulo/Toggles.h"
#include "base/zel/Trace.h"

ZEL_SOURCE("SemShadow")
ZEL_TRACE_FACILITY("SemShadow")

namespace Hardware::VornTunnel {

using enum SemKeyType;

namespace {

using C = SemShadowConstants;

// A row gives a fifth value only where Jericho2 differs, since the last field otherwise copies
// entries. The isemTunnel row has 8192 for both; the isemMplsLabel row has 16384 and 51200.
struct Sizes {
  SemKeyType keyType;
  U32 keyBytes, resultBytes;
  U32 entries;
  U32 entriesJericho2 = entries;  // where no FAP is older
};

constexpr U32 basic = C::basicPayloadSize();
constexpr U32 ipsecNumEntries = 1024;

// Rows are found by position, so a new key type's row must go at the place of its number. The last
// row, esemLocalOutlif, has 0 entries unless the layout's FAP type is Jericho2, and then 1024.
constexpr Sizes sizes[numSemKeyTypes] = {
    {isemTunnel, C::isemTunnelKeySize(), basic, C::isemTunnelNumEntries()},
    {isemTunnelManaged, C::isemTunnelKeySize(), basic, C::isemTunnelManagedNumEntries()},
    {isemTunnelEncoded, C::isemTunnelKeySize(), basic, C::isemTunnelEncodedNumEntries()},
    {isemTunnelEncodedManaged, C::isemTunnelKeySize(), basic, C::isemTunnelEncodedManagedNumEntries()},
    {isemInAc, C::isemInAcKeySize(), basic, C::isemInAcNumEntries()},
    {isemTunnelP2P, C::isemTunnelP2PKeySize(), basic, C::isemTunnelP2PNumEntries()},
    {isemMplsLabel, C::isemMplsLabelKeySize(), basic, C::isemMplsLabelNumEntriesGen3(),
     C::isemMplsLabelNumEntriesGen4()},
    {isemMplsLabelManaged, C::isemMplsLabelKeySize(), basic, C::isemMplsLabelNumEntriesGen3(),
     C::isemMplsLabelNumEntriesGen4()},
    {isemPimBidir, C::isemPimBidirKeySize(), basic, C::isemPimBidirNumEntries()},
    {isemTapAggMplsTerm, C::isemTapAggMplsTermKeySize(), basic, C::isemTapAggNumEntries()},
    {isemTapAggVxlanTerm, C::isemTapAggVxlanTermKeySize(), basic, C::isemTapAggNumEntries()},
    {isemTcamSharing, C::isemTcamSharingKeySize(), basic, C::isemTcamSharingNumEntries()},
    {isemVxlanVtep, C::isemVxlanVtepKeySize(), C::isemPayloadFecAndLifSize(), C::isemVxlanVtepNumEntries()},
    {isemVxlanVni, C::isemVxlanVniKeySize(), basic, C::isemVxlanVniNumEntries()},
    {isemInnerEth, C::isemInnerEthKeySize(), basic, C::isemInnerEthNumEntries()},
    {isemVxlanVtep6Msb, C::isemVxlanVtep6MsbKeySize(), basic, C::isemVxlanVtep6MsbNumEntries()},
    {isemVxlanVtep6Lsb, C::isemVxlanVtep6LsbKeySize(), basic, C::isemVxlanVtep6LsbNumEntries()},
    {isemVxlanMcastSgi, C::isemVxlanMcastSgiKeySize(), basic, C::isemVxlanMcastSgiNumEntries()},
    {isemInnerEthVlan, C::isemInnerEthVlanKeySize(), basic, C::isemInnerEthVlanNumEntries()},
    {isemIpsecTunnelId, C::isemIpsecTunnelIdKeySize(), basic, ipsecNumEntries},
    {isemVxlanUdpEsp, C::isemVxlanUdpEspKeySize(), basic, ipsecNumEntries},
    {esemVsiVd, C::esemVsiVdKeySize(), C::extendedEsemPayloadSize(), C::esemVsiVdNumEntries()},
    {esemCvidVdFodo, C::esemCvidVdFodoKeySize(), C::extendedEsemPayloadSize(), C::esemCvidVdFodoNumEntries()},
    {esemGlobInLifVd, C::esemGlobInLifVdKeySize(), C::esemDualHomePayloadSize(),
     C::esemGlobInLifVdNumEntries()},
    {isemVplsGlobInLifVid, C::isemVplsGlobInLifVidKeySize(), basic, C::isemVplsGlobInLifVidNumEntries()},
    {isemVxlanVni2Vrf, C::isemVxlanVni2VrfKeySize(), basic, C::isemVxlanVni2VrfNumEntries()},
    {isemUsidEm16, C::isemUsidEm16KeySize(), basic, C::isemUsidEm16NumEntries()},
    {esemLocalOutlif, C::esemLocalOutlifKeySize(), C::esemSvtagPayloadSize(), 0,
     C::esemLocalOutlifNumEntries()},
};
// A row left out at the end also fails here: the array would be filled up with a zeroed row, whose
// key type 0 sorts before the one ahead of it.
static_assert(std::ranges::is_sorted(sizes, {}, &Sizes::keyType), "a key type indexes its row");

Sizes sizesOf(SemKeyType keyType) {
  const U32 index = Zel::valueOf(keyType);
  if (index == numSemKeyTypes) ZEL_FAIL("false", "Unsupported keyType ", keyType);
  // The bound keeps a number past the key types from reading beyond the array. The zero row has 0
  // in the Jericho2 column too, through that field's default.
  return index < numSemKeyTypes ? sizes[index] : Sizes{keyType, 0, 0, 0};
}

bool allJericho2(const Vorn::Status& status) { return status.layoutFapType() == Vorn::fapTypeJericho2; }

// Whether a VNI has an entry for each core.
bool divergentVni(const Vorn::Status& status) {
  // Both conditions are needed: with the toggle on but another layout type, the VNI table keeps
  // its 4096 entries.
  return toggleJ2DivergentVniToVsiLifEnabled() && allJericho2(status);
}

}  // namespace

U32 SemShadowConstants::tableManagerAllowedSize(const Ptr<const Vorn::Status>& status) {
  // Uses the same condition as the VNI count in numEntries, so that region and table grow
  // together. At 7 key and 3 result bytes, the 524288 divergent entries alone need 5242880 bytes.
  return divergentVni(*status) ? tableManagerJ2Size() : tableManagerSize();
}

U32 SemShadowConstants::keySizeBytes(SemKeyType keyType) { return sizesOf(keyType).keyBytes; }

U32 SemShadowConstants::resultSizeBytes(SemKeyType keyType) { return sizesOf(keyType).resultBytes; }

bool SemShadowConstants::halfScaleForQ2a(SemKeyType keyType) {
  return keyType != isemVxlanVni && keyType != isemVxlanVni2Vrf;
}

U32 SemShadowConstants::numEntries(SemKeyType keyType, const Ptr<const Vorn::Status>& status) {
  const Sizes row = sizesOf(keyType);
  // The order of the three steps matters: the column is chosen first, the divergent VNI count
  // replaces it, and halving comes last. With both Jericho2 and the BCM88480 in the layout,
  // isemMplsLabel gets 51200 / 2 = 25600 entries, while a divergent isemVxlanVni stays at 524288
  // because halfScaleForQ2a exempts it.
  U32 entries = allJericho2(*status) ? row.entriesJericho2 : row.entries;
  if (keyType == isemVxlanVni && divergentVni(*status)) entries = isemVxlanVniDivergentNumEntries();
  if (status->layoutInForce().serves(Vorn::majorBcm88480) && halfScaleForQ2a(keyType)) entries /= 2;
  ZEL_TRACE(0, "SemShadowConstants::", __func__, " keyType ", keyType, " number of entries ", entries);
  return entries;
}

}  // namespace Hardware::VornTunnel
