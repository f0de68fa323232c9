#include "tcam/TcamZeroTable.h"

#include "base/zel/Clock.h"
#include "base/zel/FastTrace.h"
#include "commands/TcamCmds.h"
#include "tcam/TcamDownload.h"

ZEL_SOURCE("TcamTable")
ZEL_TRACE_FACILITY("TcamTable")

namespace Hardware::VornTunnel {
namespace {

void traceSkip(U8 bank, VornTcam::TcamBankMap inuseBanks) {
  DUOLOG(9, "Bank {} not allocated. Skipping.. allocated bank map = {}", bank, inuseBanks);
}

}  // namespace

TcamZeroTable::TcamZeroTable(Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                             Ptr<const FapRevProperties> fapRevProperties,
                             Ptr<AradTcamHwStatus> aradTcamHwStatus)
    : TunnelTerminationTcamTable(std::move(name), std::move(vornStatus), std::move(fapRevProperties),
                                 std::move(aradTcamHwStatus)) {}

U32 TcamZeroTable::size() const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  return sizeOfBanks(shadowBanks);
}

U32 TcamZeroTable::entryByteOffset(U8, U32 entryIndex, bool mask, Vorn::FapType fapType) const {
  return offsetInBanks(shadowBanks, /*bank=*/0, entryIndex, mask, fapType);
}

void TcamZeroTable::doInitShadow() {
  ZEL_TRACE(0, "TcamZeroTable::", __func__);
  ZEL_ASSERT(tolvaneOffset() != 0);
  // The commands are only mirrored, so they name no FAP: a shadow's bank may be larger than a chip's.
  for (U32 entry = 0, entries = shadowEntriesPerBank(); entry < entries; ++entry) {
    processWriteCmd(tunnelTerminationTcamWriteCmdFactory(
        nullptr, Quillix::Fapmask(), vornStatus(), /*valid=*/false, /*bankId=*/0, entry,
        TcamEntryType::tcamEntryTypeVrfSelection, {}, {}, /*mask=*/false));
  }
}

Ptr<Quillix::SchanCmds> TcamZeroTable::download(const Pilko::String& name,
                                                const Quillix::Fapmask& fapmask) const {
  ZEL_TRACE(0, "TcamZeroTable", __func__, " fapmask ", fapmask);
  const Ptr<Quillix::SchanCmds> batch = Quillix::schanCmdsFactory();
  if (!tableSupportedOnFapmask(fapmask)) {
    DUOLOG(0, "not supported on fapmask, bypassing download");
    return batch;
  }
  if (syncedRestartEntry().empty() || vornStatus()->layoutFapType() != Vorn::fapTypeJericho2) {
    return TunnelTerminationTcamTable::download(name, fapmask);
  }
  const Zel::Seconds startTime = Zel::System::currentTime();
  const TcamDownload wipe(*this, fapmask, aradTcamHwStatus()->inuseTcamBankMap());
  wipe.forEachBank(
      [&](U8 bank, Vorn::FapType fapType) {
        for (const TcamDownload::Group& group : wipe.groupsOf(fapType)) {
          doEnqRuns(*batch, group.faps, bank, fapType, group.entries);
        }
      },
      traceSkip);
  DUOLOG(0, "issued {} commands, took {} seconds", batch->cmdCount(), Zel::System::currentTime() - startTime);
  return batch;
}

// A chip with larger banks than the smallest present is wiped whole: its entries past the smallest bank have
// no TCAM index, and none of them can be synced.
void TcamZeroTable::doEnqRuns(Quillix::SchanCmds& batch, const Quillix::Fapmask& fapmask, U8 bank,
                              Vorn::FapType fapType, U32 entries) const {
  const U64 firstImage = dmaAddr() + entryByteOffset(bank, 0, /*mask=*/false, fapType);
  const auto enqRun = [&](U32 start, U32 count) {
    // The command skips an image for each row, where the shadow has one for each entry. Its address lies back
    // by the difference, so that the source is the run's own images and never leaves the region.
    const U32 startRow = start * tcamRowsPerEntry;
    batch.cmdEnq(tunnelTerminationTcamBulkCmdFactory(nullptr, fapmask, vornStatus(), fapType, bank, startRow,
                                                     count,
                                                     firstImage - (startRow - start) * combinedRowSize));
  };

  const U32 indexed = entriesPerBank();
  U32 start = 0;
  for (U32 entry = 0; entry < entries; ++entry) {
    if (entry >= indexed || !syncedRestartEntryHas(bank * indexed + entry)) continue;
    if (start < entry) {
      DUOLOG(9,
             "Found synced restart entry at bank {}, entry {}. End current bulkCmd (startIndex {}, count {})",
             bank, entry, start, entry - start);
      enqRun(start, entry - start);
    }
    start = entry + 1;
  }
  if (start < entries) {
    DUOLOG(9, "End of bank {}, enqueue final bulkCmd (startIndex {}, count {})", bank, start,
           entries - start);
    enqRun(start, entries - start);
  }
}

}  // namespace Hardware::VornTunnel
