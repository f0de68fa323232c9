#include "commands/AradESemWriteCmd.h"

#include <optional>

#include "accessors/EsemMgmtReq.h"
#include "base/zel/Trace.h"
#include "commands/SemFrame.h"
#include "platform/agent/SemKeyViews.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {

using Vorn::FapRevision;
using Zel::Hex;
using enum SemKeyType;
using enum SemPayloadType;

namespace {

// Some payloads ask for a request format of their own in place of their key's. The others are not sent.
std::optional<U8> variantOfAdd(SemPayloadType payloadType, U8 keyVariant) {
  switch (payloadType) {
    case esemPayloadEtpsAcStat:
    case esemPayloadEtpsDualHome:
    case esemPayloadEtpsSvtag: return keyVariant;
    case esemPayloadEtpsTcpMss: return EsemMgmtReq::tcpMss;
    case esemPayloadEtpsAcStatNoMacSec: return EsemMgmtReq::secondVlanAc;
    case esemPayloadEtpsL2FodoVlans: return EsemMgmtReq::reducedAc;
    default: return std::nullopt;
  }
}

bool isEsemKey(SemKeyType keyType) {
  return keyType == esemVsiVd || keyType == esemCvidVdFodo || keyType == esemGlobInLifVd ||
         keyType == esemLocalOutlif;
}

// The first generation's register takes only these.
bool firstGenerationTakes(const SemEntry& request) {
  return request.key().keyType() == esemVsiVd &&
         (!request.isAdd() || request.payload().payloadType() == payloadBasic);
}

// Stands for a request in a dry run of the writes below: it notes whether every field is in the format and
// wide enough for its value.
class FieldTrial {
 public:
  FieldTrial(ChipType chipType, U8 variant) : req_(chipType, variant) {}
  bool fits() const { return fits_; }

#define TRIAL_FIELD(name, Name)                                   \
  bool is##Name##Valid() const { return req_.is##Name##Valid(); } \
  void name##Is(U64 value) { fits_ &= req_.is##Name##Valid() && value >> req_.name##Len() == 0; }
  TRIAL_FIELD(fodo, Fodo)
  TRIAL_FIELD(cVid, CVid)
  TRIAL_FIELD(vlanDomain, VlanDomain)
  TRIAL_FIELD(globInLif, GlobInLif)
  TRIAL_FIELD(esemLocalOutLif, EsemLocalOutLif)
  TRIAL_FIELD(egressLastLayer, EgressLastLayer)
  TRIAL_FIELD(statObjectId, StatObjectId)
  TRIAL_FIELD(statObjectCmd, StatObjectCmd)
  TRIAL_FIELD(outLifProfile, OutLifProfile)
  TRIAL_FIELD(encapQosModel, EncapQosModel)
  TRIAL_FIELD(remarkProfile, RemarkProfile)
  TRIAL_FIELD(nwkQosIdx, NwkQosIdx)
  TRIAL_FIELD(vlanEditProfile, VlanEditProfile)
  TRIAL_FIELD(actionProfile, ActionProfile)
  TRIAL_FIELD(vlanEditVid1, VlanEditVid1)
  TRIAL_FIELD(vlanEditVid2, VlanEditVid2)
  TRIAL_FIELD(encapDestination, EncapDestination)
  TRIAL_FIELD(tcpSynMss, TcpSynMss)
  TRIAL_FIELD(tcpSynMssV6, TcpSynMssV6)
  TRIAL_FIELD(dualHoming, DualHoming)
  TRIAL_FIELD(fwdDomainNwkName, FwdDomainNwkName)
#undef TRIAL_FIELD

