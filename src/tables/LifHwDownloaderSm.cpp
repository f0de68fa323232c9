#include "tables/LifHwDownloaderSm.h"

#include "base/zel/Trace.h"
#include "commands/AradLifWriteCmd.h"
#include "platform/mdb/Utils.h"
#include "types/InLifCapacity.h"

ZEL_SOURCE("TableDownloadSm")
ZEL_TRACE_FACILITY("TableDownloadSm")

namespace Hardware::VornTunnel {

using Quillix::Fapmask, Quillix::SchanCmds;

LifHwDownloaderSm::LifHwDownloaderSm(Ptr<VornMdb::TableManager> mdbTableManager,
                                     Ptr<const Vorn::Status> vornStatus,
                                     Ptr<const AradIhpLifTable> lifTableShadow,
                                     Ptr<LifDownloadQueue> lifDownloadQueue,
                                     Ptr<const FapRevProperties> fapRevProperties,
                                     Ptr<Quillix::CmdRingConfig> cmdRingConfig,
                                     Ptr<const Quillix::CmdRingStatus> cmdRingStatus)
    : PacedDownloaderSm(std::move(mdbTableManager), std::move(vornStatus), std::move(cmdRingConfig),
                        std::move(cmdRingStatus)),
      lifTableShadow_(std::move(lifTableShadow)),
      lifDownloadQueue_(std::move(lifDownloadQueue)),
      fapRevProperties_(std::move(fapRevProperties)) {
  watch(lifDownloadQueue_->downloadVersionAttr(), &LifHwDownloaderSm::handleLifDownload);
  watch(this->cmdRingStatus()->completedVersionAttr(), &LifHwDownloaderSm::handleLifDownload);
}

void LifHwDownloaderSm::handleLifDownload() {
  ZEL_TRACE(8, "LifHwDownloaderSm::", __func__, " numCmds ", lifDownloadQueue_->downloadQueue().size());
  if (lifDownloadQueue_->downloadQueue().empty() || !lastBatchCompleted()) return;

  const LifDownloadCmd range = lifDownloadQueue_->downloadQueueDeq();
  ZEL_TRACE(7, " fapmask ", range.fapmask(), " index ", range.startIndex().index(), " completedVersion ",
            cmdRingStatus()->completedVersion(), " prevStoredEnqVersion ", prevStoredEnqVersion());
  batchWrite(range);
}

LifDownloadCmd LifHwDownloaderSm::batchWrite(const LifDownloadCmd& range) {
  VornMdb::ManagedTableBase& managedTable =
      mdbTableManager()->table(VornMdb::ManagedTableId::managedTableInLif1);
  const Fapmask mdbFaps = range.fapmask() & VornMdb::Utils::mdbFapmask(vornStatus());
  const Fapmask faps = range.fapmask() - mdbFaps;
  if (mdbFaps) {
    ZEL_TRACE(0, __func__,
              Zel::format(": lifDlCmd.fapmask %s contains mdbFapmask %s, which is not expected here",
                          {range.fapmask(), mdbFaps}));
  }
  const VornHwLifIndex& first = range.startIndex();
  ZEL_TRACE(1, "LifHwDownloaderSm::", __func__, " baseHwIndex ", first.index(), " numIndices ",
            range.numIndices());

  const Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  for (U32 i = 0; i < range.numIndices(); ++i) {
    const VornHwLifIndex row(first.index() + i, first.startingBank());
    const AradLifEntry entry = lifTableShadow_->lifEntryRaw(row);
    const Fapmask holding = lifTableShadow_->fapsHolding(faps, row, entry);
    if (!holding) continue;
    const auto cmd = aradLifWriteCmdFactory(holding, vornStatus(), /*isHwIndex=*/true, VornLifIndex(), row,
                                            entry, LifUniqueKey(), fapRevProperties_);
    managedTable.cacheWriteCmd(cmd);
    batch->cmdEnq(cmd);
  }
  send(batch);
  return {faps, first, batch->cmdCount()};
}

}  // namespace Hardware::VornTunnel
