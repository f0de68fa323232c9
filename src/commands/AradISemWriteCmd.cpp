/*
 * Sends one ingress exact-match add or delete in the form a chip's generation takes, and picks the
 * chips that get it. reachOf sorts the key types, and the chip mask, the test in takes and the
 * checks before a request all rest on that sorting. A chip without hasMdb gets the packed key and
 * result through the management register; a chip with it gets a cleared buffer, a header, a
 * command, and then the key's own fields and the result. The request's variant follows from the
 * key, the major revision and the physical table.
 */
#include "commands/AradISemWriteCmd.h"

#include "accessors/IsemMgmtReq.h"
#include "base/ulo/Toggles.h"
#include "base/zel/Trace.h"
#include "commands/SemFrame.h"
#include "platform/agent/SemKeyViews.h"
#include "platform/chip/Status.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {

using Vorn::FapRevision;
using VornMdb::PhysicalTableId;
using Zel::Hex;

namespace {

// The result of a VNI that leads to a VRF: the top bits of the forwarding domain, and the result type.
constexpr U32 vrfFodoPrefix = 0x30000;
constexpr U8 vrfResultType = 1;

// Shared by the three IPv4 tunnel keys. The type is translated to the revision's hardware value,
// and a key that has no VRF is written with VRF 0.
void writeTunnel(IsemMgmtReq& req, const FapRevision& fapRevision, Jericho2Ipv4TunnelType::Item type, U32 dip,
                 U16 vrf) {
  req.ipv4TunnelTypeIs(Jericho2Ipv4TunnelType::hwValue(fapRevision, type));
  req.ipv4DipIs(dip);
  req.vrfIs(vrf);
}

// Writes only the tags that the format has: the domain alone for untagged, the outer pair as well
// for one tag, both pairs for two. An early return leaves the later fields as they were, which is
// why emFillSchanCmdlet clears the buffer first.
const char* writeInAc(IsemMgmtReq& req, ISemKeyInAc key) {
  using enum ISemKeyInAc::TagFormat;
  req.vlanDomainIs(key.vlanDomain());
  if (key.tagFormat() == untagged) return ": isemInAc(unTagged)";
  req.tpidIndexOuterVlanIs(key.outerTpidIndex());
  req.sVidIs(key.vid());
  if (key.tagFormat() != doubleTagged) return ": isemInAc";
  req.tpidIndexInnerVlanIs(key.innerTpidIndex());
  req.cVidIs(key.innerVid());
  return "";
}

// The low half comes first in the array, so ipv6Bits(5) gives {5, 0}.
Raw128 ipv6Bits(U64 low, U64 high = 0) { return std::bit_cast<Raw128>(std::array{low, high}); }

// Returns the label by which traces know the key's format.
const char* writeKey(IsemMgmtReq& req, const FapRevision& fapRevision, const SemKey& key) {
  using enum SemKeyType;
  // There must be a case for each type that reachOf puts in bothGenerations, secondGeneration or
  // byCore. A type added there but not here gets past checkHasRequest and ends the process at the
  // default.
  switch (key.keyType()) {
    case isemTunnel:
      // This type is written as VXLAN whatever the key says, while the managed type below takes
      // the tunnel type from its key.
      writeTunnel(req, fapRevision, Jericho2Ipv4TunnelType::Item::vxlan, ISemKeyTunnel(key).ipv4Dip(),
                  /*vrf=*/0);
      return ": isemTunnel";
    case isemTunnelManaged: {
      const ISemKeyTunnel tunnel(key);
      writeTunnel(req, fapRevision, tunnel.ipv4TunnelType(), tunnel.ipv4Dip(), /*vrf=*/0);
      return ": isemTunnelManaged";
    }
    case isemInAc: return writeInAc(req, ISemKeyInAc(key));
    case isemTunnelP2P: {
      const ISemKeyTunnelP2P tunnel(key);
      writeTunnel(req, fapRevision, tunnel.ipv4TunnelType(), tunnel.ipv4Dip(), tunnel.vrf());
      req.ipv4SipIs(tunnel.ipv4Sip());
      return ": isemTunnelP2P";
    }
    case isemMplsLabel: {
      const ISemKeyMplsLabel mpls(key);
      req.mplsLabelIs(mpls.mplsLabel());
      req.mplsBosIs(mpls.mplsBos());
      return ": isemMplsLabel";
    }
    case isemPimBidir: {
      const ISemKeyPimBidir group(key);
      req.vrfIs(group.vrf());
      req.ipv4GroupIs(group.ipv4Group());
      return ": isemPimBidir";
    }
    case isemVxlanVtep: req.ipv4SipIs(ISemKeyVxlanVtep(key).ipv4Sip()); return ": isemVxlanVtep";
    case isemVxlanVni:
    case isemVxlanVni2Vrf:
      // Both VNI types fill the same key fields. What they resolve to differs, and writeResult
      // sees to that.
      req.vniIs(ISemKeyVxlanVni(key).vni());
      req.nextLayerNetworkDomainIs(0);
      return key.keyType() == isemVxlanVni ? ": isemVxlanVni" : ": isemVxlanVni2Vrf";
    case isemInnerEth:
      req.vlanDomainIs(ISemKeyInnerEth(key).vlanDomainHwValue(fapRevision));
      return ": isemInnerEth";
    case isemVxlanVtep6Msb: {
      const ISemKeyVxlanVtep6Msb vtep(key);
      req.ipv6Is(ipv6Bits(vtep.ipv6Low(), vtep.ipv6High()));
      return ": isemVxlanVtep6Msb";
    }
    case isemVxlanVtep6Lsb: {
      const ISemKeyVxlanVtep6Lsb vtep(key);
      // The same field takes the result of an isemVxlanVtep6Msb entry in writeResult. An entry of
      // this type therefore matches on an id that the other type yields, and the two must use the
      // same number.
      req.ipv6AddressMsbsIdIs(vtep.ipv6AddressMsbsId());
      req.ipv6MpTunnelIdxIs(vtep.ipv6MpTunnelIdx());
      req.ipv6Is(ipv6Bits(vtep.ipv6()));
      return ": isemVxlanVtep6Lsb";
    }
    case isemVxlanMcastSgi: {
      const ISemKeyVxlanMcastSgi flow(key);
      req.ipv4SipIs(flow.ipv4Sip());
      req.ipv4DipIs(flow.ipv4Dip());
      req.vidOuterVlanIs(flow.vidOuterVlan());
      return ": isemVxlanVtep";
    }
    case isemInnerEthVlan: {
      const ISemKeyInnerEthVlan vlan(key);
      req.vidIs(vlan.vid());
      req.globInLifIs(vlan.globInLif());
      return ": isemInnerEthVlan";
    }
    case isemIpsecTunnelId:
    case isemVxlanUdpEsp:
      // One view reads either type, since both match on the same field; only the label differs.
      req.svtagTxsciIs(ISemKeyIpsecTunnelId(key).svtagTxsci());
      return key.keyType() == isemIpsecTunnelId ? ": isemIpsecTunnelId" : ": isemVxlanUdpEsp";
    case isemVplsGlobInLifVid: {
      const ISemKeyVplsGlobInLifVid vlan(key);
      req.globInLifIs(vlan.globInLif());
      req.vidIs(vlan.vid());
      return ": isemVplsGlobInLifVid";
    }
    case isemUsidEm16: {
      const ISemKeyUsidEm16 sid(key);
      req.ipv6MpTunnelIdxIs(sid.ipv6MpTunnelIdx());
      req.ipv6Address16Is(sid.ipv6Address16());
      return ": isemUsidEm16";
    }
    default: ZEL_FAIL("false", "Unexpected keyType: ", key.keyType());
  }
}

// Which field takes the result depends on the key's type, and the narrower ones cut it to 8 or 16
// bits. A VNI that leads to a VRF gets the prefix ORed in: VRF 5 is written as 0x30005, and a
// delete, whose result is 0, as 0x30000. A VRF below 0x10000 stays clear of the prefix bits.
void writeResult(IsemMgmtReq& req, SemKeyType keyType, U32 result) {
  switch (keyType) {
    case SemKeyType::isemPimBidir: return req.rpaidIs(static_cast<U8>(result));
    case SemKeyType::isemVxlanVtep6Msb: return req.ipv6AddressMsbsIdIs(static_cast<U16>(result));
    case SemKeyType::isemVxlanVni2Vrf:
      req.fodoVrfIs(result | vrfFodoPrefix);
      return req.fodoPdResultTypeIs(vrfResultType);
    default: return req.inLifIs(result);
  }
}

// The chips that take a type of key.
enum class Reach { bothGenerations, firstGeneration, secondGeneration, byCore, egress, unknown };

// A type that no case lists comes out as unknown. For that, takes answers false, while
// fapMaskTypesList and checkHasRequest end the process, so a new key type has to be entered here
// before it can be sent.
Reach reachOf(SemKeyType keyType) {
  using enum SemKeyType;
  switch (keyType) {
      // clang-format off
    case isemTunnel: case isemTunnelManaged: case isemInAc: case isemTunnelP2P: case isemMplsLabel:
    case isemPimBidir: case isemVxlanVtep: case isemVplsGlobInLifVid:
      return Reach::bothGenerations;
    case isemTunnelEncoded: case isemTunnelEncodedManaged: case isemMplsLabelManaged: case isemTapAggMplsTerm:
    case isemTapAggVxlanTerm: case isemTcamSharing:
      return Reach::firstGeneration;
    case isemInnerEth: case isemVxlanVtep6Msb: case isemVxlanVtep6Lsb: case isemVxlanMcastSgi:
    case isemInnerEthVlan: case isemIpsecTunnelId: case isemVxlanUdpEsp: case isemVxlanVni2Vrf: case isemUsidEm16:
      return Reach::secondGeneration;
    case isemVxlanVni:
      return Reach::byCore;
    case esemVsiVd: case esemCvidVdFodo: case esemGlobInLifVd: case esemLocalOutlif:
      return Reach::egress;
      // clang-format on
  }
  return Reach::unknown;
}

// Ends the process unless the second generation has a request for the type.
void checkHasRequest(SemKeyType keyType) {
  // A byCore type passes, as do those of bothGenerations and secondGeneration. Both requestVariant
  // and emFillAppDbFields ask, because the latter is public and may be called without the former.
  const Reach reach = reachOf(keyType);
  if (reach == Reach::firstGeneration) ZEL_FAIL("false", "Unsupported keyType: ", keyType);
  if (reach == Reach::egress || reach == Reach::unknown) ZEL_FAIL("false", "Unexpected keyType: ", keyType);
}

constexpr U8 numCores = 2;

// The result is true for core 0 and false for core 1. Core 2 and above end the process, so the
// core has to be checked beforehand where a bad one should merely be refused, as takes does.
bool isCore0(U8 localCoreId) {
  if (localCoreId >= numCores) ZEL_FAIL("false", "Invalid localCoreId: ", localCoreId);
  return localCoreId == 0;
}

bool namesVni(SemKeyType keyType) {
  return keyType == SemKeyType::isemVxlanVni || keyType == SemKeyType::isemVxlanVni2Vrf;
}

}  // namespace

