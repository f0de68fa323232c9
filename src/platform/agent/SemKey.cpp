#include "accessors/EsemMgmtReq.h"
#include "accessors/IsemMgmtReq.h"
#include "platform/agent/Fold.h"
#include "platform/agent/SemKeyViews.h"
#include "platform/chip/FapRevProperties.h"

namespace Hardware::VornTunnel {
namespace {

using enum SemKeyType;
using enum VornMdb::PhysicalTableId;

// How a key type is carried to a chip with a table manager.
struct Request {
  VornMdb::PhysicalTableId table;
  U8 variant = defaultVariant;
};

Request requestOf(SemKeyType keyType) {
  switch (keyType) {
    case isemTunnel:
    case isemTunnelManaged: return {physicalTableIsem2, IsemMgmtReq::ipv4TunnelKey};
    case isemInAc: return {physicalTableIsem1, IsemMgmtReq::oneTagKey};
    case isemTunnelP2P: return {physicalTableIsem2, IsemMgmtReq::ipv4PointToPointKey};
    case isemMplsLabel: return {physicalTableIsem2, IsemMgmtReq::mplsKey};
    case isemPimBidir: return {physicalTableIsem2, IsemMgmtReq::pimBidirKey};
    case isemVxlanVtep: return {physicalTableIsem2, IsemMgmtReq::ipv4SourceKey};
    case isemVxlanVni: return {physicalTableIsem2, IsemMgmtReq::vniKey};
    case isemInnerEth: return {physicalTableIsem2, IsemMgmtReq::domainKey};
    case isemVxlanVtep6Msb: return {physicalTableIsem2, IsemMgmtReq::ipv6MsbsKey};
    case isemVxlanVtep6Lsb: return {physicalTableIsem2, IsemMgmtReq::ipv6LsbsKey};
    case isemVxlanMcastSgi: return {physicalTableIsem2, IsemMgmtReq::vlanIpv4Key};
    case isemInnerEthVlan:
    case isemVplsGlobInLifVid: return {physicalTableIsem2, IsemMgmtReq::vlanLifKey};
    case isemIpsecTunnelId:
    case isemVxlanUdpEsp: return {physicalTableIsem2, IsemMgmtReq::tunnelIdKey};
    case isemVxlanVni2Vrf: return {physicalTableIsem2, IsemMgmtReq::vniToVrfKey};
    case isemUsidEm16: return {physicalTableIsem2, IsemMgmtReq::ipv6Address16Key};

    case esemVsiVd: return {physicalTableEsem, EsemMgmtReq::forwardingDomainAc};
    case esemCvidVdFodo: return {physicalTableEsem, EsemMgmtReq::vlanAc};
    case esemGlobInLifVd: return {physicalTableEsem, EsemMgmtReq::dualHomed};
    case esemLocalOutlif: return {physicalTableEsem, EsemMgmtReq::outLifEncap};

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

constexpr unsigned hwKeyBits = bitsBelowTunnelType + 6;

constexpr U8 numTpidsFirstGeneration = 4;

// The first generation's TPID indices are a bit narrower than the software key's.
bool hasFirstGenerationTpids(const ISemKeyInAc& key) {
  return key.outerTpidIndex() < numTpidsFirstGeneration && key.innerTpidIndex() < numTpidsFirstGeneration;
}

U64 inAcHwKey(const ISemKeyInAc& key, ChipType chipType) {
  ZEL_SASSERT(hasFirstGenerationTpids(key), key, " names a TPID that ", chipType, " lacks");
  IsemMgmtReq::WithStorage request(chipType, defaultVariant);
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
  if (fapRevMajorToFapType(major) == Vorn::fapTypeJericho) return defaultVariant;
  Request request = requestOf(keyType_);
  if (keyType_ == isemInAc) {
    const auto tagFormat = ISemKeyInAc(*this).tagFormat();
    if (tagFormat == ISemKeyInAc::TagFormat::doubleTagged) return IsemMgmtReq::twoTagKey;
    if (tagFormat == ISemKeyInAc::TagFormat::untagged) {
      if (table == physicalTableIsem1) return IsemMgmtReq::untaggedKey;
      request = {physicalTableIsem2, IsemMgmtReq::domainKey};
    }
  }
  const bool isCopy = request.table == physicalTableIsem2 && table == physicalTableIsem3;
  return isCopy ? IsemMgmtReq::inThirdTable(request.variant) : request.variant;
}

bool SemKey::hasHwKey() const {
  if (keyType_ == isemInAc) return hasFirstGenerationTpids(ISemKeyInAc(*this));
  const bool tunnelKey = keyType_ <= isemTunnelEncodedManaged;
  return !tunnelKey || low_ >> hwKeyBits == 0;
}

U64 SemKey::hwKey(ChipType chipType) const {
  const bool tunnelKey = keyType_ <= isemTunnelEncodedManaged;
  if (tunnelKey || physicalTableId() == physicalTableEsem) return low_;

  const U64 bits = keyType_ == isemInAc ? inAcHwKey(ISemKeyInAc(*this), chipType)
                                        : fold(std::bit_cast<__uint128_t>(bytes()), bitsBelowTunnelType);
  return U64{firstPseudoTunnelType + Zel::valueOf(keyType_)} << bitsBelowTunnelType | bits;
}

namespace {

bool resolvesToFec(const SemPayload& payload, Vorn::FapRevMajor major) {
  return payload.payloadType() == SemPayloadType::isemPayloadFecAndLif &&
         fapRevMajorToFapType(major) == Vorn::fapTypeJericho;
}

}  // namespace

U32 SemKey::hwPayload(const SemPayload& payload, Vorn::FapType inLifLayout, Vorn::FapRevMajor major,
                      const Ptr<const FapRevProperties>& properties) const {
  const ISemPayloadFecAndLif result(payload);
  if (!resolvesToInLif(keyType_)) return result.value();
  if (resolvesToFec(payload, major)) return result.fec();
  return result.lifIndex().isemOffset(inLifLayout, major, properties);
}

bool SemKey::hasHwPayload(const SemPayload& payload, Vorn::FapType inLifLayout, Vorn::FapRevMajor major,
                          const Ptr<const FapRevProperties>& properties) const {
  if (!resolvesToInLif(keyType_) || resolvesToFec(payload, major)) return true;
  return ISemPayloadFecAndLif(payload).lifIndex().hwLifIndex(inLifLayout, major).existsOn(major, *properties);
}

}  // namespace Hardware::VornTunnel
