// Rewrites the queued ranges of the in-LIF table from its shadow, one batch at a time. The shadow is read
// when a range is sent. The table manager's FAPs are left out.
#pragma once

#include "tables/AradIhpLifTable.h"
#include "tables/PacedDownloaderSm.h"

namespace Hardware::VornTunnel {

class LifHwDownloaderSm : public PacedDownloaderSm {
  ZEL_TYPE(LifHwDownloaderSm)
  ZEL_CONSTRUCTOR(LifHwDownloaderSm, Ptr<VornMdb::TableManager> mdbTableManager,
                  Ptr<const Vorn::Status> vornStatus, Ptr<const AradIhpLifTable> lifTableShadow,
                  Ptr<LifDownloadQueue> lifDownloadQueue, Ptr<const FapRevProperties> fapRevProperties,
                  Ptr<Quillix::CmdRingConfig> cmdRingConfig, Ptr<const Quillix::CmdRingStatus> cmdRingStatus);
  ZEL_INPUT(lifTableShadow, Ptr<const AradIhpLifTable>)
  ZEL_INPUT(lifDownloadQueue, Ptr<LifDownloadQueue>)
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)

  void handleLifDownload();
  // Returns the range as it was sent.
  LifDownloadCmd batchWrite(const LifDownloadCmd& range);
  ZEL_FUNCTIONS(handleLifDownload, batchWrite)
};
ZEL_FACTORY(lifHwDownloaderSmFactory, LifHwDownloaderSm)

}  // namespace Hardware::VornTunnel