// Goes from the key's type to its values and answers false where building the mask or the message
// would end the process or a value would not fit. Being static, it can be asked before a command
// exists.
bool AradISemWriteCmd::takes(const SemEntry& request, const FapRevision& fapRevision,
                             Vorn::FapType inLifLayout, const Ptr<const FapRevProperties>& fapRevProperties) {
  const SemKey& key = request.key();
  const Reach reach = reachOf(key.keyType());
  if (reach == Reach::egress || reach == Reach::unknown) return false;
  // With the toggle on, the chip mask of a VNI is chosen by core through isCore0, which does not
  // return for a core out of range. With it off the core plays no part in the mask, so it is not
  // tested.
  if (reach == Reach::byCore && toggleJ2DivergentVniToVsiLifEnabled() && key.localCoreId() >= numCores) {
    return false;
  }

  const ChipType chipType = fapRevision.chipType();
  const bool mdb = hasMdb(chipType);
  // The type belongs to the other generation, so the mask leaves this chip out and nothing has to
  // fit. An isemInnerEth key, for example, is accepted here for a chip without hasMdb.
  if (reach == (mdb ? Reach::firstGeneration : Reach::secondGeneration)) return true;
  const SemPayload& payload = request.payload();
  const Vorn::FapRevMajor major = fapRevision.major();
  // A delete is sent with result 0, so its payload is not looked at. For an add this has to come
  // before the call of hwPayload below.
  if (request.isAdd() && !key.hasHwPayload(payload, inLifLayout, major, fapRevProperties)) return false;

  if (!mdb) {
    if (!key.hasHwKey()) return false;
    const U32 result = request.isAdd() ? key.hwPayload(payload, inLifLayout, major, fapRevProperties) : 0;
    // Nothing may be left above the payload field. If the field had 18 bits, 0x3ffff would shift
    // to 0 and pass, and 0x40000 would shift to 1 and be refused. The 0 of a delete fits any
    // width.
    return result >> IsemMgmtReq::WithStorage(chipType, defaultVariant).isemPayloadLen() == 0;
  }
  if (!namesVni(key.keyType())) return true;
  // The width of the VNI field depends on the chip and the variant, so a scratch request is made
  // merely to ask for it. No message is built from it.
  const IsemMgmtReq::WithStorage req(chipType, key.asicUtilsVariant(major, key.physicalTableId()));
  return ISemKeyVxlanVni(key).vni() >> req.vniLen() == 0;
}

