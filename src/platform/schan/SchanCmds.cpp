/*
 * Stores a batch's commands, the first in the node itself and all of them in a doubling block from
 * the second on. The builder spreads commands over such batches, opening a new one when the
 * current is full.
 */
#include "platform/schan/SchanCmds.h"

#include <memory>

namespace Quillix {

SchanCmds::~SchanCmds() {
  if (count_ < 2) return;
  std::destroy_n(more_, count_);
  // The block's size is not stored but follows from the count, so growth has to keep to powers of
  // two.
  Pilko::deallocate(more_, roomFor(count_) * sizeof(Ptr<SchanCmd>));
}

Ptr<SchanCmd> SchanCmds::cmd(U32 index) const {
  if (index >= cmdCount()) Zel::raise<Zel::RangeError>("the batch has no command ", index);
  return cmd()[index];
}

[[gnu::hot]] void SchanCmds::cmdEnq(Ptr<SchanCmd> cmd) {
  if (!cmd) Zel::raise<Zel::NullArgumentError>("null argument for attribute cmd");
  if (count_ == 0) {
    first_ = std::move(cmd);
    count_ = 1;
    return;
  }
  // True at 1, 2, 4 and 8: a count of 3 has room for 4, while at 1 the command in first_ moves to
  // a block.
  if (count_ == roomFor(count_)) doMoveToLargerBlock();
  std::construct_at(more_ + count_++, std::move(cmd));
}

// The first block has room for two.
void SchanCmds::doMoveToLargerBlock() {
  const U32 room = count_ == 1 ? 2 : count_ * 2;
  auto* block = static_cast<Ptr<SchanCmd>*>(Pilko::allocate(room * sizeof(Ptr<SchanCmd>)));
  if (count_ == 1) {
    std::construct_at(block, std::move(first_));
  } else {
    std::uninitialized_move_n(more_, count_, block);
    std::destroy_n(more_, count_);
    Pilko::deallocate(more_, count_ * sizeof(Ptr<SchanCmd>));
  }
  more_ = block;
}

void SchanCmds::enqAll(const Ptr<const SchanCmds>& other) {
  if (!other) return;
  // Appending to itself could move the block from under the span being walked.
  ZEL_ASSERT(other.get() != this);
  for (const auto& cmd : other->cmd()) cmdEnq(cmd);
}

U32 SchanCmdBatches::cmdCount() const {
  U32 count = 0;
  for (const auto& cmds : batch_) count += cmds->cmdCount();
  return count;
}

void SchanCmdBatchBuilder::resetAll() { *this = SchanCmdBatchBuilder(limit_); }

void SchanCmdBatchBuilder::enqAll(const Ptr<const SchanCmds>& cmds) {
  for (const auto& cmd : cmds->cmd()) {
    // A batch is opened only when a command needs it: five commands with a limit of 2 give batches
    // of 2, 2 and 1.
    if (!current_ || current_->cmdCount() >= limit_) batches_->batchEnq(current_ = schanCmdsFactory());
    current_->cmdEnq(cmd);
  }
}

}  // namespace Quillix
