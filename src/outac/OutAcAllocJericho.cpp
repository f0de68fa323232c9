// OutAcAllocSm on the first generation.
#include "base/zel/Trace.h"
#include "commands/CommonUtils.h"
#include "outac/OutAcAllocSm.h"
#include "types/FapIds.h"
#include "types/OutAcValue.h"

ZEL_SOURCE("OutAcSm")
ZEL_TRACE_FACILITY("OutAcSm")

namespace Hardware::VornTunnel {

using enum OutAcPool;

void OutAcAllocSm::doStartJericho() {
  ZEL_ASSERT_AS(startupStatus_->acEntry().empty(), "startupStatus()->acEntrys() == 0");
  fapMgrSetIs();
  for (U32 fap = 0; fap < fapCount_; ++fap) fapMgrSet()->managerIs(fap, nAcs_, reservedAcs_);
  handleReservedAc();
}

// The checks at the door are for a request: a key that holds an index can always let it go. A key that
// passes them names a single FAP.
void OutAcAllocSm::doServeJericho(const OutAcKey& acKey, bool requested) {
  const OutAcEntry* entry = status_->acEntry().find(acKey);
  if (!entry) {
    if (requested && !refuses(acKey)) doAllocate(acKey.fapMask().firstFapId(), acKey);
    return;
  }
  // A reserved entry is the machine's own: no request takes or releases it.
  if (acKey.appId() == Vorn::vtAppInvalid) return;

  const Vorn::FapId fapId = fapOf(acKey);
  ZEL_TRACE(8, "OutAcAllocSm::handleAcRequest acKey: ", acKey, " fapId: ", fapId);
  const OutAcIndex index = entry->acIndex();
  if (!requested) return doWithdraw(fapId, acKey, index);
  const Ptr<FapOutAcManager> manager = fapMgrSet()->manager(fapId);
  // What the manager refuses by name is a broken invariant here.
  ZEL_ASSERT_AS(manager->isMine(index), "isMine( index )");
  ZEL_ASSERT_AS(!manager->isFree(acKey.pool(), index),
                "!fapMgrSet()->manager( fapId )->isFree( acKey.pool(), entry.acIndex() )");
}

// A reserved index stays taken: it goes to no key.
void OutAcAllocSm::doReleaseJericho(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index) {
  if (acKey.appId() != Vorn::vtAppInvalid) {
    const Ptr<FapOutAcManager> manager = fapMgrSet()->manager(fapId);
    ZEL_ASSERT_AS(manager->isMine(index), "isMine( index )");
    ZEL_ASSERT_AS(!manager->isFree(acKey.pool(), index), "!allocFromOutAcBmp->isBitSet( offset )");
    manager->free(acKey.pool(), index);
  }
  doClear(fapId, acKey.pool(), index);
}

// A FAP that came after the start has no manager, and so no index to give.
void OutAcAllocSm::doAllocate(Vorn::FapId fapId, const OutAcKey& acKey) {
  ZEL_TRACE(8, "OutAcAllocSm::handleAcRequest acKey: ", acKey, " fapId: ", fapId);
  OutAcIndex index = OutAcIndex::invalid();
  if (const Ptr<FapOutAcManager> manager = fapMgrSet()->manager(fapId)) {
    index = manager->allocIndex(acKey.pool(), acKey.acIndex());
    // Only an L3 sub-interface depends on the very index that it wants.
    if (index == OutAcIndex::invalid() && acKey.pool() == poolL3Subinterface && !acKey.isL3SubIntf()) {
      ZEL_TRACE(7, *manager, "intfId: ", acKey.intfId(), " alloc failure for: ", acKey.acIndex(),
                " try again");
      index = manager->allocIndex(poolL3Subinterface, OutAcIndex::anyIndex());
    }
    ZEL_TRACE(7, *manager, " alloc: ", index);
  }
  if (index == OutAcIndex::invalid()) {
    ZEL_TRACE(7, "alloc failure for ", acKey);
    return;
  }
  doInstall(fapId, acKey, index);
}

void OutAcAllocSm::fapClearAc(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index) {
  requireWritable(fapId, pool, index, OutAcKey());
  doClear(fapId, pool, index);
}

void OutAcAllocSm::doClear(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index) {
  ZEL_TRACE(8, "OutAcAllocSm::fapClearAc fapId: ", fapId, " index: ", index);
  doWrite(fapId, pool, index, OutAcKey());
}

void OutAcAllocSm::handleReservedAc() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  if (!reservedConfig_) return;
  for (const auto& [index, entry] : reservedConfig_->entry()) handleReservedAc(index);
}