// The base is given core 0 whatever the key. The core of a key that differs by core is read from
// the key itself, through localCoreId.
AradISemWriteCmd::AradISemWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                   PhysicalTableId physicalTableId, SemTableType isemTableType,
                                   const SemEntry& request, bool isConvergentEntry,
                                   Ptr<const FapRevProperties> fapRevProperties)
    : EmTableSchanCmdlet(fapmask, std::move(status), physicalTableId, Vorn::CoreInfo::core0),
      isemTableType_(isemTableType),
      request_(request),
      isConvergentEntry_(isConvergentEntry),
      fapRevProperties_(std::move(fapRevProperties)) {}

// Puts the question of takes again for the FAP at hand, with the layout that the status reports at
// the time of the call.
bool AradISemWriteCmd::reaches(Quillix::FapId fap, const FapRevision& fapRevision) const {
  if (takes(request_, fapRevision, vornStatus()->layoutFapType(), fapRevProperties_)) [[likely]]
    return true;
  ZEL_TRACE(0, "AradISemWriteCmd::", __func__, " ", request_, " is not sent to FAP ", fap, " (",
            fapRevision.chipType(), "), which cannot hold it");
  return false;
}

U32 AradISemWriteCmd::dwc_write() const { return semRegisterWriteWords; }

// A request starts at requestWord, so its length is that offset plus the width of its variant;
// with an offset of 2 and a width of 10 it would be 12 words. The overload without a revision
// gives the register's length.
U32 AradISemWriteCmd::vorn_dwc_write(const FapRevision& fapRevision) const {
  const ChipType chipType = fapRevision.chipType();
  if (!hasMdb(chipType)) return semRegisterWriteWords;
  return SchanCmdletBuf::requestWord + IsemMgmtReq::tableWidth(chipType, requestVariant(fapRevision.major()));
}

void AradISemWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const FapRevision& fapRevision, U8 coreId) const {
  const ChipType chipType = fapRevision.chipType();
  if (hasMdb(chipType)) return emFillSchanCmdlet(buf, fapRevision, coreId);

  const U16 length = fillHeader<IsemMgmtReq>(*this, buf, fapRevision, coreId, Opcode::exactMatchWrite);
  semTableIs(buf, isemTableType_ == SemTableType::isemA ? SemHwTable::isemA : SemHwTable::isemB);
  IsemMgmtReq req(chipType, buf->data(), length, /*existing=*/false, defaultVariant);
  // Key and result arrive packed as whole values here, so the field-by-field work of writeKey and
  // writeResult is not needed.
  req.isemPayloadIs(hwResult(fapRevision.major()));
  req.isemKeyIs(request_.key().hwKey(chipType));
  req.isemTypeIs(static_cast<U8>(request_.cmdType()));
  ZEL_TRACE(8, "AradISemWriteCmd::", __func__,
            describeSemRegisterWrite(*this, *buf, chipType, coreId, req.isemKey(), req.isemPayload()));
}

void AradISemWriteCmd::emFillSchanCmdlet(SchanCmdletBuf* buf, const FapRevision& fapRevision,
                                         U8 coreId) const {
  const ChipType chipType = fapRevision.chipType();
  // Taken before the buffer is touched, since it ends the process for a type that has no request.
  const U8 variant = requestVariant(fapRevision.major());
  // Has to come before the header, which it would otherwise wipe. It also zeroes the fields that a
  // key leaves unwritten, such as the tags of an untagged in-AC.
  buf->clear();
  // The address is that of the default variant, whichever table the request is for.
  const U16 length = fillHeader<IsemMgmtReq>(*this, buf, fapRevision, coreId, Opcode::exactMatchRequest);
  U8* const data = buf->data(SchanCmdletBuf::requestWord);
  IsemMgmtReq req(chipType, data, length, /*existing=*/false, variant);
  req.commandIs(request_.emCommand());
  emFillAppDbFields(fapRevision, data, length, /*existing=*/false, variant);
  ZEL_TRACE(8, "AradISemWriteCmd::", __func__, " request: ", request_,
            " isConvergentAcrossCore: ", isConvergentAcrossCore(), " tableId: ", physicalTableId(),
            " chipType: ", chipType, " coreId: ", coreId, " fapmask: ", fapmask(), " variant: ", variant,
            " command: 0x", Hex{req.command()});
}

