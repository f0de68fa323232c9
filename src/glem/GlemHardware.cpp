/*
 * Programs GLEM entries, which lead from a FAP's global outlif to a local one, into a software
 * table and into the chips. Writes, range flushes, downloads and the audit's removal of single
 * entries all end in one routine, which updates the table first and then sends a batch of commands
 * if the FAP has a GLEM. A download writes the entries of the status again, a flush clears whole
 * index ranges, and the audit removes what the table holds and the status does not.
 */
#include "base/ulo/Toggles.h"
#include "base/zel/Trace.h"
#include "glem/GlemSm.h"
#include "platform/chip/Simulation.h"
#include "platform/glem/GlemCmds.h"

ZEL_SOURCE("GlemSm")
ZEL_TRACE_FACILITY("GlemSm")

namespace Hardware::VornTunnel {

using Vorn::FapGlobalOutlif;
using Vorn::GlemCmdCode;
using Vorn::GlemEntry;

Ptr<Vorn::GlemTable> createGlemTable(const Ptr<const Vorn::Status>& vornStatus,
                                     Ptr<const FapRevProperties> fapRevProperties) {
  constexpr U32 simulatedEntriesPerFap = 4096;
  // The switch's layout, not the FAPs present, so that a line card out at a start changes nothing.
  U32 entriesPerFap = fapRevProperties->of(vornStatus->layoutFapType()).glemEntriesPerFap();
  // With 0 entries per FAP and 2 FAPs, simulation asks for 4096 * 2 = 8192 entries. Outside
  // simulation the size asked for stays 0.
  if (entriesPerFap == 0 && Vorn::inSimulation()) entriesPerFap = simulatedEntriesPerFap;
  return Vorn::glemTableFactory("glem", vornStatus, entriesPerFap * vornStatus->fapCount(), /*cmdOption=*/0,
                                /*cmdFlag=*/false);
}

Vorn::FapType GlemSm::checkedFapType(const char* caller, Vorn::FapId fapId) const {
  const Vorn::FapType fapType = vornStatus_->fapType(fapId);
  if (fapType == Vorn::fapTypeUnknown) ZEL_TRACE(8, "GlemSm::", caller, " fapId:", fapId, " doesn't exist");
  return fapType;
}

bool GlemSm::isGlemSupported(Vorn::FapId fapId) const {
  return holdsGlem(fapId, checkedFapType(__func__, fapId));
}

bool GlemSm::holdsGlem(Vorn::FapId fapId, Vorn::FapType fapType) const {
  // The type is tested first, so the revision is looked up only for a FAP that the chip status
  // knows.
  return fapType != Vorn::fapTypeUnknown &&
         fapRevProperties_->of(vornStatus_->fapRevision(fapId).major()).tableSupported(TableType::glem);
}

void GlemSm::cmdBatchEnqAndInc(const Ptr<Quillix::SchanCmds>& batch) {
  ZEL_TRACE(8, "GlemSm::", __func__);
  cmdRingConfig_->send(batch);
}

void GlemSm::fapWriteGlem(const GlemEntry& entry) {
  ZEL_TRACE(8, "GlemSm::", __func__, " glemEntry:", entry);
  programHardware(GlemCmdCode::glemWrite, entry);
}

void GlemSm::fapClearGlem(const GlemEntry& entry) {
  ZEL_TRACE(8, "GlemSm::", __func__, " glemEntry:", entry);
  programHardware(GlemCmdCode::glemDelete, entry);
}

void GlemSm::programHardware(GlemCmdCode code, const GlemEntry& entry) {
  ZEL_TRACE(8, "GlemSm::", __func__, " glemCmdCode:", code, " glemEntry:", entry);
  const Vorn::GlemKey key = entry.key();
  // Raised before the table or the chip is touched, so a bad key changes neither.
  if (!key.valid()) Zel::raise<Zel::RangeError>(entry, " has no valid key");
  const Vorn::FapId fapId = key.fapId();

  // The copy is what each FAP's GLEM is to hold, also for a FAP that the chip status has lost, as while its
  // line card is out: a withdrawal meanwhile is not kept for the chip that comes in its place.
  const Vorn::FapType fapType = checkedFapType("isGlemSupported", fapId);
  const bool supported = holdsGlem(fapId, fapType);
  // A FAP that is known to have no GLEM is kept out of the table, except in simulation.
  if (supported || fapType == Vorn::fapTypeUnknown || Vorn::inSimulation()) {
    const FapGlobalOutlif global(key.globalOutlif(), fapId);
    switch (code) {
      case GlemCmdCode::glemWrite:
        glemTable_->addLifTypeEntry(global, {fapId, Vorn::GlemPayloadLif(entry.payload()).localOutlif()},
                                    Vorn::EmOutlifProfile());
        break;
      case GlemCmdCode::glemDelete: glemTable_->removeEntry(global); break;
      default: ZEL_FAIL("Unsupported glemCmdCode");
    }
  }

  // An unknown FAP ends here too: its table entry has been changed, but no command is sent.
  if (!supported) {
    ZEL_TRACE(8, "GlemSm::", __func__, " glem is not supported on fapId:", fapId, " fapType:", fapType);
    return;
  }

  const Quillix::Fapmask fapmask{fapId.toQuillix()};
  const auto batch = Quillix::schanCmdsFactory();
  for (const VornMdb::PhysicalTableId tableId : glemTable_->glemTableId()) {
    // The stated return type gives both branches of the choice below one common type, whichever
    // factory is called.
    const auto cmdFrom = [&](const auto& factory) -> Ptr<Quillix::SchanCmd> {
      return factory(fapmask, vornStatus_, tableId, entry, glemTable_->cmdOption(), glemTable_->cmdFlag());
    };
    batch->cmdEnq(code == GlemCmdCode::glemWrite ? cmdFrom(Vorn::glemWriteCmdFactory)
                                                 : cmdFrom(Vorn::glemDeleteCmdFactory));
    if (fapType == Vorn::fapTypeJericho) break;  // its GLEM is a single memory
  }
  cmdBatchEnqAndInc(batch);
}

void GlemSm::flushGlemRange(Vorn::FapId fapId, U32 first, U32 count) {
  // Zero returns first, because first + count - 1 would wrap for an empty range at 0. With first
  // 100 and count 3, key 102 is made as a test, and then 100, 101 and 102 are cleared.
  if (count == 0) return;
  // The last key is made first, so that a range that leaves the table deletes nothing.
  if (first + count < first) Zel::raise<Zel::RangeError>("a GLEM range of ", count, " from ", first);
  (void)FapGlobalOutlif(first + count - 1, fapId).glemKey();
  for (U32 n = 0; n < count; ++n) {
    // The table drops an entry by its key alone, so the payload can stay empty.
    fapClearGlem({FapGlobalOutlif(first + n, fapId).glemKey(), Vorn::GlemPayload()});
  }
}

void GlemSm::flushGlemTable() {
  ZEL_TRACE(8, "GlemSm::", __func__);
  // Only FAPs that the chip status names are flushed, so the table keeps its entries for a FAP
  // that is away.
  for (const auto& [name, fapId] : vornStatus_->fapIdByName()) {
    const Vorn::FapType fapType = checkedFapType(__func__, fapId);
    if (fapType == Vorn::fapTypeUnknown) continue;
    for (const Vorn::OutlifAppId appId : {Vorn::outlifAppL2SubIntf, Vorn::outlifAppPwxSubIntf}) {
      flushGlemRange(fapId, globalOutlifIndex(vornStatus_, fapId, appId), globalOutlifCount(appId));
    }
    if (fapType == Vorn::fapTypeJericho2 && toggleCfmUpMepL2FppEnabled()) {
      constexpr Vorn::OutlifAppId oam = Vorn::outlifAppOamPortVlan;
      // This range starts at an index found from the FAP's type, those above at one found from the
      // FAP itself.
      flushGlemRange(fapId, globalOutlifIndexByFapType(vornStatus_, fapType, oam), globalOutlifCount(oam));
    }
  }
}

void GlemSm::handleFlushRequest() {
  ZEL_TRACE(8, "GlemSm::", __func__, " reqCount:", flushRequest_ ? flushRequest_->reqCount() : 0);
  // Nothing is cleared in answer to a request: the entries of the status are written again. The
  // count serves only the trace.
  downloadGlemTable();
}

void GlemSm::downloadGlemTable() {
  ZEL_TRACE(8, "GlemSm::", __func__);
  for (const auto& [request, entry] : status_->glemEntryL2SubIntf()) doDownload(entry, /*oam=*/false);
  for (const auto& [request, entry] : status_->glemEntryPwxSubIntf()) doDownload(entry, /*oam=*/false);
  for (const auto& [request, entry] : status_->glemEntryTapAgg()) doDownload(entry, /*oam=*/false);
  if (!toggleCfmUpMepL2FppEnabled()) return;
  for (const auto& [request, entry] : status_->glemEntryOamPortVlanIntf()) doDownload(entry, /*oam=*/true);
}

// The status may come from the agent as it is, and the FAP of an entry may have gone since it was written:
// an entry that cannot be written again is left out.
void GlemSm::doDownload(const GlemEntry& entry, bool oam) {
  const Vorn::FapId fapId = entry.key().fapId();
  const Vorn::FapType fapType = vornStatus_->fapType(fapId);
  // An unknown FAP stops only an OAM entry, whose check below needs the type. Other entries go on,
  // so that the table holds them while the chip is away.
  if (!entry.key().valid() || !entry.payload().valid() || (oam && fapType == Vorn::fapTypeUnknown)) {
    ZEL_TRACE(0, "GlemSm::downloadGlemTable glemEntry:", entry, " cannot be written");
    return;
  }
  if (oam && !holdsOam(fapType)) {
    ZEL_TRACE(0, "GlemSm::downloadGlemTable glemEntry:", entry, " is not sent to FAP ", fapId, " (",
              vornStatus_->fapRevision(fapId).chipType(), "), which cannot hold it");
    return;
  }
  fapWriteGlem(entry);
}

void GlemSm::audit() {
  ZEL_TRACE(8, "GlemSm::", __func__);
  if (glemTable_->size() == 0) {
    ZEL_TRACE(8, "GlemSm::", __func__, " no glemTable allocated, returning");
    return;
  }
  // A FAP that has been away since it was last cleared may hold anything.
  for (const Quillix::FapId fap : glemTable_->unfollowedFaps() & vornStatus_->fapmask()) {
    ZEL_TRACE(8, "GlemSm::", __func__, " clears fapId:", fap, ", whose chip the glemTable has not followed");
    doClearRest(fap);
  }
  glemTable_->createLocalToGlobalMapping();

  // Serves as a set: the value is not read, and an entry that is listed twice counts once.
  Zel::HashMap2018<GlemEntry, bool> programmed;
  const auto collect = [&](const auto& entries) {
    for (const auto& [request, entry] : entries) programmed[entry] = true;
  };
  collect(status_->glemEntryL2SubIntf());
  collect(status_->glemEntryPwxSubIntf());
  collect(status_->glemEntryTapAgg());
  // Collected whatever the toggle says, unlike in the download, so that the audit does not take
  // the OAM entries of the status for leftovers while it is off.
  collect(status_->glemEntryOamPortVlanIntf());

  for (const auto& [local, global] : glemTable_->globalOutlif()) {
    // The table is walked from local to global here, so the entry is put together again: its key
    // from the global outlif and the local one's FAP, its payload from the local one.
    const GlemEntry entry(FapGlobalOutlif(global, local.fapId()).glemKey(), local.glemPayload());
    if (programmed.contains(entry)) continue;
    ZEL_TRACE(8, "GlemSm::", __func__, " removed glemEntry", entry);
    fapClearGlem(entry);
  }
}

}  // namespace Hardware::VornTunnel
