// Rewrites the queued ranges of one first-generation out-AC bank from its shadow, one batch at a time. It
// follows the registry entry to a new queue, and steps at once whenever it meets one.
#pragma once

#include "tables/EedbAcInfo.h"
#include "tables/PacedDownloaderSm.h"

namespace Hardware::VornTunnel {

class OutAcHwDownloaderSm : public PacedDownloaderSm {
  ZEL_TYPE(OutAcHwDownloaderSm)
  ZEL_CONSTRUCTOR(OutAcHwDownloaderSm, Ptr<const Vorn::Status> vornStatus, Ptr<EedbAcInfoEntry> acInfo,
                  Ptr<Quillix::CmdRingConfig> cmdRingConfig, Ptr<const Quillix::CmdRingStatus> cmdRingStatus,
                  Ptr<VornMdb::TableManager> mdbTableManager);
  ZEL_INPUT(acInfo, Ptr<EedbAcInfoEntry>)

  void handleOutAcDownload();
  // Returns the batch that was sent.
  Ptr<const Quillix::SchanCmds> batchWrite(const OutAcDownloadCmd& acDlCmd);
  ZEL_FUNCTIONS(handleOutAcDownload, batchWrite)

 private:
  void handleDownloadQueue();

  Ptr<OutAcDownloadQueue> queue_;  // the one being watched
};
ZEL_FACTORY(outAcHwDownloaderSmFactory, OutAcHwDownloaderSm)

}  // namespace Hardware::VornTunnel
