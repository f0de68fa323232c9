#include "sem/SemTableSm.h"

#include <algorithm>

#include "base/zel/Log.h"
#include "base/zel/Trace.h"
#include "commands/SemUtils.h"
#include "sem/DumpEntries.h"
#include "sem/RingStamp.h"

ZEL_SOURCE("SemTableSm")
ZEL_TRACE_FACILITY("SemTableSm")

// A private step traces under the name of the operation that it is a step of.
#define TRACE(level, operation, ...) \
  ZEL_TRACE(level, "SemTableSm(", semTableType_, ")::" #operation "(): ", __VA_ARGS__)

namespace Hardware::VornTunnel {

using Quillix::Fapmask;

namespace {

constexpr Quillix::FapId allFaps = SemKeyAndFap::allFaps;

// Lets a burst of deletions share one review.
constexpr Zel::Seconds reviewDelay = 0.01;

constexpr int logSeverity = 3;
constexpr Zel::Seconds fullLogInterval = 30;

constexpr Zel::LogHandle fullLog(const char* name, const char* message, const char* explanation,
                                 const char* action) {
  return {{name, message, explanation, action, logSeverity}, fullLogInterval};
}

constexpr Zel::LogHandle isemFullLog(const char* name, const char* message) {
  return fullLog(name, message,
                 "The switch is unable to program all tunnels or sub-intfs or vlan mappings due to "
                 "insufficient hardware resources.",
                 "Reconfigure your network to reduce the number of tunnels or sub-intfs or vlan mappings in "
                 "the switch.");
}

constexpr Zel::LogHandle normalLog(const char* name, const char* message, const char* explanation) {
  return {{name, message, explanation, Zel::LogRecord::noAction, logSeverity}, /*interval=*/0};
}

constexpr Zel::LogHandle isemNormalLog(const char* name) {
  return normalLog(name,
                   "Hardware resources to program tunnels or sub-interfaces or vlan mappings are recovered.",
                   "The switch was able to program all tunnels/sub-intfs/vlan mappings in hardware.");
}

Zel::LogHandle isemAFull =
    isemFullLog("VORN_ISEMA_RESOURCE_FULL",
                "Hardware resources are insufficient to program all entries in ISEM-A table.");
Zel::LogHandle isemANormal = isemNormalLog("VORN_ISEMA_RESOURCE_NORMAL");
Zel::LogHandle isemBFull =
    isemFullLog("VORN_ISEMB_RESOURCE_FULL",
                "Hardware resources are insufficient to program all entries in ISEM-B table.");
Zel::LogHandle isemBNormal = isemNormalLog("VORN_ISEMB_RESOURCE_NORMAL");
Zel::LogHandle esemFull = fullLog(
    "VORN_ESEM_RESOURCE_FULL", "Hardware resources are insufficient to program all entries in ESEM table.",
    "The switch is unable to program all sub-intfs or vlan mappings due to insufficient hardware resources.",
    "Reconfigure your network to reduce the number of sub-intfs or vlan mappings in the switch.");
Zel::LogHandle esemNormal =
    normalLog("VORN_ESEM_RESOURCE_NORMAL",
              "Hardware resources to program sub-interfaces or vlan mappings are recovered.",
              "The switch was able to program all sub-intfs/vlan mappings in hardware.");

Fapmask scopeOf(const SemKeyAndFap& configEntry) {
  return configEntry.fap() == allFaps ? Fapmask::allFaps() : Fapmask{configEntry.fap()};
}

}  // namespace

SemTableSm::SemTableSm(Ptr<const SemTableConfig> semTableConfig, Ptr<SemTableStatus> semTableStatus,
                       Ptr<Quillix::CmdRingConfig> cmdRingConfig,
                       Ptr<const Quillix::CmdRingStatus> cmdRingStatus, Ptr<SemShadow> semShadowNew,
                       Ptr<const Vorn::Status> vornStatus, Ptr<const Zel::Clock> clock,
                       SemTableType semTableType, Ptr<Gen3SemTracker> semTracker)
    : semTableConfig_(std::move(semTableConfig)),
      semTableStatus_(std::move(semTableStatus)),
      cmdRingConfig_(std::move(cmdRingConfig)),
      cmdRingStatus_(std::move(cmdRingStatus)),
      semShadowNew_(std::move(semShadowNew)),
      vornStatus_(std::move(vornStatus)),
      clock_(std::move(clock)),
      semTableType_(semTableType),
      semTracker_(std::move(semTracker)) {
  reviewClock_.timeMinIs(0);
  watch(semTableConfig_->config(), &SemTableSm::handleConfigEntry);
  watch(cmdRingStatus_->completedVersionAttr(), &SemTableSm::handleCmdRingStatusCompleted);
  watch(vornStatus_->fapmaskAttr(), &SemTableSm::handleFapmask);
  faps_ = vornStatus_->fapmask();
  firstGenerationFaps_ = vornStatus_->fapmaskOfType(Vorn::fapTypeJericho);
  // An earlier run may have been stopped before its deletes reached a FAP that is up now.
  if (faps_) withdrawUndelivered(faps_);
  for (const auto& [keyType, table] : semShadowNew_->table()) {
    if (table->startupKeyToFaps().empty() || table->audits()) continue;
    watch(table->auditsAttr(), [this, type = keyType] { handleAudit(type); });
  }
  if (semTracker_ && firstGeneration()) countHeldBefore();
}

void SemTableSm::handleConfigEntry(const SemKeyAndFap& configEntry) { serve(configEntry); }

// What was asked before a FAP came up, or before its chip was known, may be more than that chip can take. It
// is withdrawn from every chip and refused, as it would have been had the FAP been there from the start, so
// that a restart finds the chips as it leaves them.
//
// The tracker counts only while a first-generation FAP is present, so whenever those FAPs change it counts
// anew the keys that the chips hold, and those that find no room then go on the overflow list. Once the last
// of them has left, the keys that wait are looked at again.
void SemTableSm::handleFapmask() {
  const Fapmask present = vornStatus_->fapmask();
  const Fapmask lost = faps_ - present;
  const Fapmask joined = present - std::exchange(faps_, present);
  if (!lost.empty()) keepUndelivered(lost);
  const Fapmask firstGenerationFaps = vornStatus_->fapmaskOfType(Vorn::fapTypeJericho);
  const Fapmask before = std::exchange(firstGenerationFaps_, firstGenerationFaps);
  const bool recount = firstGenerationFaps != before && firstGeneration() && semTracker_;
  if (firstGenerationFaps != before && firstGeneration() && !semTracker_) {
    TRACE(0, handleFapmask, "FAPs ", firstGenerationFaps,
          " of the first generation are present, but the table has no tracker: their keys are not counted");
  }
  if (!firstGeneration() && !(before - firstGenerationFaps).empty()) armReview();
  if (!joined.empty()) withdrawUndelivered(joined);
  if (joined.empty() && !recount) return;

  if (recount) {
    semTracker_->usedCountDelAll();
    semTracker_->keyInUseDelAll();
    semTracker_->maxDivergentUsageIs(0);
  }
  for (const auto& [configEntry, payload] : semTableConfig_->config()) {
    if (!tableOf(configEntry).hasKey(scopeOf(configEntry), configEntry.key())) continue;
    if (!joined.empty() && (configEntry.fap() == allFaps || joined.fapId(configEntry.fap())) &&
        !writable(configEntry, payload)) {
      TRACE(0, handleFapmask, "configEntry:", configEntry, " -> ", payload,
            " is not held by every chip of FAPs ", joined, ", which have come up: withdrawn");
      doAddOrDeleteEntry(configEntry, SemCmdType::semDelete);
      refuse(configEntry, {SemTableAddStatus::invalidSemTableStatus, payload});
    } else if (recount && tracked(configEntry)) {
      if (!overflow(configEntry)) {
        semTracker_->processKey(configEntry, /*add=*/true);
        continue;
      }
      TRACE(0, handleFapmask, "configEntry:", configEntry, " -> ", payload, " finds no room on FAPs ", joined,
            ", which have come up: withdrawn");
      doAddOrDeleteEntry(configEntry, SemCmdType::semDelete);
      putOnOverflowList(configEntry, payload);
    }
  }
  if (recount) {
    heldBefore_.clear();
    countHeldBefore();
  }
}

// Until its audit, a table's chips hold what the run before left there, and the tracker counts it.
void SemTableSm::countHeldBefore() {
  for (const auto& [keyType, table] : semShadowNew_->table()) {
    if (table->audits()) continue;
    for (const auto& [key, faps] : table->startupKeyToFaps()) {
      if (keyToSemTableType(key) != semTableType_) continue;
      for (const Quillix::FapId fap : faps.fapId(allFaps) ? Fapmask{allFaps} : faps) {
        const SemKeyAndFap entry(key, fap);
        if (!tracked(entry) || semTracker_->keyExists(entry) || semTracker_->full(fap)) continue;
        semTracker_->processKey(entry, /*add=*/true);
        heldBefore_.push_back(entry);
      }
    }
  }
}

// The audit is about to withdraw what the run before left and this one has not asked for again. What
// collided with that alone is served first, so that the audit leaves the key on the FAPs that it is asked
// for. The room that the audit frees is counted by the review, once its deletes have had the time to land.
void SemTableSm::handleAudit(SemKeyType keyType) {
  std::vector<std::pair<U64, SemKeyAndFap>> collided;
  for (const auto& [configEntry, since] : waiting_) {
    if (configEntry.key().keyType() == keyType && !overflowList(configEntry)) {
      collided.emplace_back(since, configEntry);
    }
  }
  std::ranges::sort(collided, {}, &std::pair<U64, SemKeyAndFap>::first);
  for (const auto& [since, configEntry] : collided) serve(configEntry);
  releaseDue_ |= !heldBefore_.empty();
  if ((releaseDue_ || !overflowList_.empty()) && !reviewClock_.pending()) {
    reviewClock_.timeMinIs(Zel::System::currentTime() + reviewDelay);
  }
}

void SemTableSm::releaseHeldBefore() {
  releaseDue_ = false;
  std::erase_if(heldBefore_, [this](const SemKeyAndFap& entry) {
    const SemShadowTable& table = tableOf(entry);
    if (!table.audits()) return false;
    if (!table.hasKey(scopeOf(entry), entry.key())) semTracker_->processKey(entry, /*add=*/false);
    return true;
  });
}

// What was deleted while a FAP was away, or as it went, is withdrawn from it when it comes back, and what an
// earlier run deleted and may have been killed before the ring carried, at a start; unless the shadow holds
// the key for the FAP, which the download brings. The record lets go of the key once the delete has reached
// the chip.
void SemTableSm::withdrawUndelivered(const Fapmask& joined) {
  for (const auto& [keyType, table] : semShadowNew_->table()) {
    table->cameBack(joined);
    for (const auto& [key, faps] : table->undelivered(joined)) {
      if (keyToSemTableType(key) != semTableType_ || table->awaitsAudit(key)) continue;
      const Fapmask stale = faps - table->fapsHolding(key.bytes().data());
      if (!stale) {
        table->deliveredTo(faps, key);
        continue;
      }
      TRACE(0, handleFapmask, "key ", key, " was deleted and may not have reached FAPs ", stale,
            ": withdrawn from them");
      Ptr<Quillix::SchanCmds> cmds = table->processEntry(stale, SemEntry(SemCmdType::semDelete, key));
      const U32 cmdCount = cmds->cmdCount();
      cmdRingConfig_->send(std::move(cmds), /*versions=*/cmdCount);
      delivering_.push_back({ringStamp(*cmdRingConfig_), keyType, faps, table->recordedVersion(key)});
    }
  }
}

// A delete still on its way when its FAPs went does not reach their chips. The record holds it for every FAP
// whose shadow entry held the key.
void SemTableSm::keepUndelivered(const Fapmask& lost) {
  for (Delivery& delivery : delivering_) delivery.faps -= lost;
}

bool SemTableSm::serve(const SemKeyAndFap& configEntry) {
  TRACE(8, handleConfigEntry, "configEntry: ", configEntry);
  const SemPayload* configured = semTableConfig_->config().find(configEntry);
  if (!configured) {
    remove(configEntry);
    return true;
  }

  const SemPayload payload = *configured;
  if (!overflow(configEntry) && add(configEntry, payload)) return true;
  // The shadow refuses what a chip cannot take as it refuses what finds no room, and it is rarely asked.
  if (!writable(configEntry, payload)) {
    TRACE(0, handleConfigEntry, "no chip can take configEntry:", configEntry, " -> ", payload);
    refuse(configEntry, {SemTableAddStatus::invalidSemTableStatus, payload});
    return true;
  }
  putOnOverflowList(configEntry, payload);
  return false;
}

// An entry that is on the overflow list stays there, and the next review writes it once more.
bool SemTableSm::add(const SemKeyAndFap& configEntry, const SemPayload& payload) {
  SemShadowTable& table = tableOf(configEntry);
  const Collision collision = this->collision(table, configEntry);
  if (collision == Collision::withTheRunBefore) {
    waiting_.tryEmplace(configEntry, waits_++);
  } else if (!waiting_.empty()) [[unlikely]] {
    waiting_.erase(configEntry);
  }
  if (collision == Collision::none) {
    return write(table, configEntry, SemCmdType::semAdd, payload, /*awaited=*/true);
  }
  TRACE(0, handleConfigEntry, "keys collide for configEntry:", configEntry);
  refuse(configEntry, {SemTableAddStatus::keysCollide, payload});
  return true;
}

void SemTableSm::remove(const SemKeyAndFap& configEntry) {
  SemShadowTable& table = tableOf(configEntry);
  if (overflowList_.size() == 1 && overflowList(configEntry)) doLog(/*full=*/false);
  overflowListDel(configEntry);
  armReview();
  if (!waiting_.empty()) waiting_.erase(configEntry);

  if (table.hasKey(scopeOf(configEntry), configEntry.key())) {
    write(table, configEntry, SemCmdType::semDelete, {}, /*awaited=*/true);
  } else {
    semTableStatus_->statusDel(configEntry);
  }
}

// Unless the list is empty or a review is due already.
void SemTableSm::armReview() {
  if (!overflowList_.empty() && !reviewClock_.pending()) {
    reviewClock_.timeMinIs(Zel::System::currentTime() + reviewDelay);
  }
}

void SemTableSm::putOnOverflowList(const SemKeyAndFap& configEntry, const SemPayload& payload) {
  overflowListIs(configEntry, true);
  waiting_.tryEmplace(configEntry, waits_++);
  if (overflowList_.size() == 1) doLog(/*full=*/true);
  TRACE(0, handleConfigEntry, "Overflow hit for configEntry:", configEntry);
  refuse(configEntry, {SemTableAddStatus::full, payload});
}

void SemTableSm::refuse(const SemKeyAndFap& configEntry, const SemTableStatusEntry& status) {
  if (!pendingConfigList_.empty()) staleBelow_[configEntry] = frontNumber_ + pendingConfigList_.size();
  semTableStatus_->statusIs(configEntry, status);
}

void SemTableSm::doAddOrDeleteEntry(const SemKeyAndFap& configEntry, SemCmdType cmdType) {
  write(tableOf(configEntry), configEntry, cmdType, semTableConfig_->config(configEntry), /*awaited=*/false);
}

bool SemTableSm::write(SemShadowTable& table, const SemKeyAndFap& configEntry, SemCmdType cmdType,
                       const SemPayload& payload, bool awaited) {
  TRACE(8, doAddOrDeleteEntry, "configEntry: ", configEntry, " -> ", payload, " / ", cmdType);
  const SemEntry entry(cmdType, configEntry.key(), payload);
  Ptr<Quillix::SchanCmds> cmds = table.processEntry(scopeOf(configEntry), entry);
  const U32 cmdCount = cmds->cmdCount();
  if (cmdCount == 0 && entry.isAdd()) return false;

  if (tracked(configEntry)) semTracker_->processKey(configEntry, entry.isAdd());
  cmdRingConfig_->send(std::move(cmds), /*versions=*/cmdCount);
  const U32 stamp = ringStamp(*cmdRingConfig_);
  if (!entry.isAdd()) {
    const AwayDeletes::Version recorded = table.recordedVersion(configEntry.key());
    const Fapmask faps = scopeOf(configEntry) & vornStatus_->fapmask();
    if (recorded) awaitDelivery({stamp, configEntry.key().keyType(), faps, recorded});
  }
  if (awaited) pendingConfigListEnq({stamp, cmdType, configEntry, payload});
  return true;
}

void SemTableSm::awaitDelivery(const Delivery& delivery) {
  if (!delivering_.empty()) {
    Delivery& last = delivering_.back();
    const U32 stride = delivery.cmdVersion - last.cmdVersion;
    if (delivery.recorded == AwayDeletes::following(last.recorded, last.count) &&
        (last.count == 1 || stride == last.count * last.stride) && last.faps == delivery.faps &&
        last.keyType == delivery.keyType) {
      if (last.count++ == 1) last.stride = stride;
      return;
    }
  }
  delivering_.push_back(delivery);
}

void SemTableSm::handleCmdRingStatusCompleted() {
  ZEL_ASSERT(cmdRingStatus()->cmdsCompleteds() == 0);
  const U64 completed = cmdRingStatus_->completedVersion();
  SemShadowTable* table = nullptr;  // of the delivery before, which the next one most often shares
  while (!delivering_.empty() &&
         ringHasCompleted(delivering_.front().cmdVersion, *cmdRingConfig_, completed)) {
    Delivery& done = delivering_.front();
    if (!table || table->keyType() != done.keyType) {
      if (table) table->commitDeliveries();
      table = &tableOf(done.keyType);
    }
    U32 carried = 1;
    while (carried != done.count &&
           ringHasCompleted(done.cmdVersion + carried * done.stride, *cmdRingConfig_, completed)) {
      ++carried;
    }
    table->delivered(done.faps & vornStatus_->fapmask(), done.recorded, carried);
    if (carried != done.count) {
      done.cmdVersion += carried * done.stride;
      done.recorded = AwayDeletes::following(done.recorded, carried);
      done.count -= carried;
      break;
    }
    delivering_.pop_front();
  }
  if (table) table->commitDeliveries();
  while (!pendingConfigList_.empty()) {
    if (!ringHasCompleted(pendingConfigListFront().cmdVersion(), *cmdRingConfig_, completed)) return;
    const PendingSemConfigEntry done = pendingConfigListDeq();
    const U64 number = frontNumber_++;
    const U64* staleBelow = staleBelow_.find(done.configEntry());
    if (!staleBelow || number >= *staleBelow) publish(done);
  }
  staleBelow_.clear();
}

void SemTableSm::publish(const PendingSemConfigEntry& done) {
  if (done.cmdType() == SemCmdType::semAdd) {
    TRACE(8, handleCmdRingStatusCompleted, "Add status for configEntry: ", done.configEntry());
    semTableStatus_->statusIs(done.configEntry(), {SemTableAddStatus::success, done.payload()});
  } else if (done.cmdType() == SemCmdType::semDelete) {
    TRACE(8, handleCmdRingStatusCompleted, "Delete status for configEntry: ", done.configEntry());
    semTableStatus_->statusDel(done.configEntry());
  }
}

void SemTableSm::doOverflowListReview() {
  reviewClock_.timeMinIs(Zel::endOfTime);
  if (releaseDue_) releaseHeldBefore();
  if (overflowList_.empty()) return;
  // Room goes first to what has waited longest, as a start that finds it free gives it in the order of the
  // requests.
  std::vector<std::pair<U64, SemKeyAndFap>> listed;
  for (const auto& [configEntry, isListed] : overflowList_) {
    const U64* since = waiting_.find(configEntry);
    listed.emplace_back(since ? *since : waits_, configEntry);
  }
  std::ranges::sort(listed, {}, &std::pair<U64, SemKeyAndFap>::first);
  for (const auto& [since, configEntry] : listed) {
    if (!overflow(configEntry) && serve(configEntry)) overflowListDel(configEntry);
  }
  if (overflowList_.empty()) doLog(/*full=*/false);
}

bool SemTableSm::overflow(const SemKeyAndFap& configEntry) const {
  const SemShadowTable& table = tableOf(configEntry);
  const bool chipFull =
      tracked(configEntry) && !semTracker_->keyExists(configEntry) && semTracker_->full(configEntry.fap());
  return table.isFullFor(scopeOf(configEntry), configEntry.key()) || chipFull;
}

SemShadowTable& SemTableSm::tableOf(const SemKeyAndFap& configEntry) const {
  return tableOf(configEntry.key().keyType());
}

SemShadowTable& SemTableSm::tableOf(SemKeyType keyType) const {
  const Ptr<SemShadowTable>* table = semShadowNew_->table().find(keyType);
  ZEL_SASSERT_AS(table, "semShadowNew()->tableHas( configEntry.key().keyType() )", "Unhandled keyType ",
                 keyType);
  return **table;
}

// A FAP's entry needs a FAP, and all of its chips must be able to take it.
bool SemTableSm::writable(const SemKeyAndFap& configEntry, const SemPayload& payload) const {
  return configEntry.fap() != Quillix::FapId::null() &&
         tableOf(configEntry).takes(scopeOf(configEntry), {SemCmdType::semAdd, configEntry.key(), payload});
}

// A key is either common to all FAPs or divergent, never both: also against what the run before left.
SemTableSm::Collision SemTableSm::collision(const SemShadowTable& table,
                                            const SemKeyAndFap& configEntry) const {
  const bool common = configEntry.fap() == allFaps;
  const Fapmask programmed = table.keyToFaps(configEntry.key());
  if (common ? !(programmed - Fapmask{allFaps}).empty() : programmed.fapId(allFaps)) return Collision::now;
  return table.heldBeforeOtherwise(configEntry.key(), common) ? Collision::withTheRunBefore : Collision::none;
}

bool SemTableSm::tracked(const SemKeyAndFap& configEntry) const {
  return semTracker_ && firstGeneration() &&
         !(configEntry.fap() == allFaps && keyToSemTableType(configEntry.key()) == SemTableType::esem);
}

void SemTableSm::doLog(bool full) const {
  if (!firstGeneration()) return;
  switch (semTableType_) {
    case SemTableType::isemA: return Zel::log(full ? isemAFull : isemANormal);
    case SemTableType::isemB: return Zel::log(full ? isemBFull : isemBNormal);
    case SemTableType::esem: return Zel::log(full ? esemFull : esemNormal);
  }
  ZEL_FAIL(R"(false && "Unknown semTableType")");
}

void SemTableSm::debugPrintConfig() const {
  ZEL_TRACE(9, __func__, ": type: ", semTableType_, ", num: ", semTableConfig_->config().size());
  for (const auto& [configEntry, payload] : semTableConfig_->config()) {
    ZEL_TRACE(9, configEntry, " -> ", payload);
  }
}

void SemTableSm::dumpState(const Ptr<const Ulo::DumpContext>& context, U32 indent) const {
  Ulo::_objDumpPrintf(context, indent, "SemTableSm(%x)\n", Zel::valueOf(semTableType_));
  dumpEntries(context, indent, semTableConfig_->config(), semTableStatus_->status());
}

}  // namespace Hardware::VornTunnel
