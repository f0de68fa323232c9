#include "lif/LifHwWrapper.h"

#include "platform/mdb/Utils.h"

ZEL_SOURCE("LifHwWriterSm")

namespace Hardware::VornTunnel {

LifHwWrapper::LifHwWrapper(AradLifBank bank, Ptr<VornMdb::TableManager> mdbTableManager,
                           Ptr<Quillix::CmdRingConfig> cmdRingConfig, Ptr<Quillix::SchanCmds> batch)
    : bank_(bank),
      mdbTableManager_(std::move(mdbTableManager)),
      cmdRingConfig_(std::move(cmdRingConfig)),
      batch_(std::move(batch)) {}

void LifHwWrapper::cmdEnq(const Ptr<AradLifWriteCmd>& cmd) {
  using enum VornMdb::ManagedTableId;
  ZEL_SASSERT_AS(bank_ < AradLifBank::lifBankMax(), "false", "Unknown lifBank ", bank_);
  if (bank_ == AradLifBank::lifBankPortDefault() || bank_ == AradLifBank::lifBankAc()) {
    return doEnq(managedTableInLif1, cmd);
  }
  // Jericho2 holds these two banks twice.
  doEnq(managedTableInLif2, cmd);
  const Ptr<AradLifWriteCmd> copy = aradLifWriteCmdFactory(
      cmd->fapmask() & VornMdb::Utils::mdbFapmask(cmd->vornStatus()), cmd->vornStatus(), cmd->isHwIndex(),
      cmd->swLifIndex(), cmd->hwLifIndex(), cmd->lifEntry(), cmd->uniqueKey(), cmd->fapRevProperties());
  doEnq(managedTableInLif3, copy);
}

void LifHwWrapper::doEnq(VornMdb::ManagedTableId table, const Ptr<AradLifWriteCmd>& cmd) {
  mdbTableManager_->table(table).cacheWriteCmd(cmd);
  batch_->cmdEnq(cmd);
}

void LifHwWrapper::batchEnq() { cmdRingConfig_->send(batch_); }

}  // namespace Hardware::VornTunnel
