// The two ends of a command ring as a writer sees them. A writer queues batches and then raises the enqueue
// version by any amount; the completed version reaches that value once the chips have taken those batches.
// Queuing only queues, so without a CmdRingSmWrapper the batches stay here to be read.
#pragma once

#include "platform/schan/SchanCmds.h"

namespace Quillix {

class CmdRingConfig : public Pilko::Node {
 public:
  struct Queued {
    Ptr<const SchanCmds> batch;
    U64 serial = 0;         // rises in the order of queuing, over all rings
    U64 versionBefore = 0;  // the enqueue version that the batches ahead of this one had reached
  };

  ZEL_TYPE(CmdRingConfig)
  ZEL_CONSTRUCTOR(CmdRingConfig) = default;
  ZEL_ATTR(enqueueVersion, U64, 0)

  // Each command that carries a table is mirrored in it now.
  void doCmdBatchEnq(Ptr<const SchanCmds> batch);
  void cmdBatchEnq(Ptr<const SchanCmds> batch) { doCmdBatchEnq(std::move(batch)); }
  void doCmdBatchesEnq(const Ptr<const SchanCmdBatches>& batches);

  // Queues the batch and raises the enqueue version by `versions`. A null or empty batch does neither.
  void send(Ptr<const SchanCmds> batch, U64 versions = 1);

  // The batches that the chips have not yet taken whole, oldest first.
  const Pilko::RQueue<Queued>& queued() const { return queued_; }
  U32 cmdBatchCount() const { return queued_.size(); }
  Ptr<const SchanCmds> cmdBatchDeq() { return queued_.deq().batch; }

  ZEL_FUNCTIONS(doCmdBatchEnq, doCmdBatchesEnq, cmdBatchCount)

 private:
  Pilko::RQueue<Queued> queued_;
};
ZEL_FACTORY(cmdRingConfigFactory, CmdRingConfig)

class CmdRingStatus : public Pilko::Node {
  ZEL_TYPE(CmdRingStatus)
  ZEL_CONSTRUCTOR(CmdRingStatus) = default;
  ZEL_ATTR(completedVersion, U64, 0, .id = 260)
  // For rings that report command by command. Ours report a version, and leave this empty.
  ZEL_QUEUE(cmdsCompleted, Ptr<const SchanCmds>)

  U32 cmdsCompleteds() const { return cmdsCompleted_.size(); }
};
ZEL_FACTORY(cmdRingStatusFactory, CmdRingStatus)

// The rings that one CmdRingSmWrapper serves.
class CmdRingConfigStatusPairs : public Pilko::Node {
  ZEL_TYPE(CmdRingConfigStatusPairs)
  ZEL_CONSTRUCTOR(CmdRingConfigStatusPairs, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)
  ZEL_QUEUE(config, Ptr<CmdRingConfig>, .silent = true)

  // Null for a configuration that has none.
  Ptr<CmdRingStatus> status(const Ptr<CmdRingConfig>& config) const;
  void statusIs(const Ptr<CmdRingConfig>& config, const Ptr<CmdRingStatus>& status);
  ZEL_FUNCTIONS(status, statusIs)

 private:
  Zel::OrderedMap<const CmdRingConfig*, Ptr<CmdRingStatus>> statuses_;
};
ZEL_FACTORY(cmdRingConfigStatusPairsFactory, CmdRingConfigStatusPairs)

}  // namespace Quillix
