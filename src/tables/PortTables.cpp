/*
 * Builds the batches of write commands for four port-related tables; a caller gets the batch back
 * or passes one in to be extended. Two tables share a walk over FAPs and rows, look up a value for
 * each row, and fall back to an empty one where the chip cannot take it. The virtual-port table
 * works from interfaces instead: addEntry and download both go through writeEntry, whose records
 * of past writes tell which old entries need clearing. The LIF-profile table sends the same rows
 * to the whole mask.
 */
#include "tables/PortTables.h"

#include <algorithm>
#include <limits>

#include "accessors/IngressPpPortToVd.h"
#include "accessors/PrtVirtualPortAd.h"
#include "accessors/PrtVirtualPortTcam.h"
#include "base/zel/Trace.h"
#include "commands/LifProfileAttributesWriteCmd.h"
#include "commands/PortCmds.h"
#include "commands/PrtVirtualPortCmds.h"
#include "tables/DownloadTimer.h"
#include "tables/LifProfileRows.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask, Quillix::SchanCmds, Vorn::CoreInfo, Vorn::FapPortId, Vorn::PortMap;

// Even entries only: a port takes the low half of its TCAM row.
constexpr U32 prtEntriesPerPort = 2;

// Sets the cores before the command is moved into the batch, as the pointer is given up there.
void enqueue(SchanCmds& batch, Ptr<Vorn::VornSchanCmdlet> cmd, CoreInfo cores) {
  cmd->coreInfoIs(cores);
  batch.cmdEnq(std::move(cmd));
}

// The FAPs of the mask that have a revision and the table.
Fapmask fapsWith(const HwTableBase& table, const Fapmask& fapmask) {
  Fapmask faps;
  for (const Quillix::FapId fap : fapmask) {
    // Requiring a revision here lets forEachPpPort and the virtual-port download look it up
    // without a test of their own.
    faps.fapIdIs(fap, table.tableSupportedOnFap(fap) && table.vornStatus()->fapRevisionHas(fap));
  }
  return faps;
}

// Visits every row of a per-port table, on each of those FAPs.
template <class Accessor>
void forEachPpPort(const HwTableBase& table, const Fapmask& fapmask, const auto& visit) {
  for (const Quillix::FapId fap : fapsWith(table, fapmask)) {
    const Vorn::FapRevision revision = table.vornStatus()->fapRevision(fap);
    // The bounds come from each FAP's own chip, so FAPs of one mask may get different numbers of
    // rows, and the first row need not be 0.
    const U32 end = Accessor::entries(revision.chipType(), /*variant=*/0);
    for (U32 ppPort = Accessor::index_min(revision.chipType(), /*variant=*/0); ppPort < end; ++ppPort) {
      visit(fap, revision, ppPort);
    }
  }
}

// The virtual-port entries of the FAP's chip, or, while that is not known, the fewest of any chip with the
// table.
U32 virtualPortEntries(const Vorn::Status& status, Vorn::FapId fap) {
  // A port's key and action share one entry number, so the smaller of the two tables sets the
  // limit. With 1024 keys and 512 actions, say, the limit would be 512, and port 256, which needs
  // entry 512, would be refused.
  const auto entriesOn = [](ChipType chip) {
    return std::min(PrtVirtualPortTcam::entries(chip, defaultVariant),
                    PrtVirtualPortAd::entries(chip, defaultVariant));
  };
  const Vorn::FapRevision* revision = status.fapRevision().find(fap);
  if (revision && PrtVirtualPortTcam::chipTypeVariantValid(revision->chipType(), defaultVariant)) {
    return entriesOn(revision->chipType());
  }
  // An entry below the smallest limit fits whichever chip the FAP turns out to have.
  U32 fewest = std::numeric_limits<U32>::max();
  for (U32 number = 0; number < Accessors::Schema::chipLimit; ++number) {
    const auto chip = static_cast<ChipType>(number);
    if (PrtVirtualPortTcam::chipTypeVariantValid(chip, defaultVariant)) {
      fewest = std::min(fewest, entriesOn(chip));
    }
  }
  return fewest;
}