 private:
  EsemMgmtReq::WithStorage req_;
  bool fits_ = true;
};

template <class Request>
void writeKey(Request& req, const SemKey& key) {
  switch (key.keyType()) {
    case esemVsiVd: return req.fodoIs(ESemKeyVsiVd(key).vsi());
    case esemCvidVdFodo: {
      const ESemKeyCvidVdFodo vlan(key);
      req.fodoIs(vlan.fodo());
      req.cVidIs(vlan.cVid());
      return req.vlanDomainIs(vlan.vlanDomain());
    }
    case esemGlobInLifVd: {
      const ESemKeyGlobInLifVd inLif(key);
      req.globInLifIs(inLif.globInLif());
      return req.vlanDomainIs(inLif.vlanDomain());
    }
    default: return req.esemLocalOutLifIs(ESemKeyLocalOutlif(key).localOutlif());
  }
}

template <class Request>
void writeAcStat(Request& req, EsemPayloadEtpsAcStat ac) {
  req.egressLastLayerIs(ac.egressLastLayer());
  req.statObjectIdIs(ac.statObjectId());
  req.statObjectCmdIs(ac.statObjectCmd());
  req.outLifProfileIs(ac.outLifProfile());
  req.encapQosModelIs(ac.encapQosModel());
  if (req.isRemarkProfileValid()) req.remarkProfileIs(ac.remarkProfile());
  req.nwkQosIdxIs(ac.nwkQosIdx());
  req.vlanEditProfileIs(ac.vlanEditProfile());
  req.actionProfileIs(ac.actionProfile());
  if (req.isVlanEditVid1Valid()) req.vlanEditVid1Is(ac.vlanEditVid1());
  if (req.isVlanEditVid2Valid()) req.vlanEditVid2Is(ac.vlanEditVid2());
  if (req.isEncapDestinationValid()) req.encapDestinationIs(ac.encapDestination());
}

template <class Request>
void writeResult(Request& req, const SemPayload& payload) {
  switch (payload.payloadType()) {
    case esemPayloadEtpsTcpMss: {
      const EsemPayloadEtpsTcpMss mss(payload);
      req.tcpSynMssIs(mss.tcpSynMss());
      return req.tcpSynMssV6Is(mss.tcpSynMssV6());
    }
    case esemPayloadEtpsDualHome: return req.dualHomingIs(EsemPayloadEtpsDualHome(payload).dualHoming());
    case esemPayloadEtpsL2FodoVlans: {
      const EsemPayloadEtpsL2FodoVlans vlans(payload);
      req.fwdDomainNwkNameIs(vlans.fwdDomainNwkName());
      req.vlanEditProfileIs(vlans.vlanEditProfile());
      req.outLifProfileIs(vlans.outLifProfile());
      req.statObjectIdIs(vlans.statObjectId());
      return req.statObjectCmdIs(vlans.statObjectCmd());
    }
    case esemPayloadEtpsSvtag:
      return req.encapDestinationIs(EsemPayloadEtpsSvtag(payload).encapDestination());
    default: return writeAcStat(req, EsemPayloadEtpsAcStat(payload));
  }
}

[[gnu::cold]] Pilko::String describeFields(const EsemMgmtReq& req) {
  return Zel::join(
      {" (k) cVid: 0x", Hex{req.isCVidValid() ? req.cVid() : 0u},                               //
       " (k) VD:   0x", Hex{req.isVlanDomainValid() ? req.vlanDomain() : 0u},                   //
       " (k) fodo: 0x", Hex{req.isFodoValid() ? req.fodo() : 0u},                               //
       " (k) localOutlif: 0x", Hex{req.isEsemLocalOutLifValid() ? req.esemLocalOutLif() : 0u},  //
       " (r) vlanEditVid1: 0x", Hex{req.isVlanEditVid1Valid() ? req.vlanEditVid1() : 0u},       //
       " (r) vlanEditVid2: 0x", Hex{req.isVlanEditVid2Valid() ? req.vlanEditVid2() : 0u},       //
       " (r) encapDestination: 0x", Hex{req.isEncapDestinationValid() ? req.encapDestination() : 0u}});
}

}  // namespace

bool AradESemWriteCmdBase::takes(const SemEntry& request, ChipType chipType) {
  if (!hasMdb(chipType)) return firstGenerationTakes(request);
  const SemKey& key = request.key();
  if (!isEsemKey(key.keyType())) return false;
  // Only the chips that have its format are sent such a key.
  if (key.keyType() == esemLocalOutlif &&
      !EsemMgmtReq::chipTypeVariantValid(chipType, EsemMgmtReq::outLifEncap)) {
    return true;
  }
  const U8 keyVariant =
      key.asicUtilsVariant(chipTypeToFapRevMajor(chipType), VornMdb::PhysicalTableId::physicalTableEsem);
  const std::optional<U8> variant =
      request.isAdd() ? variantOfAdd(request.payload().payloadType(), keyVariant) : keyVariant;
  if (!variant) return false;
  FieldTrial req(chipType, *variant);
  writeKey(req, key);
  if (request.isAdd()) writeResult(req, request.payload());
  return req.fits();
}

bool AradESemWriteCmdBase::reaches(Quillix::FapId fap, const FapRevision& fapRevision) const {
  if (takes(request_, fapRevision.chipType())) [[likely]]
    return true;
  ZEL_TRACE(0, "AradESemWriteCmdBase::", __func__, " ", request_, " is not sent to FAP ", fap, " (",
            fapRevision.chipType(), "), which cannot hold it");
  return false;
}

U32 AradESemWriteCmdBase::vorn_dwc_write(const FapRevision& fapRevision) const {
  const ChipType chipType = fapRevision.chipType();
  if (!hasMdb(chipType)) return semRegisterWriteWords;
  return SchanCmdletBuf::requestWord + EsemMgmtReq::tableWidth(chipType, defaultVariant);
}

