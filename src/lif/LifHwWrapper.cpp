/*
 * Picks the managed tables for a bank, has each cache its write command, and adds the command to a
 * batch that goes to the command ring only on batchEnq. A bank kept in two tables puts two
 * commands in the batch.
 */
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

void LifHwWrapper::route(AradLifBank bank, VornMdb::TableManager& mdbTableManager, Quillix::SchanCmds& batch,
                         const Ptr<AradLifWriteCmd>& cmd) {
  using enum VornMdb::ManagedTableId;
  ZEL_SASSERT_AS(bank < AradLifBank::lifBankMax(), "false", "Unknown lifBank ", bank);
  if (bank == AradLifBank::lifBankPortDefault() || bank == AradLifBank::lifBankAc()) {
    return doEnq(mdbTableManager.table(managedTableInLif1), batch, cmd);
  }
  // Jericho2 holds these two banks twice.
  doEnq(mdbTableManager.table(managedTableInLif2), batch, cmd);
  // The second table needs a command object of its own because its fapmask is narrowed to the bits
  // that mdbFapmask also has, while the first keeps the full mask: 0b0111 against 0b0101 gives
  // 0b0101.
  const Ptr<AradLifWriteCmd> copy = aradLifWriteCmdFactory(
      cmd->fapmask() & VornMdb::Utils::mdbFapmask(cmd->vornStatus()), cmd->vornStatus(), cmd->isHwIndex(),
      cmd->swLifIndex(), cmd->hwLifIndex(), cmd->lifEntry(), cmd->uniqueKey(), cmd->fapRevProperties());
  doEnq(mdbTableManager.table(managedTableInLif3), batch, copy);
}

void LifHwWrapper::doEnq(VornMdb::ManagedTableBase& table, Quillix::SchanCmds& batch,
                         const Ptr<AradLifWriteCmd>& cmd) {
  table.cacheWriteCmd(cmd);
  batch.cmdEnq(cmd);
}

void LifHwWrapper::batchEnq() { cmdRingConfig_->send(batch_); }

}  // namespace Hardware::VornTunnel
