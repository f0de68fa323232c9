#include "platform/schan/SchanCmds.h"

namespace Quillix {

Ptr<SchanCmd> SchanCmds::cmd(U32 index) const {
  if (index >= cmdCount()) Zel::raise<Zel::RangeError>("the batch has no command ", index);
  return cmd()[index];
}

[[gnu::hot]] void SchanCmds::cmdEnq(Ptr<SchanCmd> cmd) {
  if (!cmd) Zel::raise<Zel::NullArgumentError>("null argument for attribute cmd");
  if (!first_ && more_.empty()) {
    first_ = std::move(cmd);
    return;
  }
  if (more_.empty()) {
    more_.reserve(2);
    more_.push_back(std::move(first_));
  }
  more_.push_back(std::move(cmd));
}

void SchanCmds::enqAll(const Ptr<const SchanCmds>& other) {
  if (!other) return;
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
    if (!current_ || current_->cmdCount() >= limit_) batches_->batchEnq(current_ = schanCmdsFactory());
    current_->cmdEnq(cmd);
  }
}

}  // namespace Quillix