void OutAcAllocSm::handleReservedAc(OutAcIndex index) {
  ZEL_TRACE(8, "OutAcAllocSm::", __func__, " ", index);
  const OutAcReservedEntry* entry = reservedConfig_->entry().find(index);
  if (!jericho2Mode_ && index != OutAcIndex::anyIndex() && !entry) {
    ZEL_TRACE(8, "don't support deleting reserved ac");
    return;
  }
  const Ptr<const FapIds> fapIds = fapmaskToFapIds(Quillix::Fapmask::allFaps(), vornStatus_);
  if (refusesReserved(index, entry, fapIds.get())) return;
  ZEL_ASSERT(fapIds && fapIds->allLive());

  reserved_.push_back(*entry);
  for (const auto& [fapId, live] : fapIds->fap()) {
    const Ptr<FapOutAcManager> outAcMgr = fapMgrSet()->manager(fapId);
    if (!outAcMgr) continue;
    const OutAcIndex taken = outAcMgr->allocIndex(poolCommon, index);
    ZEL_ASSERT_AS(taken == index, "outAcMgr->allocIndex( poolCommon_, index ) == index");
    outAcMgr->available(poolL3Subinterface).clearBit(index.value());
    const OutAcKey acKey({fapId.toQuillix()}, entry->format(), poolCommon, Vorn::vtAppInvalid);
    if (const char* why = chipRefusal(fapId, acKey)) {
      ZEL_TRACE(0, "OutAcAllocSm::handleReservedAc index: ", index, " fapId ", fapId, why,
                ": held unwritten");
      continue;
    }
    ZEL_TRACE(8, "Adding index ", index, " for fapId ", fapId);
    doInstall(fapId, acKey, index);
  }
}

// What a FAP's chip could not take before, or what was withdrawn from it, goes to the index that the FAP has
// held for it since the entry was taken.
void OutAcAllocSm::doInstallReserved(Vorn::FapId fapId) {
  if (reserved_.empty() || !fapMgrSet()->manager(fapId)) return;
  for (const OutAcReservedEntry& entry : reserved_) {
    const OutAcKey acKey({fapId.toQuillix()}, entry.format(), poolCommon, Vorn::vtAppInvalid);
    const OutAcEntry* held = status_->acEntry().find(acKey);
    if ((held && held->acIndex() == entry.index()) || chipRefusal(fapId, acKey)) continue;
    ZEL_TRACE(8, "Adding index ", entry.index(), " for fapId ", fapId);
    doInstall(fapId, acKey, entry.index());
  }
}

// Each bound is the one that the allocator or the encoder asserts, and every FAP is asked before any is
// written. An index that holds an entry takes no other.
bool OutAcAllocSm::refusesReserved(OutAcIndex index, const OutAcReservedEntry* entry,
                                   const FapIds* fapIds) const {
  const char* why = [&]() -> const char* {
    if (jericho2Mode_) return " Reserved OutAc is unsupported on Jericho2";
    if (index == OutAcIndex::anyIndex()) return " names no index";
    if (!fapIds) return " finds no FAP in the system";
    if (reservedAcs_.acIndexHas(index)) return " is of the L3 sub-interface pool";
    if (!OutAcValue::holds(entry->format(), Vorn::fapTypeJericho)) {
      return " has a format that the generation lacks";
    }
    for (const auto& [fapId, live] : fapIds->fap()) {
      const Ptr<FapOutAcManager> outAcMgr = fapMgrSet()->manager(fapId);
      if (!outAcMgr) continue;
      if (!outAcMgr->isMine(index)) return " is beyond every pool";
      if (!outAcMgr->isFree(poolCommon, index)) return " is already in use";
      const Vorn::FapRevision* revision = vornStatus_->fapRevision().find(fapId);
      if (revision && !OutAcValue::encodes(revision->chipType(), entry->format(), Vorn::Outlif::null())) {
        return " cannot be written to the chip of every FAP";
      }
    }
    return nullptr;
  }();
  if (!why) return false;
  ZEL_TRACE(0, "OutAcAllocSm::handleReservedAc index: ", index, why);
  return true;
}

}  // namespace Hardware::VornTunnel
