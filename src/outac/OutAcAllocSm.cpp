#include "outac/OutAcAllocSm.h"

#include <utility>

#include "base/zel/Trace.h"
#include "tables/OutAcWriteCmd.h"
#include "types/J2OutAcShadowEntry.h"

ZEL_SOURCE("OutAcSm")
ZEL_TRACE_FACILITY("OutAcSm")

namespace Hardware::VornTunnel {

OutAcAllocSm::OutAcAllocSm(U32 nAcs, OutAcIndexSet reservedAcs, Ptr<const Vorn::Status> vornStatus,
                           Ptr<const OutAcConfig> config, Ptr<OutAcStatus> status,
                           Ptr<const OutAcStatus> startupStatus,
                           Ptr<const OutAcReservedConfig> reservedConfig, Ptr<EedbAcInfo> eedbAcInfo,
                           Ptr<Quillix::CmdRingConfig> cmdRingConfig,
                           Ptr<VornMdb::TableManager> mdbTableManager,
                           Ptr<VornMdb::EedbBlockAllocStatus> mdbEedbBlockAllocStatus,
                           Ptr<VornMdb::EedbBlockAllocConfig> mdbEedbBlockAllocConfig,
                           bool writeToHardwareAndShadow)
    : Reactor(StartOff{}),
      nAcs_(nAcs),
      reservedAcs_(std::move(reservedAcs)),
      vornStatus_(std::move(vornStatus)),
      config_(std::move(config)),
      status_(std::move(status)),
      startupStatus_(std::move(startupStatus)),
      reservedConfig_(std::move(reservedConfig)),
      eedbAcInfo_(std::move(eedbAcInfo)),
      cmdRingConfig_(std::move(cmdRingConfig)),
      mdbTableManager_(std::move(mdbTableManager)),
      mdbEedbBlockAllocStatus_(std::move(mdbEedbBlockAllocStatus)),
      mdbEedbBlockAllocConfig_(std::move(mdbEedbBlockAllocConfig)),
      writeToHardwareAndShadow_(writeToHardwareAndShadow) {
  watch(config_->acRequest(), &OutAcAllocSm::handleAcRequest);
  watch(vornStatus_->fapRevision(), &OutAcAllocSm::handleFapRevision);
  if (reservedConfig_) watch(reservedConfig_->entry(), &OutAcAllocSm::handleReservedAc);
  followFromNowOn(config_->acRequest(), acRequest_);
  handleInitialized();
}

// Only the constructor starts the machine; a host that calls this again by name would drop every status.
void OutAcAllocSm::handleInitialized() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  if (std::exchange(started_, true)) Zel::raise<Zel::RangeError>("OutAcAllocSm has already started");
  startupModeIs(true);
  // What an earlier machine published owns no index here. One removal at a time, in the order of a walk, as
  // the removal of all would make them, but without first copying the whole status aside.
  for (const auto& [acKey, entry] : status_->acEntry()) status_->acEntryDel(acKey);

  mdbEedbEntryConfigIs(VornMdb::eedbEntryRequestConfigFactory());
  mdbEedbEntryStatusIs(VornMdb::eedbEntryResponseStatusFactory());
  mdbEedbTableIs(mdbTableManager_->managedTable(VornMdb::ManagedTableId::managedTableEedb));
  if (jericho2Mode_) {
    doStartJericho2();
  } else {
    doStartJericho();
  }

  // Those that want an index go first, before one that takes any can get it. Each request's reactor is made
  // just before it is served, while its node is at hand.
  acRequestReserve(config_->acRequest().size());
  for (const bool wantsIndex : {true, false}) {
    for (const auto& [acKey, request] : config_->acRequest()) {
      if ((acKey.acIndex() != OutAcIndex::anyIndex()) != wantsIndex) continue;
      acRequest_.is(*this, acKey, request);
      serveRequested(acKey);
    }
  }
}

void OutAcAllocSm::NestedSm_AcRequest::onNotifier() {
  // A nested reactor hears its request only while the configuration holds it.
  watch(notifier().reqCount(), [this](Vorn::VtAppId) { sm().serveRequested(notifier().acKey()); });
}

void OutAcAllocSm::handleAcRequest() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  for (const auto& [acKey, request] : config_->acRequest()) serveRequested(acKey);
}

void OutAcAllocSm::handleAcRequest(const OutAcKey& acKey) {
  if (jericho2Mode_) return handleAcRequestMdb(acKey);
  doServeJericho(acKey, config_->acRequestHas(acKey));
}

