// What the table downloaders share: each has at most one batch on its ring, so that a download never holds up
// the writers behind it for long. A subclass steps on every completion and on its queue's downloadVersion.
#pragma once

#include "platform/chip/Status.h"
#include "platform/mdb/TableManager.h"
#include "platform/schan/CmdRing.h"

namespace Hardware::VornTunnel {

class PacedDownloaderSm : public Zel::Reactor {
  ZEL_TYPE(PacedDownloaderSm)
  ZEL_INPUT(mdbTableManager, Ptr<VornMdb::TableManager>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)
  ZEL_INPUT(cmdRingStatus, Ptr<const Quillix::CmdRingStatus>)
  ZEL_INPUT(prevStoredEnqVersion, U64)  // that of the last batch sent

 protected:
  PacedDownloaderSm(Ptr<VornMdb::TableManager> mdbTableManager, Ptr<const Vorn::Status> vornStatus,
                    Ptr<Quillix::CmdRingConfig> cmdRingConfig,
                    Ptr<const Quillix::CmdRingStatus> cmdRingStatus)
      : mdbTableManager_(std::move(mdbTableManager)),
        vornStatus_(std::move(vornStatus)),
        cmdRingConfig_(std::move(cmdRingConfig)),
        cmdRingStatus_(std::move(cmdRingStatus)) {}

  bool lastBatchCompleted() const { return cmdRingStatus_->completedVersion() >= prevStoredEnqVersion_; }

  // An empty batch is sent too, since its completion is what takes the next range.
  void send(Ptr<const Quillix::SchanCmds> batch) {
    prevStoredEnqVersion_ = cmdRingConfig_->enqueueVersion() + 1;
    cmdRingConfig_->doCmdBatchEnq(std::move(batch));
    cmdRingConfig_->enqueueVersionInc(1);
  }
};

}  // namespace Hardware::VornTunnel