PortMap placeOf(const Ptr<const Vorn::Status>& status, Vorn::FapId fap, FapPortId port) {
  return {fap, port, Vorn::PortMapUtils::localCoreIdForFapPortId(status, fap, port)};
}

}  // namespace

VornLifIndex DefaultPortLifTable::getLifIndex(const PortMap& portMap) const {
  const PortMap onAnyFap(Vorn::FapId::any(), portMap.fapPortId(), portMap.localCoreId());
  // The order matters: the port's own entry has to win over the one for any FAP.
  for (const PortMap& key : {portMap, onAnyFap}) {
    if (const VornLifIndex* index = defaultPortLifMapping_->lifIndex().find(key)) return *index;
  }
  return {0, AradLifBank::lifBankPortDefault()};
}

// getLifIndex reads this same mapping, so after this every port resolves to the default index
// until entries are added again.
void DefaultPortLifTable::clearShadow() {
  ZEL_TRACE(8, "DefaultPortlifTable::", __func__);
  defaultPortLifMapping_->lifIndexDelAll();
}

Ptr<SchanCmds> DefaultPortLifTable::download(const Pilko::String& chipName, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "DefaultPortLifTable::", __func__, " fapmask ", fapmask);
  const DownloadTimer timer;
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  const Vorn::FapType inLifLayout = vornStatus()->layoutFapType();
  forEachPpPort<VttInPpPortConfig0>(
      *this, fapmask, [&](Quillix::FapId fap, const auto& revision, U32 ppPort) {
        // The table may have more rows than there are port numbers; the rows beyond are written
        // with the null port.
        const FapPortId port = ppPort < FapPortId::count ? ppPort : FapPortId::null();
        VornLifIndex lifIndex = getLifIndex(placeOf(vornStatus(), fap, port));
        // Captures lifIndex by reference, so the second call below tests the emptied index and not
        // the one first looked up.
        const auto takes = [&] {
          return VttPpPortConfigWriteCmd::takes(revision, inLifLayout, lifIndex, port, fapRevProperties());
        };
        if (!takes()) {
          ZEL_TRACE(0, "DefaultPortLifTable::download pp port ", ppPort, " in-LIF ", lifIndex,
                    " is not sent to FAP ", fap, " (", revision.chipType(),
                    "), which cannot hold it: the port has no default in-LIF there");
          lifIndex = {};
          // Leaves only this row out, as the return ends the visit and not the download.
          if (!takes()) return;
        }
        enqueue(
            *batch,
            vttPpPortConfigWriteCmdFactory({fap}, vornStatus(), ppPort, lifIndex, port, fapRevProperties()),
            CoreInfo::allCores);
      });
  ZEL_TRACE(0, "DefaultPortLifTable::", __func__, timer.enqueued(*batch, chipName));
  return batch;
}

U16 IngressVlanDomainTable::vlanDomainOf(Quillix::FapId fap, U32 ppPort) const {
  // Rows past the port numbers have no port to look up, so they get domain 0.
  if (ppPort >= FapPortId::count) return 0;
  return pmToVdStatus_->portMapToVlanDomain(placeOf(vornStatus(), fap, ppPort)).ingressVlanDomain();
}

Ptr<SchanCmds> IngressVlanDomainTable::download(const Pilko::String&, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "IngressVlanDomainTable::", __func__, " fapmask ", fapmask);
  const DownloadTimer timer;
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  forEachPpPort<IngressPpPortToVd>(*this, fapmask, [&](Quillix::FapId fap, const auto& revision, U32 ppPort) {
    U16 vlanDomain = vlanDomainOf(fap, ppPort);
    if (!IngressPpPortToVdWriteCmd::takes(revision.chipType(), vlanDomain)) {
      ZEL_TRACE(0, "IngressVlanDomainTable::download pp port ", ppPort, " VLAN domain ", vlanDomain,
                " is not sent to FAP ", fap, " (", revision.chipType(),
                "), which cannot hold it: the port has no VLAN domain there");
      // The row is still written, so that a domain from an earlier download does not stay on the
      // chip.
      vlanDomain = 0;
    }
    enqueue(*batch, ingressPpPortToVdWriteCmdFactory({fap}, vornStatus(), ppPort, vlanDomain),
            CoreInfo::allCores);
  });
  ZEL_TRACE(0, "IngressVlanDomainTable::", __func__, timer.issued(*batch));
  return batch;
}

