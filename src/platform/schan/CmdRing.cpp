/*
 * Queues batches for whoever reads the rings, and mirrors each command in its table's shadow at
 * once, before any message is built. Every queued batch carries a serial from one shared counter
 * and the enqueue version of that moment, from which a reader can merge rings by age and work out
 * completion.
 */
#include "platform/schan/CmdRing.h"

#include "platform/schan/HwTableBase.h"

namespace Quillix {
namespace {

// Shared by all rings, since batches are queued before anything ties the rings together.
U64 lastSerial = 0;

}  // namespace

[[gnu::hot]] void CmdRingConfig::doCmdBatchEnq(Ptr<const SchanCmds> batch) {
  if (!batch) return;
  for (const auto& cmd : batch->cmd()) {
    if (cmd->table()) cmd->table()->processWriteCmd(cmd);
  }
  // The stamp is taken before send raises the version: at version 4 with versions = 2, the batch
  // carries 4 and the version becomes 6.
  queued_.enq({std::move(batch), ++lastSerial, enqueueVersion()});
}

void CmdRingConfig::doCmdBatchesEnq(const Ptr<const SchanCmdBatches>& batches) {
  if (!batches) return;
  for (const auto& batch : batches->batch()) doCmdBatchEnq(batch);
}

[[gnu::hot]] void CmdRingConfig::send(Ptr<const SchanCmds> batch, U64 versions) {
  if (!batch || batch->cmdCount() == 0) return;
  doCmdBatchEnq(std::move(batch));
  enqueueVersionInc(versions);
}

Ptr<CmdRingStatus> CmdRingConfigStatusPairs::status(const Ptr<CmdRingConfig>& config) const {
  const Ptr<CmdRingStatus>* status = statuses_.find(config.get());
  return status ? *status : nullptr;
}

void CmdRingConfigStatusPairs::statusIs(const Ptr<CmdRingConfig>& config, const Ptr<CmdRingStatus>& status) {
  statuses_[config.get()] = status;
}

}  // namespace Quillix