// Fills in the key and the result but not the command, which is left to the caller. The variant
// fixes where the fields lie, so it must be the one that requestVariant gives for this key.
void AradISemWriteCmd::emFillAppDbFields(const FapRevision& fapRevision, U8* data, U16 length, bool existing,
                                         U8 variant) const {
  const ChipType chipType = fapRevision.chipType();
  const SemKey& key = request_.key();
  checkHasRequest(key.keyType());
  IsemMgmtReq req(chipType, data, length, existing, variant);
  const char* label = writeKey(req, fapRevision, key);
  writeResult(req, key.keyType(), hwResult(fapRevision.major()));
  ZEL_TRACE(7, __func__, label, " key: ", req.key(), " payload: 0x", Hex{req.payload()});
}

U8 AradISemWriteCmd::requestVariant(Vorn::FapRevMajor major) const {
  checkHasRequest(request_.key().keyType());
  return request_.key().asicUtilsVariant(major, physicalTableId());
}

// The result is 0 for a delete. For an add it follows the status's layout, as in reaches, so the
// value that was tested is formed in the same way as the one sent.
U32 AradISemWriteCmd::hwResult(Vorn::FapRevMajor major) const {
  if (!request_.isAdd()) return 0;
  return request_.key().hwPayload(request_.payload(), vornStatus()->layoutFapType(), major,
                                  fapRevProperties_);
}

// The egress and unknown cases end the process. A request that takes has accepted does not get to
// them, because takes refuses those types first.
FapMaskTypes AradISemWriteCmd::fapMaskTypesList() const {
  const SemKeyType keyType = request_.key().keyType();
  switch (reachOf(keyType)) {
    case Reach::bothGenerations: return VornSchanCmdlet::fapMaskTypesList();
    case Reach::firstGeneration: return fapTypeToFapMaskTypeList(Vorn::fapTypeJericho);
    case Reach::secondGeneration: return secondGenerationMaskTypes();
    case Reach::byCore: return fapMaskTypesListISemVxlanVni();
    case Reach::egress: ZEL_FAIL("false", "Invalid keyType: ", keyType);
    default: ZEL_FAIL("false", "Unexpected keyType: ", keyType);
  }
}

// With the toggle off a VNI goes where the base class sends it. With it on the table and the core
// decide together, and a table other than these two ends the process.
FapMaskTypes AradISemWriteCmd::fapMaskTypesListISemVxlanVni() const {
  if (!toggleJ2DivergentVniToVsiLifEnabled()) return VornSchanCmdlet::fapMaskTypesList();
  switch (physicalTableId()) {
    case PhysicalTableId::physicalTableIsem2: return fapMaskTypesListISem2VxlanVni();
    case PhysicalTableId::physicalTableIsem3: return fapMaskTypesListISem3VxlanVni();
    default: ZEL_FAIL("false", "Unexpected physicalTableId: ", physicalTableId());
  }
}

FapMaskTypes AradISemWriteCmd::fapMaskTypesListISem2VxlanVni() const {
  using enum Vorn::FapMaskType;
  // Core 0 has a list of its own, while a core 1 entry of this table goes to the first-generation
  // chips. The list is static, so it is built on the first call and reused.
  static const FapMaskTypes core0 = getFapMaskType({maskTypeBcm88375, maskTypeBcm88680, maskTypeBcm88470,
                                                    maskTypeBcm88690, maskTypeBcm88850, maskTypeBcm88859});
  return isCore0(localCoreId()) ? core0 : firstGenerationMaskTypes();
}

FapMaskTypes AradISemWriteCmd::fapMaskTypesListISem3VxlanVni() const {
  using enum Vorn::FapMaskType;
  // The core 0 list is contained in that of the other table, so those chips get a core 0 VNI in
  // both. The core 1 list names two chips that the other table's core 0 list lacks.
  static const FapMaskTypes core0 = getFapMaskType({maskTypeBcm88690, maskTypeBcm88850, maskTypeBcm88859});
  static const FapMaskTypes core1 = getFapMaskType({maskTypeBcm88800, maskTypeBcm88480});
  return isCore0(localCoreId()) ? core0 : core1;
}

}  // namespace Hardware::VornTunnel