void OutAcAllocSm::serveRequested(const OutAcKey& acKey) {
  if (!jericho2Mode_) return doServeJericho(acKey, /*requested=*/true);
  if (!pendingOutAcKeyToRequestIdHas(acKey)) doServeMdb(acKey, /*requested=*/true);
}

Vorn::FapId OutAcAllocSm::fapOf(const OutAcKey& acKey) {
  ZEL_ASSERT_AS(acKey.fapMask().single(), "acKey.fapMask().fapIds() == 1");
  return acKey.fapMask().firstFapId();
}

// Each bound is the one that fapOf, handleAcRequestMdb, the shadow record or the encoder asserts. A key of no
// application is a reserved entry's, which no request may take or release.
bool OutAcAllocSm::refuses(const OutAcKey& acKey) const {
  const char* why = [&]() -> const char* {
    const Quillix::Fapmask& fapMask = acKey.fapMask();
    if (!fapMask.single() || fapMask.firstFapId().value() >= fapCount_) {
      return " names no single FAP of the system";
    }
    if (acKey.appId() == Vorn::vtAppInvalid) return " names no application";
    if (jericho2Mode_ && acKey.pool() != OutAcPool::poolCommon) return " is of a pool that Jericho2 lacks";
    if (jericho2Mode_ && !J2OutAcShadowEntry::holds(acKey)) return " cannot be kept in the shadow";
    if (!OutAcValue::holds(acKey.acFormat(), jericho2Mode_ ? Vorn::fapTypeJericho2 : Vorn::fapTypeJericho)) {
      return " has a format that the generation lacks";
    }
    return chipRefusal(fapMask.firstFapId(), acKey);
  }();
  if (!why) return false;
  ZEL_TRACE(0, "OutAcAllocSm::", __func__, " acKey: ", acKey, why);
  return true;
}

// Nothing while the FAP's chip is unknown. The allocation serves one generation, the one that it started on.
const char* OutAcAllocSm::chipRefusal(Vorn::FapId fapId, const OutAcKey& acKey) const {
  const Vorn::FapRevision* revision = vornStatus_->revisionOf(fapId);
  if (!revision) return nullptr;
  if (revision->fapType() != (jericho2Mode_ ? Vorn::fapTypeJericho2 : Vorn::fapTypeJericho)) {
    return " is for a FAP of a generation that the allocation does not serve";
  }
  if (!OutAcValue::encodes(revision->chipType(), acKey.acFormat(), acKey.innerOutlif())) {
    return " cannot be written to its chip";
  }
  return nullptr;
}

// Once a FAP's chip is known, an out-AC that it cannot take is withdrawn, as if its request had gone; the
// request stays, to be served when it changes on a chip that can. A reserved one comes back, as at a start,
// once a chip that can take it is in the FAP's place. A FAP that leaves keeps its out-ACs until they are
// withdrawn.
void OutAcAllocSm::handleFapRevision(Vorn::FapId fapId) {
  const Vorn::FapRevision* revision = vornStatus_->fapRevision().find(fapId);
  if (!revision) return;
  const ChipType chipType = revision->chipType();
  std::vector<OutAcEntry> refused;
  for (const auto& [acKey, entry] : status_->acEntry()) {
    if (acKey.fapMask().firstFapId() == fapId && chipRefusal(fapId, acKey)) refused.push_back(entry);
  }
  for (const OutAcEntry& entry : refused) {
    ZEL_TRACE(0, "OutAcAllocSm::", __func__, " acKey: ", entry.acKey(), chipRefusal(fapId, entry.acKey()),
              ": withdrawn from FAP ", fapId, " (", chipType, ")");
    doWithdraw(fapId, entry.acKey(), entry.acIndex());
  }
  doInstallReserved(fapId);
}

void OutAcAllocSm::doWithdraw(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index) {
  if (jericho2Mode_) {
    doReleaseMdb(fapId, acKey, index);
  } else {
    doReleaseJericho(fapId, acKey, index);
  }
  status_->acEntryDel(acKey);
}

void OutAcAllocSm::doInstall(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index) {
  doWrite(fapId, acKey.pool(), index, acKey);
  status_->acEntryIs({acKey, index});
}

void OutAcAllocSm::fapWriteAc(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index, const OutAcKey& acKey) {
  requireWritable(fapId, pool, index, acKey);
  doWrite(fapId, pool, index, acKey);
}

