#include "commands/CommonUtils.h"

#include "base/ulo/Toggles.h"
#include "base/zel/FastTrace.h"

ZEL_SOURCE("VornTunnelCommonUtils")
ZEL_TRACE_FACILITY("VornTunnelCommonUtils")

namespace Hardware::VornTunnel {
namespace {

using DataWords = AradLifEntry::DataWords;

template <class... N>
constexpr U64 bits(N... n) {
  return ((U64{1} << n) | ...);
}

// What each circumstance adds to data words 0 to 3 of a multipoint attachment circuit.
constexpr DataWords acMpCommon{0, bits(39, 40)};
constexpr DataWords evpnCommon{bits(32), bits(0, 22), 0, bits(56)};
constexpr DataWords evpnWithVsi{0, bits(1, 2)};
constexpr DataWords evpnOnJericho2{0, 0, 0, bits(57)};
constexpr DataWords evpnLeafOnJericho{bits(34), bits(6, 13)};
constexpr DataWords evpnLeafOnJericho2{bits(34), bits(15, 16, 17)};
constexpr DataWords evpnWithoutFlag{bits(33, 34)};
constexpr DataWords pvlanWithoutVxlan{0, bits(15, 17)};

struct LifField {
  size_t word;
  unsigned offset;
  unsigned width;
};

constexpr LifField fidField{0, 0, 12};
constexpr LifField vsiField{0, 48, 12};
constexpr LifField globalInLifField{1, 41, 16};

void add(AradLifEntry& entry, const DataWords& words) {
  for (size_t n = 0; n < words.size(); ++n) entry.dataWordIs(n, entry.dataWord(n) | words[n]);
}

void set(AradLifEntry& entry, const LifField& field, U64 value) {
  entry.dataWordIs(field.word, Pilko::withBits(entry.dataWord(field.word), field.offset, field.width, value));
}

bool featureKeyHasSharedBit() {
  const auto info = VornTcam::TcamDbStatusInterface::tcamDbStatusInterface().getDbInfo(
      VornTcam::Database::inLifFeature, Vorn::FapId::common());
  return info && info->enabled() && info->qualifierHas(VornTcam::sharedFeatureBitQualifier);
}

}  // namespace

AradLifAcMp getEvpnInLifForVsi(U32 vsi, Bridging::EtreeRole role, bool flag, Vorn::GlobalInLif globalInLif,
                               const Ptr<const Vorn::Status>& vornStatus) {
  AradLifAcMp entry(acMpCommon);
  add(entry, evpnCommon);
  if (vsi != 0 && vornStatus->layoutInForce().serves(Vorn::fapTypeJericho)) {
    add(entry, evpnWithVsi);
    set(entry, vsiField, vsi);
  }
  const bool jericho2 = vornStatus->layoutFapType() == Vorn::fapTypeJericho2;
  if (jericho2) {
    add(entry, evpnOnJericho2);
    set(entry, globalInLifField, globalInLif.value());
  }
  if (role == Bridging::EtreeRole::leaf) add(entry, jericho2 ? evpnLeafOnJericho2 : evpnLeafOnJericho);
  if (!flag) add(entry, evpnWithoutFlag);
  return entry;
}

AradLifEntry getPvlanInLifForVsi(Vorn::Vsi vsi, const Ptr<const Vorn::VidToFidMap>& vidToFidMap) {
  const Bridging::VlanId vlanId = vsi.value();
  const Vorn::VidToFidMapInfo info = vidToFidMap->vidToFidMapInfo(vlanId);
  if (info == Vorn::VidToFidMapInfo()) {
    DUOLOG(8, "{}Fid mapping not found for Vlan: {} )", __func__, vlanId);
    return {};
  }
  AradLifEntry entry(LifType::acMp, acMpCommon);
  set(entry, fidField, info.fid());
  if (!toggleJ2PvlanVxlanEnabled()) add(entry, pvlanWithoutVxlan);
  return entry;
}

Vorn::CoreMap portMapToCoreMap(const Vorn::PortMap& portMap, const Ptr<const Vorn::Status>& vornStatus) {
  const Qenet::IntfId intfId = vornStatus->portMapToIntfId(portMap);
  if (intfId.empty()) {
    DUOLOG(0, "No portMap to intfId mapping found");
    return {};
  }
  ZEL_TRACE(8, " intfId ", intfId);
  const Vorn::SystemPhyPortId spid = vornStatus->intfIdToSystemPhyPortId(intfId);
  if (spid == Vorn::SystemPhyPortId::null()) {
    ZEL_TRACE(0, "No systemPhyPortId mapping for intfId ", intfId);
    return {};
  }
  ZEL_TRACE(8, " spid ", spid);
  return vornStatus->coreMap(spid);
}

Vorn::CoreInfo localCoreIdToCoreInfo(const Vorn::CoreMap& coreMap, const Ptr<const Vorn::Status>&) {
  ZEL_ASSERT_AS(coreMap.localCoreId() <= Vorn::LocalCoreId::all(), "0");
  return Vorn::localCoreIdToCoreInfo(coreMap.localCoreId());
}

Ptr<FapIds> fapmaskToFapIds(const Quillix::Fapmask& fapmask, const Ptr<const Vorn::Status>& vornStatus) {
  auto fapIds = fapIdsFactory();
  fapIds->allLiveIs(true);
  for (const Quillix::FapId fap : fapmask) {
    if (fap.value() < vornStatus->fapCount()) fapIds->fapIs(fap, true);
  }
  return fapIds->fap().empty() ? nullptr : fapIds;
}

bool skipInlifEntryDisplay(VornTcam::InLifFeatureType featureType, U16 value) {
  const bool ownsSetBit = featureType == VornTcam::InLifFeatureType::sharedBitSet;
  if (!ownsSetBit && featureType != VornTcam::InLifFeatureType::sharedBitClear) return false;
  // A key without the bit has only entries of the feature that leaves it clear.
  const bool bitIsSet = featureKeyHasSharedBit() && (value & 1) != 0;
  return bitIsSet != ownsSetBit;
}

U8 nonNibbleAlignedRemPrefixLength(const Ptr<const Routing::Hardware::RouteStatus>& routeStatus,
                                   const Ptr<const Vorn::Status>& vornStatus) {
  constexpr U8 nibbleBits = 4;
  if (vornStatus->layoutFapType() != Vorn::fapTypeJericho || !routeStatus->prefixLengths()) return 0;
  for (const auto& [length, storedAs] : routeStatus->prefixLengths()->storedAs()) {
    if (storedAs == length && length % nibbleBits != 0) return length;
  }
  return 0;
}

Ptr<Vorn::PpmcTable> createPpmcTable(const Ptr<const Vorn::Status>& vornStatus,
                                     const Ptr<const FapRevProperties>& fapRevProperties) {
  ZEL_ASSERT_AS(!vornStatus->fapmaskOfType(Vorn::fapTypeJericho2).empty(), "ppmcEnabled( vornStatus )");
  ZEL_ASSERT(fapRevProperties);
  const U32 ppmcTableSize = fapRevProperties->of(vornStatus->layoutFapType()).ppmcTableSize();
  ZEL_ASSERT(ppmcTableSize);
  return Vorn::ppmcTableFactory("ppmc", vornStatus, ppmcTableSize);
}

}  // namespace Hardware::VornTunnel
