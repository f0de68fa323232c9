#include "accessors/IsemMgmtReq.h"
#include "platform/agent/Fold.h"
#include "platform/agent/SemKeyViews.h"

namespace Hardware::VornTunnel {
namespace {

using enum SemKeyType;
using enum VornMdb::PhysicalTableId;

// How a key type is carried to a chip with a table manager.
struct Request {
  VornMdb::PhysicalTableId table;
  U8 variant = 0;  // for ISEM-2, the first of a pair whose second is that of ISEM-3
};

constexpr U8 untaggedVariantIsem1 = 11;
constexpr U8 vlanDomainVariantIsem2 = 9;
constexpr U8 doubleTaggedVariant = 14;

Request requestOf(SemKeyType keyType) {
  switch (keyType) {
    case isemTunnel:
    case isemTunnelManaged: return {physicalTableIsem2, 3};
    case isemInAc: return {physicalTableIsem1, 0};
    case isemTunnelP2P: return {physicalTableIsem2, 12};
    case isemMplsLabel: return {physicalTableIsem2, 1};
    case isemPimBidir: return {physicalTableIsem2, 29};
    case isemVxlanVtep: return {physicalTableIsem2, 7};
    case isemVxlanVni: return {physicalTableIsem2, 5};
    case isemInnerEth: return {physicalTableIsem2, vlanDomainVariantIsem2};
    case isemVxlanVtep6Msb: return {physicalTableIsem2, 15};
    case isemVxlanVtep6Lsb: return {physicalTableIsem2, 17};
    case isemVxlanMcastSgi: return {physicalTableIsem2, 19};
    case isemInnerEthVlan:
    case isemVplsGlobInLifVid: return {physicalTableIsem2, 21};
    case isemIpsecTunnelId:
    case isemVxlanUdpEsp: return {physicalTableIsem2, 23};
    case isemVxlanVni2Vrf: return {physicalTableIsem2, 25};
    case isemUsidEm16: return {physicalTableIsem2, 27};

    case esemVsiVd: return {physicalTableEsem, 0};
    case esemCvidVdFodo: return {physicalTableEsem, 1};
    case esemGlobInLifVd: return {physicalTableEsem, 3};
    case esemLocalOutlif: return {physicalTableEsem, 6};

    // Only the first generation has these, so they lie in the ISEM table of which no copy is made.
    case isemTunnelEncoded:
    case isemTunnelEncodedManaged:
    case isemMplsLabelManaged:
    case isemTapAggMplsTerm:
    case isemTapAggVxlanTerm:
    case isemTcamSharing: return {physicalTableIsem1};
  }
  ZEL_FAIL("false", "Unexpected keyType: ", keyType);
}

// The first generation's ISEM key has a tunnel type in its top six bits. A tunnel key brings its own. Every
// other key type takes one from the upper half, which keeps the types that share a table apart.
constexpr unsigned bitsBelowTunnelType = 44;
constexpr U8 firstPseudoTunnelType = 32;

constexpr U8 numTpidsFirstGeneration = 4;

// The first generation's TPID indices are a bit narrower than the software key's.
U64 inAcHwKey(const ISemKeyInAc& key, ChipType chipType) {
  ZEL_SASSERT(
      key.outerTpidIndex() < numTpidsFirstGeneration && key.innerTpidIndex() < numTpidsFirstGeneration, key,
      " names a TPID that ", chipType, " lacks");
  IsemMgmtReq::WithStorage request(chipType, /*variant=*/0);
  request.isemKeyInAcVdIs(key.vlanDomain());
  request.isemKeyInAcInnerOrOuterIs(Zel::valueOf(key.tagFormat()));
  request.isemKeyInAcVidIs(key.vid());
  request.isemKeyInAcInnerVidIs(key.innerVid());
  request.isemKeyInAcOuterTpidHwIndexIs(key.outerTpidIndex());
  request.isemKeyInAcInnerTpidHwIndexIs(key.innerTpidIndex());
  return request.isemKey();
}

bool resolvesToInLif(SemKeyType keyType) {
  return keyType != isemPimBidir && keyType != isemTcamSharing && keyType != isemVxlanVtep6Msb &&
         keyType != isemVxlanVni2Vrf;
}

}  // namespace

U8 SemKey::localCoreId() const { return isConvergentAcrossCore() ? 0 : ISemKeyVxlanVni(*this).core(); }

VornMdb::PhysicalTableId SemKey::physicalTableIdForKeyType(SemKeyType keyType) {
  return requestOf(keyType).table;
}

U8 SemKey::asicUtilsVariant(Vorn::FapRevMajor major, VornMdb::PhysicalTableId table) const {
  if (fapRevMajorToFapType(major) == Vorn::fapTypeJericho) return 0;
  const U8 inPair = table == physicalTableIsem3;
  if (keyType_ == isemInAc) {
    const auto tagFormat = ISemKeyInAc(*this).tagFormat();
    if (tagFormat == ISemKeyInAc::TagFormat::doubleTagged) return doubleTaggedVariant;
    if (tagFormat == ISemKeyInAc::TagFormat::untagged) {
      return table == physicalTableIsem1 ? untaggedVariantIsem1 : vlanDomainVariantIsem2 + inPair;
    }
  }
  const Request request = requestOf(keyType_);
  return request.table == physicalTableIsem2 ? request.variant + inPair : request.variant;
}

U64 SemKey::hwKey(ChipType chipType) const {
  const bool tunnelKey = keyType_ <= isemTunnelEncodedManaged;
  if (tunnelKey || physicalTableId() == physicalTableEsem) return low_;

  const U64 bits = keyType_ == isemInAc ? inAcHwKey(ISemKeyInAc(*this), chipType)
                                        : fold(std::bit_cast<__uint128_t>(bytes()), bitsBelowTunnelType);
  return U64{firstPseudoTunnelType + Zel::valueOf(keyType_)} << bitsBelowTunnelType | bits;
}

U32 SemKey::hwPayload(const SemPayload& payload, Vorn::FapType oldestFapType, Vorn::FapRevMajor major,
                      const Ptr<const FapRevProperties>& properties) const {
  const ISemPayloadFecAndLif result(payload);
  if (!resolvesToInLif(keyType_)) return result.value();
  if (payload.payloadType() == SemPayloadType::isemPayloadFecAndLif &&
      fapRevMajorToFapType(major) == Vorn::fapTypeJericho) {
    return result.fec();
  }
  return result.lifIndex().isemOffset(oldestFapType, major, properties);
}

}  // namespace Hardware::VornTunnel