void AradESemWriteCmdBase::fillSchanCmdlet(SchanCmdletBuf* buf, const FapRevision& fapRevision,
                                           U8 coreId) const {
  ZEL_TRACE(8, "AradESemWriteCmdBase::", __func__);
  const ChipType chipType = fapRevision.chipType();
  if (hasMdb(chipType)) return emFillSchanCmdlet(buf, fapRevision, coreId);

  // Each core's ESEM is a variant of the one register, so a core that has none has no address either.
  const U8 variant = coreId;
  const U16 length = fillHeader<EsemMgmtReq>(*this, buf, fapRevision, /*coreId=*/0, Opcode::exactMatchWrite,
                                             /*tableEntry=*/0, /*arrayIndex=*/0, variant);
  EsemMgmtReq req(chipType, buf->data(), length, /*existing=*/false, variant);
  semTableIs(buf, coreId == 0 ? SemHwTable::esem0 : SemHwTable::esem1);
  if (request_.isAdd()) {
    ZEL_SASSERT_AS(request_.payload().payloadType() == payloadBasic,
                   "request().payload().payloadType() == payloadBasic()", "Unexpected payload type");
    req.esemPayloadIs(SemPayloadBasic(request_.payload()).value());
  }
  req.esemTypeIs(static_cast<U8>(request_.cmdType()));
  ZEL_ASSERT_AS(request_.key().keyType() == esemVsiVd, "request().key().keyType() == SemKeyType::esemVsiVd_");
  req.esemKeyIs(request_.key().hwKey(chipType));
  ZEL_TRACE(8, "AradESemWriteCmdBase::", __func__,
            describeSemRegisterWrite(*this, *buf, chipType, coreId, req.esemKey(), req.esemPayload()));
}

void AradESemWriteCmdBase::emFillSchanCmdlet(SchanCmdletBuf* buf, const FapRevision& fapRevision,
                                             U8 coreId) const {
  ZEL_TRACE(8, "AradESemWriteCmdBase::", __func__);
  const ChipType chipType = fapRevision.chipType();
  buf->clear();
  // The address is that of the default variant and core 0, whatever the request's format.
  const U16 length =
      fillHeader<EsemMgmtReq>(*this, buf, fapRevision, /*coreId=*/0, Opcode::exactMatchRequest);

  const SemKey& key = request_.key();
  const SemKeyType keyType = key.keyType();
  ZEL_SASSERT_AS(isEsemKey(keyType),
                 "request().key().keyType() == SemKeyType::esemVsiVd_ || "
                 "request().key().keyType() == SemKeyType::esemCvidVdFodo_ || "
                 "request().key().keyType() == SemKeyType::esemGlobInLifVd_ || "
                 "request().key().keyType() == SemKeyType::esemLocalOutlif_",
                 "Request key be one of esem key types");
  std::optional<U8> variant = key.asicUtilsVariant(chipTypeToFapRevMajor(chipType), physicalTableId());
  if (request_.isAdd()) variant = variantOfAdd(request_.payload().payloadType(), *variant);
  ZEL_SASSERT_AS(variant,
                 "request().payload().payloadType() == esemPayloadEtpsAcStat() || "
                 "request().payload().payloadType() == esemPayloadEtpsTcpMss() || "
                 "request().payload().payloadType() == esemPayloadEtpsDualHome() || "
                 "request().payload().payloadType() == esemPayloadEtpsL2FodoVlans() || "
                 "request().payload().payloadType() == esemPayloadEtpsAcStatNoMacSec() || "
                 "request().payload().payloadType() == esemPayloadEtpsSvtag()",
                 "Payload should be one of esem extended payload types");

  EsemMgmtReq req(chipType, buf->data(SchanCmdletBuf::requestWord), length, /*existing=*/false, *variant);
  writeKey(req, key);
  if (request_.isAdd()) writeResult(req, request_.payload());
  req.commandIs(request_.emCommand());
  ZEL_TRACE(8, "AradESemWriteCmdBase::", __func__, " chipType: ", chipType, " coreId: ", coreId,
            " fapmask: ", fapmask(), " command: ", req.command(), describeFields(req));
}

FapMaskTypes AradESemWriteCmdBase::fapMaskTypesList() const {
  switch (request_.key().keyType()) {
    case esemVsiVd:
    case esemCvidVdFodo:
    case esemGlobInLifVd: return VornSchanCmdlet::fapMaskTypesList();
    case esemLocalOutlif: {
      static const FapMaskTypes types = getFapMaskType({Vorn::maskTypeBcm88850, Vorn::maskTypeBcm88859});
      return types;
    }
    default: ZEL_FAIL("false", "Unexpected keyType: ", request_.key().keyType());
  }
}

FapMaskTypes AradESemCore1WriteCmd::fapMaskTypesList() const {
  static const FapMaskTypes types = getFapMaskType({Vorn::maskTypeBcm88680});
  return types;
}

}  // namespace Hardware::VornTunnel