// What a caller by name hands in. Each bound is the one that the shadow or the encoder asserts.
void OutAcAllocSm::requireWritable(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index,
                                   const OutAcKey& acKey) const {
  const Ptr<EedbAcInfoEntry> info = eedbAcInfo_->acInfo(pool);
  const Vorn::FapRevision* revision = vornStatus_->fapRevision().find(fapId);
  const bool inTable = fapId.value() < fapCount_ && info && info->shadow() &&
                       (jericho2Mode_ ? J2OutAcShadowEntry::holdsIndex(index) : index < nAcs_);
  const bool writable =
      OutAcValue::holds(acKey.acFormat(), jericho2Mode_ ? Vorn::fapTypeJericho2 : Vorn::fapTypeJericho) &&
      (!jericho2Mode_ || J2OutAcShadowEntry::holds(acKey)) &&
      (!revision || OutAcValue::encodes(revision->chipType(), acKey.acFormat(), acKey.innerOutlif()));
  if (inTable && writable) return;
  Zel::raise<Zel::RangeError>("OutAcAllocSm cannot write ", acKey, " at ", index, " of fap ", fapId, " in ",
                              pool);
}

void OutAcAllocSm::doWrite(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index, const OutAcKey& acKey) {
  ZEL_TRACE(8, "OutAcAllocSm::fapWriteAc fap: ", fapId, " index: ", index, " format: ", acKey.acFormat());
  if (!writeToHardwareAndShadow_) return;
  VornEedbAcTable& shadow = eedbAcInfo_->shadowOf(pool);
  if (!shadow.tableSupportedOnFap(fapId)) {
    ZEL_TRACE(8, "OutAcAllocSm::fapWriteAc table not supported");
    // A first-generation clearing, whose key names no FAP, still lets go of what the shadow kept while the
    // FAP's chip was unknown: else a chip that has the table and takes the FAP's place later is downloaded
    // it.
    if (!jericho2Mode_ && !acKey.fapMask()) shadow.acKeyIs(fapId.value(), index, acKey);
    return;
  }

  ZEL_SASSERT(mdbEedbTable(), "the table manager has no ", VornMdb::ManagedTableId::managedTableEedb);
  // Each reference is handed on, not copied.
  Ptr<Quillix::SchanCmds> batch = Quillix::schanCmdsFactory();
  Ptr<VornMdb::ManagedTableSchanCmdlet> cmd =
      makeWriteCmd(shadow, fapId, index, acKey.acFormat(), acKey.innerOutlif());
  mdbEedbTable()->cacheWriteCmd(cmd);
  batch->cmdEnq(std::move(cmd));
  shadow.acKeyIs(fapId.value(), index, acKey);
  cmdRingConfig_->send(std::move(batch));
}

Ptr<OutAcWriteCmd> OutAcAllocSm::writeAcCmd(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index,
                                            const EedbAcFormat& format, Vorn::Outlif nextOutlif) const {
  return makeWriteCmd(eedbAcInfo_->shadowOf(pool), fapId, index, format, nextOutlif);
}

Ptr<OutAcWriteCmd> OutAcAllocSm::makeWriteCmd(const VornEedbAcTable& shadow, Vorn::FapId fapId,
                                              OutAcIndex index, const EedbAcFormat& format,
                                              Vorn::Outlif nextOutlif) const {
  ZEL_TRACE(7, "writeAcCmd: fapId: ", fapId, " acIndex: ", index);
  // Only a first-generation entry holds a second out-AC, which the command reads from this shadow. The
  // table's own type says so at the cost of a call, where a failing cast walks the class tree.
  const auto* halves =
      shadow.type() == TableType::jerichoEedbAc ? static_cast<const JerichoEedbAcTable*>(&shadow) : nullptr;
  return outAcWriteCmdFactory({Quillix::FapId(fapId.value())}, vornStatus_, index, format, nextOutlif,
                              halves);
}

bool OutAcAllocSm::indexIsValid(OutAcPool pool, OutAcIndex index) const {
  if (vornStatus_->layoutFapType() != Vorn::fapTypeJericho || pool == OutAcPool::poolSviEgress) {
    return index < nAcs_;
  }
  const bool ofL3Pool = index >= firstL3SubintfOutAc && index <= lastL3SubintfOutAc;
  return ofL3Pool == (pool == OutAcPool::poolL3Subinterface);
}

}  // namespace Hardware::VornTunnel
