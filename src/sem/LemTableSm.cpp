#include "sem/LemTableSm.h"

#include "base/zel/Trace.h"
#include "platform/lem/LemWriteCmd.h"
#include "sem/DumpEntries.h"
#include "sem/RingStamp.h"

ZEL_SOURCE("LemTableSm")
ZEL_TRACE_FACILITY("LemTableSm")

#define TRACE(...) ZEL_TRACE(8, "LemTableSm(", lemShadow_->emType(), ")::", __func__, "(): ", __VA_ARGS__)

namespace Hardware::VornTunnel {

using Vorn::EmCmdType;

LemTableSm::LemTableSm(Ptr<const LemTableConfig> lemTableConfig, Ptr<LemTableStatus> lemTableStatus,
                       Ptr<Quillix::CmdRingConfig> cmdRingConfig,
                       Ptr<const Quillix::CmdRingStatus> cmdRingStatus, Ptr<LemTable> lemShadow,
                       Ptr<const Vorn::Status> vornStatus)
    : lemTableConfig_(std::move(lemTableConfig)),
      lemTableStatus_(std::move(lemTableStatus)),
      cmdRingConfig_(std::move(cmdRingConfig)),
      cmdRingStatus_(std::move(cmdRingStatus)),
      lemShadow_(std::move(lemShadow)),
      vornStatus_(std::move(vornStatus)) {
  if (lemTableConfig_) watch(lemTableConfig_->config(), &LemTableSm::handleConfigEntry);
  if (cmdRingStatus_) {
    watch(cmdRingStatus_->completedVersionAttr(), &LemTableSm::handleCmdRingStatusCompleted);
  }
}

void LemTableSm::handleConfigEntry(const Vorn::LemKey& configEntry) {
  const EmCmdType cmdType = lemTableConfig_->configHas(configEntry) ? EmCmdType::emAdd : EmCmdType::emDelete;
  doAddOrDeleteEntry(configEntry, cmdType);
  pendingConfigListEnq(
      {ringStamp(*cmdRingConfig_), cmdType, configEntry, lemTableConfig_->config(configEntry)});
}

void LemTableSm::doAddOrDeleteEntry(const Vorn::LemKey& configEntry, EmCmdType cmdType) {
  const Vorn::EmEntry entry(configEntry, lemTableConfig_->config(configEntry));
  TRACE("configEntry: ", configEntry, " -> ", entry.payload(), " / ", cmdType);
  auto cmds = Quillix::schanCmdsFactory();
  cmds->cmdEnq(Vorn::lemWriteCmdFactory(Quillix::Fapmask::allFaps(), vornStatus_, entry, cmdType,
                                        /*cmdOption=*/0, /*cmdFlag=*/false));
  lemShadow_->updateHwShadow(entry, cmdType);
  cmdRingConfig_->send(std::move(cmds));
}

void LemTableSm::handleCmdRingStatusCompleted() {
  ZEL_ASSERT(cmdRingStatus()->cmdsCompleteds() == 0);
  const U64 completed = cmdRingStatus_->completedVersion();
  while (!pendingConfigList_.empty() &&
         ringHasCompleted(pendingConfigListFront().cmdVersion(), *cmdRingConfig_, completed)) {
    const PendingLemConfigEntry done = pendingConfigListDeq();
    if (done.cmdType() == EmCmdType::emAdd) {
      TRACE("Add status for configEntry: ", done.configEntry());
      lemTableStatus_->statusIs(done.configEntry(), {LemTableAddStatus::lemSuccess, done.payload()});
    } else if (done.cmdType() == EmCmdType::emDelete) {
      TRACE("Delete status for configEntry: ", done.configEntry());
      lemTableStatus_->statusDel(done.configEntry());
    }
  }
}

void LemTableSm::debugPrintConfig() const {
  ZEL_TRACE(9, __func__, ": type: ", lemShadow_->emType(), ", num: ", lemTableConfig_->config().size());
  for (const auto& [key, payload] : lemTableConfig_->config()) ZEL_TRACE(9, key, " -> ", payload);
}

void LemTableSm::dumpState(const Ptr<const Ulo::DumpContext>& context, U32 indent) const {
  Ulo::_objDumpPrintf(context, indent, "LemTableSm\n");
  dumpEntries(context, indent, lemTableConfig_->config(), lemTableStatus_->status());
}

}  // namespace Hardware::VornTunnel
