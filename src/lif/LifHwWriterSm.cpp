#include "lif/LifHwWriterSm.h"

#include "base/zel/FastTrace.h"
#include "platform/mdb/Utils.h"
#include "types/InLifCapacity.h"

ZEL_SOURCE("LifHwWriterSm")
ZEL_TRACE_FACILITY("LifHwWriterSm")

namespace Hardware::VornTunnel {

using Quillix::Fapmask;

LifHwWriterSm::LifHwWriterSm(Ptr<VornMdb::TableManager> mdbTableManager, Ptr<const Vorn::Status> vornStatus,
                             Ptr<AradIhpLifTable> lifTableShadow,
                             Ptr<const FapRevProperties> fapRevProperties,
                             Ptr<Quillix::CmdRingConfig> cmdRingConfig,
                             Ptr<const LifIndexToEntry> lifIndexToEntry,
                             Ptr<const LifIndexToEntry> wellKnownLifIndexToEntry)
    : mdbTableManager_(std::move(mdbTableManager)),
      vornStatus_(std::move(vornStatus)),
      lifTableShadow_(std::move(lifTableShadow)),
      fapRevProperties_(std::move(fapRevProperties)),
      cmdRingConfig_(std::move(cmdRingConfig)),
      lifIndexToEntry_(std::move(lifIndexToEntry)),
      wellKnownLifIndexToEntry_(std::move(wellKnownLifIndexToEntry)) {
  watch(lifIndexToEntry_->lifEntryAndUniqueKey(), &LifHwWriterSm::handleLifEntryWrite);
  watch(lifIndexToEntry_->externalInLifData(), &LifHwWriterSm::handleExternalInLifData);
  watch(wellKnownLifIndexToEntry_->lifEntryAndUniqueKey(), &LifHwWriterSm::handleWellKnownLifWrite);
  handleInitialized();
}

void LifHwWriterSm::handleInitialized() {
  ZEL_TRACE(8, __func__);
  initializedIs(true);
  // An entry that this layout cannot hold at its index is the last layout's, and the in-LIF machine forgets
  // it.
  const InLifCapacity& capacity = *lifTableShadow_->inLifCapacity();
  withdrawMisplaced(capacity);
  for (const auto& [lifIndex, held] : lifIndexToEntry_->lifEntryAndUniqueKey()) {
    if (capacity.canHold(lifIndex, held.entry())) write(lifIndex, held);
  }
  // The placing of the well-known entries changes nothing in a map that outlived the last agent, but a new
  // layout of local memory has started the shadow empty, and the first generation is downloaded from it.
  for (const auto& [lifIndex, held] : wellKnownLifIndexToEntry_->lifEntryAndUniqueKey()) {
    if (lifIndex.startingBank().managedByVornTunnel() &&
        lifTableShadow_->lifEntry(lifIndex) != held.entry()) {
      handleWellKnownLifWrite(lifIndex);
    }
  }
}

// After a kill local memory alone holds what the last agent wrote. What this layout places elsewhere no
// request can claim again: it is withdrawn, from the shadow and from the first generation, which is
// downloaded from the shadow. So is every record past the end of a bank in this layout, as a VTEP at the top
// of bank 1 after a BCM88470 halved the banks of a BCM88375 switch, which the larger chips would keep without
// an owner. Within the banks, only a VTEP's bank follows the layout, so only the bank where the other
// generation keeps VTEPs can hold one that this layout does not, as a Jericho2's VTEP in bank 3 after a
// Jericho joined. The map's own entries are the in-LIF machine's to forget.
void LifHwWriterSm::withdrawMisplaced(const InLifCapacity& capacity) {
  const Vorn::FapType layout = capacity.layoutFapType();
  const AradLifBank otherVtepBank =
      vtepLifBank(layout == Vorn::fapTypeJericho ? Vorn::fapTypeJericho2 : Vorn::fapTypeJericho);
  for (const AradLifBank bank :
       {AradLifBank::lifBankWellKnown(), AradLifBank::lifBankAc(), AradLifBank::lifBankTunnel()}) {
    const U32 first = bank == otherVtepBank ? 0 : capacity.logicalBankSize(bank);
    for (const VornLifIndex& lifIndex :
         lifTableShadow_->indicesHeld(bank, first, AradIhpLifTable::recordsPerBank)) {
      const AradLifEntry entry = lifTableShadow_->lifEntry(lifIndex);
      if (capacity.canHold(lifIndex, entry) || lifIndexToEntry_->lifEntryAndUniqueKeyHas(lifIndex)) continue;
      ZEL_TRACE(0, "LifHwWriterSm::", __func__, " ", lifIndex, " of local memory cannot hold ", entry,
                " in this layout: it is withdrawn");
      handleLifEntryWrite(lifIndex);
    }
  }
}

// Only a host that cleared `initialized` by name finds it clear; handleInitialized then writes what came
// meanwhile.
void LifHwWriterSm::handleLifEntryWrite(const VornLifIndex& lifIndex) {
  ZEL_TRACE(8, __func__);
  if (!initialized()) return;
  ZEL_SASSERT(!!lifIndex, "lifIndex being written should not be null");
  // A released index reads as the empty entry, and is written with it.
  write(lifIndex, lifIndexToEntry_->lifEntryAndUniqueKey(lifIndex));
}

void LifHwWriterSm::write(const VornLifIndex& lifIndex, const LifEntryAndUniqueKey& held) {
  AradLifEntry entry = held.entry();
  if (held) {
    if (entry.hasExternalInLifData()) associateLifIndexAndId(lifIndex, entry.additionalData(), true);
    entry.additionalDataIs(resolvedData(lifIndex, entry));
  } else if (lifIndexToLifIdHas(lifIndex)) {
    associateLifIndexAndId(lifIndex, InLifId(), false);
  }

  ZEL_TRACE(8, "LifHwWriteSm::handleLifEntryWrite index ", lifIndex.index());
  const Ptr<Quillix::SchanCmds> batch = beginWrite(Fapmask::allFaps(), lifIndex, entry, held.uniqueKey());
  if (layoutFapType() == Vorn::fapTypeJericho && lifIndex.startingBank().useExtendedLif()) {
    ZEL_TRACE(8, "LifHwWriteSm::handleLifEntryWrite additionalDataEntryIndex ",
              lifIndex.additionalDataLifIndex().index());
    LifHwWrapper::route(lifIndex.startingBank(), *mdbTableManager_, *batch,
                        additionalDataCmd(lifIndex, entry.additionalData(), held.uniqueKey()));
  }
  cmdRingConfig_->send(batch);
}

void LifHwWriterSm::handleWellKnownLifWrite(const VornLifIndex& lifIndex) {
  ZEL_TRACE(8, __func__);
  if (!initialized()) return;
  ZEL_SASSERT(!!lifIndex, "lifIndex being written should not be null");
  const LifEntryAndUniqueKey held = wellKnownLifIndexToEntry_->lifEntryAndUniqueKey(lifIndex);
  ZEL_SASSERT(!!held, "Invalid removal of well-known in-LIF entry");
  ZEL_ASSERT_AS(!held.uniqueKey(), "uniqueKey == 0");

  const Fapmask fapmask = lifIndex.startingBank() == AradLifBank::lifBankWellKnown()
                              ? Fapmask::allFaps()
                              : VornMdb::Utils::mdbFapmask(vornStatus_);
  cmdRingConfig_->send(beginWrite(fapmask, lifIndex, held.entry(), held.uniqueKey()));
}

Vorn::FapType LifHwWriterSm::layoutFapType() const {
  return lifTableShadow_->inLifCapacity()->layoutFapType();
}

// Mirrors the entry in the shadow, as the command would, and returns a new batch that holds its command for
// the FAPs that can hold it, handed to the managed tables of its bank. Bank 0 has no records.
Ptr<Quillix::SchanCmds> LifHwWriterSm::beginWrite(const Fapmask& fapmask, const VornLifIndex& lifIndex,
                                                  const AradLifEntry& entry, LifUniqueKey uniqueKey) {
  const VornHwLifIndex row = lifIndex.hwLifIndex(layoutFapType(), Vorn::majorBcm88375);
  const Ptr<AradLifWriteCmd> cmd =
      aradLifWriteCmdFactory(lifTableShadow_->fapsHolding(fapmask, row, entry), vornStatus_,
                             /*isHwIndex=*/false, lifIndex, row, entry, uniqueKey, fapRevProperties_);
  if (lifIndex.startingBank().managedByVornTunnel()) {
    lifTableShadow_->lifEntryAndUniqueKeyIs(lifIndex, entry, uniqueKey);
  }
  Ptr<Quillix::SchanCmds> batch = Quillix::schanCmdsFactory();
  LifHwWrapper::route(lifIndex.startingBank(), *mdbTableManager_, *batch, cmd);
  return batch;
}

// The row that an even index and the next share, from the data just written at `lifIndex` and the
// neighbour's. It is not mirrored: the shadow derives it from the two.
Ptr<AradLifWriteCmd> LifHwWriterSm::additionalDataCmd(const VornLifIndex& lifIndex, U64 data,
                                                      LifUniqueKey uniqueKey) const {
  const VornLifIndex neighbour(lifIndex.index() ^ 1u, lifIndex.startingBank());
  const LifEntryAndUniqueKey* held = lifIndexToEntry_->lifEntryAndUniqueKey().find(neighbour);
  // After a kill the neighbour may be a survivor that carries traffic but has not been requested again yet.
  // Unless this layout cannot hold it at its index: then it is the last layout's, which the start withdraws
  // or the in-LIF machine forgets, and its data is not written again.
  const AradLifEntry neighbourEntry = held ? held->entry() : lifTableShadow_->lifEntry(neighbour);
  U64 neighbourData = 0;
  if (neighbourEntry && lifTableShadow_->inLifCapacity()->canHold(neighbour, neighbourEntry)) {
    neighbourData = held ? resolvedData(neighbour, neighbourEntry) : neighbourEntry.additionalData();
  }
  const bool odd = lifIndex.index() & 1u;
  const VornHwLifIndex row = lifIndex.additionalDataLifIndex();
  const AradLifEntry entry =
      AradLifEntry::additionalDataEntry(odd ? neighbourData : data, odd ? data : neighbourData);
  const Ptr<AradLifWriteCmd> cmd =
      aradLifWriteCmdFactory(lifTableShadow_->fapsHolding(Fapmask::allFaps(), row, entry), vornStatus_,
                             /*isHwIndex=*/true, VornLifIndex(), row, entry, uniqueKey, fapRevProperties_);
  return cmd;
}

U64 LifHwWriterSm::inLifDataForLifIndex(const VornLifIndex& lifIndex) const {
  return resolvedData(lifIndex, lifIndexToEntry_->lifEntryAndUniqueKey(lifIndex).entry());
}

U64 LifHwWriterSm::resolvedData(const VornLifIndex& lifIndex, const AradLifEntry& entry) const {
  const U64 inLifData = entry.additionalData();
  if (!entry.hasExternalInLifData()) {
    ZEL_TRACE(8, "LifHwWriterSm::inLifDataForLifIndex lifEntry at ", lifIndex,
              " has no additional data to resolve");
    return inLifData;
  }
  ZEL_ASSERT_AS(resolves(entry), "inLifData");
  const U64 resolved = lifIndexToEntry_->externalInLifData(inLifData);
  ZEL_TRACE(8, "LifHwWriterSm::inLifDataForLifIndex lifEntry at ", lifIndex, " has additional data ",
            inLifData, " resolved to ", resolved);
  return resolved;
}

void LifHwWriterSm::associateLifIndexAndId(const VornLifIndex& lifIndex, InLifId inLifId, bool associated) {
  const InLifId cached = lifIndexToLifId(lifIndex);
  DUOLOG(8,
         "LifHwWriterSm::{} lifIndex.index {} lifIndex.startingBank {} inLifId {} inLifIdCached {} "
         "associated {}",
         __func__, lifIndex.index(), lifIndex.startingBank(), inLifId, cached, associated);
  if (const Ptr<VornLifIndexSet> old = lifIdToLifIndexSet(cached);
      old && (!associated || cached != inLifId)) {
    old->lifIndexDel(lifIndex);
    if (old->lifIndex().empty()) lifIdToLifIndexSetDel(cached);
  }
  if (associated) {
    lifIdToLifIndexSetIs(inLifId)->lifIndexIs(lifIndex);
    lifIndexToLifIdIs(lifIndex, inLifId);
  } else {
    lifIndexToLifIdDel(lifIndex);
  }
}

void LifHwWriterSm::handleExternalInLifData(InLifId inLifId) {
  ZEL_TRACE(8, "LifHwWriterSm::", __func__, " inLifId ", inLifId);
  const Ptr<const VornLifIndexSet> users = lifIdToLifIndexSet(inLifId);
  if (!users) {
    ZEL_TRACE(8, "LifHwWriterSm::", __func__, " no lif indices found for inLifId ", inLifId);
    return;
  }
  for (const VornLifIndex& lifIndex : users->lifIndex()) {
    ZEL_TRACE(8, "LifHwWriterSm::", __func__, " lifIndex ", lifIndex, " found for inLifId ", inLifId);
    ZEL_ASSERT_AS(lifIndexToLifId(lifIndex) == inLifId, "lifIndexToLifId( lifIndex ) == inLifId");
    handleLifEntryWrite(lifIndex);
  }
}

}  // namespace Hardware::VornTunnel
