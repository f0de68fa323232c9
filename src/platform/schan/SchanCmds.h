// Batches of commands, which reach the chips in the order in which they were added.
#pragma once

#include <bit>
#include <span>
#include <vector>

#include "platform/schan/SchanCmd.h"

namespace Quillix {

class SchanCmds : public Pilko::Node {
  ZEL_TYPE(SchanCmds)
  ZEL_CONSTRUCTOR(SchanCmds) = default;
  ~SchanCmds() override;

  // Valid until the next cmdEnq.
  std::span<const Ptr<SchanCmd>> cmd() const { return {count_ > 1 ? more_ : &first_, count_}; }
  // Raises the range error beyond the last.
  Ptr<SchanCmd> cmd(U32 index) const;
  U32 cmdCount() const { return count_; }

  void cmdEnq(Ptr<SchanCmd> cmd);
  // Appends the commands of `other`, which may be null.
  void enqAll(const Ptr<const SchanCmds>& other);

  ZEL_OVERLOAD(cmd, Ptr<SchanCmd>(U32) const)
  ZEL_FUNCTIONS(cmdCount, cmdEnq)

 private:
  // The room of `more_`, which doubles as it fills.
  static U32 roomFor(U32 count) { return std::bit_ceil(count); }
  void doMoveToLargerBlock();

  // Most batches hold one command, and take no block of their own for it. Once there is a second, all are
  // in `more_`, a block from the slabs, as a first-generation in-LIF and its additional data are at every
  // write. The count lies in what the node leaves of its last word, so that a batch takes half a line.
  U32 count_ = 0;
  Ptr<SchanCmd> first_;
  Ptr<SchanCmd>* more_ = nullptr;
};
ZEL_FACTORY(schanCmdsFactory, SchanCmds)

class SchanCmdBatches : public Pilko::Node {
  ZEL_TYPE(SchanCmdBatches)
  ZEL_CONSTRUCTOR(SchanCmdBatches) = default;
  ZEL_QUEUE(batch, Ptr<const SchanCmds>, .silent = true)

  // Over all the batches.
  U32 cmdCount() const;
  ZEL_FUNCTIONS(cmdCount)
};
ZEL_FACTORY(schanCmdBatchesFactory, SchanCmdBatches)

// Cuts a run of commands into batches of at most `limit`.
class SchanCmdBatchBuilder {
 public:
  explicit SchanCmdBatchBuilder(U32 limit) : limit_(limit) {}

  void resetAll();
  void enqAll(const Ptr<const SchanCmds>& cmds);

  // The batch that took the last command; null before the first.
  const Ptr<SchanCmds>& currentBatch() const { return current_; }
  Ptr<const SchanCmdBatches> batches() const { return batches_; }
  U32 cmdCount() const { return batches_->cmdCount(); }

 private:
  U32 limit_;
  Ptr<SchanCmdBatches> batches_ = schanCmdBatchesFactory();
  Ptr<SchanCmds> current_;
};

}  // namespace Quillix