void PrtVirtualPortTcamTable::addEntry(Qenet::IntfId intfId, const Ptr<SchanCmds>& batch) const {
  const Vorn::SystemPhyPortId* under = writtenUnder_.find(intfId);
  // Copied, not kept as a pointer, because writeEntry may overwrite this record and the erase
  // below may remove it.
  const Vorn::SystemPhyPortId before = under ? *under : Vorn::SystemPhyPortId::null();
  const PortMap place = writeEntry(intfId, *batch);
  // Only the interface's record goes. The system port's record in written_ stays, since
  // clearLeftEntry finds the old place through it.
  if (place == PortMap()) writtenUnder_.erase(intfId);
  // This table has written nothing for the interface before, so nothing can be left behind.
  if (before == Vorn::SystemPhyPortId::null()) return;
  // Where the entry was written anew under the same system port, writeEntry has cleared the old one.
  if (place == PortMap() || before != vornStatus()->intfIdToSystemPhyPortId(intfId)) {
    ZEL_TRACE(5, "PrtVirtualPortTcamTable::", __func__, " ", intfId, " has left system port ", before);
    clearLeftEntry(before, *batch);
  }
}

PortMap PrtVirtualPortTcamTable::writeEntry(Qenet::IntfId intfId, SchanCmds& batch) const {
  const Vorn::SystemPhyPortId sspa = vornStatus()->intfIdToSystemPhyPortId(intfId);
  if (intfId.empty() || sspa == Vorn::SystemPhyPortId::null()) return {};
  const PortMap place = vornStatus()->portMap(sspa);
  if (place == PortMap()) return {};
  const Fapmask fapmask{place.fapId().toQuillix()};
  if (!tableSupportedOnFapmask(fapmask)) return {};

  const U64 wanted = U64{prtEntriesPerPort} * place.fapPortId().value();
  // Checked before the records or the batch change, so a raise leaves both as they were. Port 5
  // wants entry 10, which needs a table of at least 11 entries.
  if (const U32 entries = virtualPortEntries(*vornStatus(), place.fapId()); wanted >= entries) {
    Zel::raise<Zel::RangeError>("port ", place.fapPortId(), " of FAP ", place.fapId(),
                                " would take virtual-port entry ", wanted, " >= ", entries, " not allowed");
  }
  // Records the new place and yields the old one in a single step. If a system port moves from
  // port 4 to port 6, entry 8 is cleared and entry 12 written. The old place is left alone if an
  // interface holds it now, as clearing would wipe that interface's entry; an unchanged place is
  // simply overwritten.
  if (const PortMap before = std::exchange(written_[sspa], place);
      before != PortMap() && before != place && !vornStatus()->portMapToIntfIdHas(before)) {
    ZEL_TRACE(5, "PrtVirtualPortTcamTable::", __func__, " system port ", sspa, " has left ", before);
    clearEntry(before, batch);
  }
  writtenUnder_[intfId] = sspa;
  const CoreInfo core = Vorn::localCoreIdToCoreInfo(place.localCoreId());
  const auto entry = static_cast<U16>(wanted);
  enqueue(batch, prtVirtualPortTcamKeyWriteCmdFactory(fapmask, vornStatus(), entry, sspa), core);
  enqueue(batch,
          prtVirtualPortTcamActionWriteCmdFactory(fapmask, vornStatus(), entry, sspa, place.fapPortId()),
          core);
  return place;
}

