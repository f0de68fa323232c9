#include "sem/LemTableSm.h"

#include <cstring>

#include "base/zel/Trace.h"
#include "platform/lem/LemWriteCmd.h"
#include "platform/memory/StateDirectory.h"
#include "sem/AwayFaps.h"
#include "sem/DumpEntries.h"
#include "sem/RingStamp.h"

ZEL_SOURCE("LemTableSm")
ZEL_TRACE_FACILITY("LemTableSm")

#define TRACE(...) ZEL_TRACE(8, "LemTableSm(", lemShadow_->emType(), ")::", __func__, "(): ", __VA_ARGS__)

namespace Hardware::VornTunnel {

using Quillix::Fapmask;
using Vorn::EmCmdType;

namespace {

// The LEM is the record's one table.
constexpr U32 lem = 0;
// Far more than the agent asks of the LEM.
constexpr U32 awayKeys = 1 << 16;

AwayDeletes::Key recorded(const Vorn::LemKey& key) {
  AwayDeletes::Key bytes{};
  const U64 low = key.low();
  const U32 high = key.high();
  std::memcpy(bytes.data(), &low, sizeof low);
  std::memcpy(bytes.data() + sizeof low, &high, sizeof high);
  return bytes;
}

Vorn::LemKey keyOf(const AwayDeletes::Key& bytes) {
  U64 low = 0;
  U32 high = 0;
  std::memcpy(&low, bytes.data(), sizeof low);
  std::memcpy(&high, bytes.data() + sizeof low, sizeof high);
  return Vorn::LemKey(low, high);
}

}  // namespace

LemTableSm::LemTableSm(Ptr<const LemTableConfig> lemTableConfig, Ptr<LemTableStatus> lemTableStatus,
                       Ptr<Quillix::CmdRingConfig> cmdRingConfig,
                       Ptr<const Quillix::CmdRingStatus> cmdRingStatus, Ptr<LemTable> lemShadow,
                       Ptr<const Vorn::Status> vornStatus)
    : lemTableConfig_(std::move(lemTableConfig)),
      lemTableStatus_(std::move(lemTableStatus)),
      cmdRingConfig_(std::move(cmdRingConfig)),
      cmdRingStatus_(std::move(cmdRingStatus)),
      lemShadow_(std::move(lemShadow)),
      vornStatus_(std::move(vornStatus)),
      undelivered_(Tolvane::StateDirectory::current(), "away-" + lemShadow_->name(), awayKeys) {
  if (lemTableConfig_) watch(lemTableConfig_->config(), &LemTableSm::handleConfigEntry);
  if (cmdRingStatus_) {
    watch(cmdRingStatus_->completedVersionAttr(), &LemTableSm::handleCmdRingStatusCompleted);
  }
  faps_ = vornStatus_->fapmask();
  watch(vornStatus_->fapmaskAttr(), &LemTableSm::handleFapmask);
  // An earlier run may have been killed before its deletes reached the chips, or a FAP came back while no
  // agent ran. Each key kept was deleted and not asked for since; one asked for again gets its add behind the
  // delete, as after a start that nothing interrupted.
  if (faps_) withdrawUndelivered(faps_);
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
  // The record first, so that a kill at any later write leaves it knowing as much as the chips need.
  AwayDeletes::Version version = 0;
  if (cmdType == EmCmdType::emAdd) {
    undelivered_.drop(lem, recorded(configEntry), Fapmask::allFaps());
  } else {
    version = undelivered_.add(lem, recorded(configEntry), vornStatus_->fapmask() | awayFaps(*vornStatus_));
  }
  auto cmds = Quillix::schanCmdsFactory();
  cmds->cmdEnq(Vorn::lemWriteCmdFactory(Quillix::Fapmask::allFaps(), vornStatus_, entry, cmdType,
                                        /*cmdOption=*/0, /*cmdFlag=*/false));
  lemShadow_->updateHwShadow(entry, cmdType);
  cmdRingConfig_->send(std::move(cmds));
  const Fapmask up = vornStatus_->fapmask();
  if (version) delivering_.push_back({ringStamp(*cmdRingConfig_), configEntry, up, version});
}

// A FAP that comes back may hold what was deleted while it was away, or on its way as it went. The download
// writes only the entries that the shadow holds, so the deletes go to it again.
void LemTableSm::handleFapmask() {
  const Fapmask present = vornStatus_->fapmask();
  if (const Fapmask lost = faps_ - present) {
    for (Delivery& delivery : delivering_) delivery.faps -= lost;
  }
  if (const Fapmask joined = present - std::exchange(faps_, present)) withdrawUndelivered(joined);
}

void LemTableSm::withdrawUndelivered(const Fapmask& faps) {
  if (undelivered_.empty()) return;
  auto cmds = Quillix::schanCmdsFactory();
  std::vector<Delivery> sent;
  for (const auto& [bytes, stale] : undelivered_.of(lem, faps)) {
    const Vorn::LemKey key = keyOf(bytes);
    if (lemTableConfig_ && lemTableConfig_->configHas(key)) {
      undelivered_.drop(lem, bytes, stale);
      continue;
    }
    TRACE("configEntry: ", key, " was deleted and may not have reached FAPs ", stale, ": deleted from them");
    cmds->cmdEnq(Vorn::lemWriteCmdFactory(stale, vornStatus_, Vorn::EmEntry(key, {}), EmCmdType::emDelete,
                                          /*cmdOption=*/0, /*cmdFlag=*/false));
    sent.push_back({0, key, stale, undelivered_.version(lem, bytes)});
  }
  if (sent.empty()) return;
  cmdRingConfig_->send(std::move(cmds));
  for (Delivery& delivery : sent) {
    delivery.cmdVersion = ringStamp(*cmdRingConfig_);
    delivering_.push_back(delivery);
  }
}

// A FAP leaves the record for a key once the ring has carried the key's last delete recorded, and only if it
// is still up: the chip of one that went meanwhile did not take it.
void LemTableSm::handleCmdRingStatusCompleted() {
  ZEL_ASSERT(cmdRingStatus()->cmdsCompleteds() == 0);
  const U64 completed = cmdRingStatus_->completedVersion();
  while (!delivering_.empty() &&
         ringHasCompleted(delivering_.front().cmdVersion, *cmdRingConfig_, completed)) {
    const Delivery& done = delivering_.front();
    undelivered_.delivered(done.faps & vornStatus_->fapmask(), done.recorded);
    delivering_.pop_front();
  }
  undelivered_.commitDeliveries();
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
