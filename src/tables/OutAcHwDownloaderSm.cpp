#include "tables/OutAcHwDownloaderSm.h"

#include "base/zel/Trace.h"
#include "platform/mdb/Utils.h"
#include "tables/OutAcWriteCmd.h"

ZEL_SOURCE("TableDownloadSm")
ZEL_TRACE_FACILITY("TableDownloadSm")

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask, Quillix::SchanCmds;

// Why the shadow cannot send the range, or nothing. Only a host that queues a range by name makes one that it
// cannot.
Pilko::String unsendable(const OutAcDownloadCmd& acDlCmd, const JerichoEedbAcTable& shadow) {
  const U32 baseHwIndex = acDlCmd.startIndex();
  const U32 numIndices = acDlCmd.numIndices();
  const U32 numEntriesPerDownload = shadow.numEntriesPerDownload();
  const U32 maxEntriesPerBank = shadow.maxEntriesPerBank();
  if (numIndices > numEntriesPerDownload) {
    return Zel::join(
        {"Invalid numIndices (", numIndices, ") > numEntriesPerDownload(", numEntriesPerDownload, ")"});
  }
  if (baseHwIndex + numIndices > maxEntriesPerBank) {
    return Zel::join({"Invalid baseHwIndex(", baseHwIndex, ") + numIndices(", numIndices,
                      ") > maxEntriesPerBank(", maxEntriesPerBank, ")"});
  }
  if (!acDlCmd.fapmask().single()) {
    return Zel::join({"Each download command must be for a single fap, instead we saw ", acDlCmd.fapmask()});
  }
  return {};
}

}  // namespace

OutAcHwDownloaderSm::OutAcHwDownloaderSm(Ptr<const Vorn::Status> vornStatus, Ptr<EedbAcInfoEntry> acInfo,
                                         Ptr<Quillix::CmdRingConfig> cmdRingConfig,
                                         Ptr<const Quillix::CmdRingStatus> cmdRingStatus,
                                         Ptr<VornMdb::TableManager> mdbTableManager)
    : PacedDownloaderSm(std::move(mdbTableManager), std::move(vornStatus), std::move(cmdRingConfig),
                        std::move(cmdRingStatus)),
      acInfo_(std::move(acInfo)) {
  if (!acInfo_) return;
  watch(this->cmdRingStatus()->completedVersionAttr(), &OutAcHwDownloaderSm::handleOutAcDownload);
  watch(acInfo_->downloadQueueAttr(), &OutAcHwDownloaderSm::handleDownloadQueue);
  handleDownloadQueue();
}

void OutAcHwDownloaderSm::handleDownloadQueue() {
  if (queue_) unwatch(queue_->downloadVersionAttr());
  queue_ = acInfo_->downloadQueue();
  if (queue_) watch(queue_->downloadVersionAttr(), &OutAcHwDownloaderSm::handleOutAcDownload);
  handleOutAcDownload();
}

void OutAcHwDownloaderSm::handleOutAcDownload() {
  if (!queue_) return;
  const U32 numCmds = queue_->downloadQueue().size();
  ZEL_TRACE(8, "OutAcHwDownloaderSm::", __func__, " numCmds ", numCmds);
  if (numCmds == 0) return;
  ZEL_TRACE(1, "OutAcDownloaderSm::", __func__, " numCmds ", numCmds, " prevStoredEnqVersion ",
            prevStoredEnqVersion(), " completedVersion ", cmdRingStatus()->completedVersion(),
            " enqueueVersion ", cmdRingConfig()->enqueueVersion());
  if (!lastBatchCompleted()) return;

  const OutAcDownloadCmd range = queue_->downloadQueueDeq();
  const Ptr<const VornEedbAcTable> shadow = acInfo_->shadow();
  ZEL_ASSERT(shadow);
  ZEL_TRACE(1, "OutAcDownloaderSm::", __func__, " FapMask ", range.fapmask(), " Index ", range.startIndex(),
            " numIndices ", range.numIndices(), " pool ", acInfo_->pool(), " bankId ", shadow->bankId());
  if (!shadow->bankId().isAllocated()) {
    ZEL_TRACE(1, "Bank is no longer allocated, bypassing download.");
    return;
  }
  const auto* jericho = dynamic_cast<const JerichoEedbAcTable*>(shadow.get());
  if (const Pilko::String why = jericho ? unsendable(range, *jericho) : ""; !why.empty()) {
    ZEL_TRACE(0, "OutAcHwDownloaderSm::", __func__, " drops ", range, ": ", why);
    return;
  }
  batchWrite(range);
}

Ptr<const SchanCmds> OutAcHwDownloaderSm::batchWrite(const OutAcDownloadCmd& acDlCmd) {
  const auto shadow = acInfo_ ? Pilko::dynamicCast<const JerichoEedbAcTable>(acInfo_->shadow()) : nullptr;
  ZEL_ASSERT(shadow);
  VornMdb::ManagedTableBase& managedTable =
      mdbTableManager()->table(VornMdb::ManagedTableId::managedTableEedb);
  const Fapmask mdbFaps = acDlCmd.fapmask() & VornMdb::Utils::mdbFapmask(vornStatus());
  if (mdbFaps) {
    ZEL_TRACE(0, "OutAcHwDownloaderSm::", __func__, " acDlCmd.fapmask ", acDlCmd.fapmask(),
              " contains mdbFapmask ", mdbFaps, " which is not expected here");
  }
  if (const Pilko::String why = unsendable(acDlCmd, *shadow); !why.empty()) Zel::raise<Zel::RangeError>(why);

  // The command for an entry's first out-AC brings the second along.
  const Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  for (U32 i = 0; i < acDlCmd.numIndices(); ++i) {
    const OutAcIndex ac0 = (acDlCmd.startIndex() + i) * OutAcIndex::acsPerEntry;
    const auto cmd = outAcWriteCmdFactory(acDlCmd.fapmask() - mdbFaps, vornStatus(), ac0,
                                          shadow->acFormat(acDlCmd.fapmask().firstFapId(), ac0),
                                          /*nextOutlif=*/0, shadow);
    managedTable.cacheWriteCmd(cmd);
    batch->cmdEnq(cmd);
  }
  ZEL_TRACE(1, "OutAcDownloaderSm::", __func__, " enqueueVersion ", cmdRingConfig()->enqueueVersion());
  send(batch);
  return batch;
}

}  // namespace Hardware::VornTunnel