void PrtVirtualPortTcamTable::clearLeftEntry(Vorn::SystemPhyPortId sspa, SchanCmds& batch) const {
  const PortMap* place = written_.find(sspa);
  // A place that is held again belongs to the interface there, so neither its entry nor the record
  // is touched.
  if (!place || vornStatus()->portMapToIntfIdHas(*place)) return;
  clearEntry(*place, batch);
  // Forgotten once cleared, so that a later call does not clear the place again after something
  // else has used it.
  written_.erase(sspa);
}

// Writes the null system port into both key and action. It does not check the range: callers pass
// places that writeEntry has accepted or that download has compared with the table's size.
void PrtVirtualPortTcamTable::clearEntry(const PortMap& place, SchanCmds& batch) const {
  const Fapmask fapmask{place.fapId().toQuillix()};
  const CoreInfo core = Vorn::localCoreIdToCoreInfo(place.localCoreId());
  const auto entry = static_cast<U16>(prtEntriesPerPort * place.fapPortId().value());
  const Vorn::SystemPhyPortId none = Vorn::SystemPhyPortId::null();
  enqueue(batch, prtVirtualPortTcamKeyWriteCmdFactory(fapmask, vornStatus(), entry, none), core);
  enqueue(batch, prtVirtualPortTcamActionWriteCmdFactory(fapmask, vornStatus(), entry, none, 0), core);
}

// Each entry that no interface holds is cleared, so that a chip put back as it was holds what a fresh one
// would, without a hit: an entry that is written is never cleared first.
Ptr<SchanCmds> PrtVirtualPortTcamTable::download(const Pilko::String&, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "PrtVirtualPortTcamTable::", __func__, " fapmask ", fapmask);
  const DownloadTimer timer;
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  if (!toggleJ2VxlanBudNodeEnabled()) return batch;

  for (const Quillix::FapId fap : fapsWith(*this, fapmask)) {
    const ChipType chip = vornStatus()->fapRevision(fap).chipType();
    const U32 entries = virtualPortEntries(*vornStatus(), fap);
    for (U32 port = 0; port < FapPortId::count; ++port) {
      // A port without an interface yields the empty port map, which equals no place below, so its
      // entry is cleared on each core the chip has.
      const PortMap written =
          writeEntry(vornStatus()->portMapToIntfId(placeOf(vornStatus(), fap, port)), *batch);
      // Such a port has no entry to clear. The test comes after writeEntry, so an interface placed
      // there still raises the range error instead of being passed over.
      if (prtEntriesPerPort * port >= entries) continue;
      for (U16 core = 0; core < Vorn::maxCoresPerFap; ++core) {
        const PortMap place(fap, port, core);
        // The chip may have fewer cores than maxCoresPerFap, and a clear must not address one it
        // lacks.
        const bool onChip = PrtVirtualPortTcam::hasIdentifier(
            chip, defaultVariant, Zel::valueOf(Vorn::localCoreIdToCoreInfo(place.localCoreId())));
        // The comparison includes the core: if port 3 was written on core 0, its entry 6 is kept
        // there but cleared on core 1.
        if (onChip && place != written) clearEntry(place, *batch);
      }
    }
  }
  ZEL_TRACE(0, "PrtVirtualPortTcamTable::", __func__, timer.issued(*batch));
  return batch;
}

Ptr<SchanCmds> LifProfileAttributesTable::download(const Pilko::String&, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "LifProfileAttributesTable::", __func__, " fapmask ", fapmask);
  const DownloadTimer timer;
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  // Each command below carries the whole mask, so support is settled for all its FAPs at once and
  // not FAP by FAP.
  if (!tableSupportedOnFapmask(fapmask)) {
    ZEL_TRACE(0, "LifProfileAttributesTable", __func__, " not supported on fapmask, bypassing download");
    return batch;
  }

  for (const auto& [profile, destinationProfile] : lifProfileRows()) {
    batch->cmdEnq(lifProfileAttributesWriteCmdFactory(fapmask, vornStatus(), profile, destinationProfile));
  }
  ZEL_TRACE(0, "LifProfileAttributesTable::", __func__, timer.issued(*batch));
  return batch;
}

}  // namespace Hardware::VornTunnel
