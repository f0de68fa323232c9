#include "vlanedit/EvecSm.h"

#include <bitset>
#include <vector>

#include "base/zel/Trace.h"

ZEL_SOURCE("EvecSm")
ZEL_TRACE_FACILITY("EvecSm")

namespace Hardware::VornTunnel {

using Quillix::Fapmask;
using Vorn::EvecIndex;

namespace {

// The next free row of a mode's format table, or the no-op row when formats hold every row. A host may queue
// by name a row that a format holds, the no-op row or one past the table, and may drop rows from the queue:
// the first are passed over, the others are found again once the queue is empty.
U8 takeFreeRow(FapModeEvecMapping& mapping) {
  constexpr U8 rows = FapModeEvecMapping::formatTableRows;
  std::bitset<rows> held;
  held[EveConstants::noopHwIndex()] = true;
  for (const auto& [format, entry] : mapping.evecFormat()) {
    if (entry->evecHwIndex() < rows) held[entry->evecHwIndex()] = true;
  }
  for (bool refilled = false;; refilled = true) {
    while (!mapping.freeEvecHwIndexQueue().empty()) {
      const U8 row = mapping.freeEvecHwIndexQueueDeq();
      if (row < rows && !held[row]) return row;
      ZEL_TRACE(0, "EvecSm::", __func__, " passes over row ", row, ", which is not free");
    }
    if (refilled || held.all()) return EveConstants::noopHwIndex();
    ZEL_TRACE(0, "EvecSm::", __func__, " finds rows free that are not queued");
    for (U8 row = 0; row < rows; ++row) {
      if (!held[row]) mapping.freeEvecHwIndexQueueEnq(row);
    }
  }
}

}  // namespace

void EvecSm::NestedSm_AppConfig::onNotifier() {
  watch(notifier().entry(), [this](const EvecKey& key) { handleEntry(key); });
}

void EvecSm::NestedSm_AppConfig::handleEntry(const EvecKey& key) {
  ZEL_TRACE(8, "EvecSm::", __func__, " app: ", notifier().app(), " key: ", key);
  const Vorn::VtAppId app = notifier().app();
  if (notifier().entryHas(key)) return sm().addEntry(app, notifier().entry(key));
  // A refused entry has nothing to withdraw.
  if (sm().status()->entryHas(key) && sm().status()->owner(key).app() == app) sm().deleteKey(key);
}

void EvecSm::NestedSm_AppConfig::handleEntry() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  for (const auto& [key, entry] : notifier().entry()) handleEntry(key);
}

EvecSm::EvecSm(Ptr<const EvecAppConfigDir> appConfigDir, Ptr<EvecStatus> status,
               Ptr<const Vorn::Status> vornStatus, Ptr<AradEvecTable> shadowTable,
               Ptr<Quillix::CmdRingConfig> cmdRingConfig, Ptr<const FapRevProperties> fapRevProperties,
               Ptr<const LocalPortMapStatus> localPortMapStatus, Ptr<EvecMapping> evecFormatMapping,
               Ptr<const TapAggFapmask> tapAggFapmask, Ptr<const Zel::Clock> clock)
    : appConfigDir_(std::move(appConfigDir)),
      status_(std::move(status)),
      vornStatus_(std::move(vornStatus)),
      shadowTable_(std::move(shadowTable)),
      cmdRingConfig_(std::move(cmdRingConfig)),
      fapRevProperties_(std::move(fapRevProperties)),
      localPortMapStatus_(std::move(localPortMapStatus)),
      evecFormatMapping_(std::move(evecFormatMapping)),
      tapAggFapmask_(std::move(tapAggFapmask)),
      verifyClock_(std::move(clock), *this, &EvecSm::doVerify) {
  watch(appConfigDir_->appConfig(), &EvecSm::handleAppConfig);
  follow(appConfigDir_->appConfig(), appConfig_);
  watch(tapAggFapmask_->fapmaskVersionAttr(), &EvecSm::handleFapmask);
  watch(vornStatus_->fapmaskAttr(), &EvecSm::handleFaps);
  handleInitialized();
}

void EvecSm::handleInitialized() {
  ZEL_TRACE(8, "EvecSm::", __func__);
  initializedIs(true);
  // A first-generation write carries the partner's half too, so the shadow must be whole before any write.
  syncEvecShadow();
  for (const auto& [key, entry] : status_->entry()) {
    const Ptr<const EvecAppConfig> config = appConfigDir_->appConfig(status_->owner(key).app());
    if (!config || !config->entryHas(key)) deleteKey(key);
  }
  for (const auto& [app, config] : appConfigDir_->appConfig()) {
    for (const auto& [key, entry] : config->entry()) addEntry(app, entry);
  }
  ZEL_TRACE(8, "normalFapmask: ", tapAggFapmask_->normalFapmask(),
            " tapAggFamask: ", tapAggFapmask_->tapAggFapmask());
  doRememberFapmask();
}

void EvecSm::syncEvecShadow() {
  ZEL_TRACE(8, "EvecSm::", __func__);
  for (const auto& [key, entry] : status_->entry()) {
    if (!shadowTable_->takes(key.index(), entry.format())) {
      ZEL_TRACE(0, "EvecSm::", __func__, " no chip present takes ", entry, ", which is dropped");
      deleteEvecFormatEntry(key.fapMode(), key.index(), entry.format());
      status_->entryDel(key);
      status_->ownerDel(key);
      continue;
    }
    const U8 hwIndex = allocateEvecFormatEntry(key.fapMode(), key.index(), entry.format());
    shadowTable_->evecEntryIs(key.fapMode(), key.index(), entry.format(), hwIndex);
  }
}

void EvecSm::handleFapmask() {
  const Fapmask tapAgg = tapAggFapmask_->tapAggFapmask();
  const Fapmask normal = tapAggFapmask_->normalFapmask();
  const TapAggFapmask& old = *oldFapmask();
  ZEL_TRACE(8, "EvecSm::", __func__, " tapAggFapmask: ", tapAgg, " normalFapmask: ", normal);
  const bool changed = tapAgg != old.tapAggFapmask() || normal != old.normalFapmask() ||
                       tapAggFapmask_->fapmaskVersion() != old.fapmaskVersion();
  // Only a caller by name can get here with nothing changed.
  if (!changed) {
    ZEL_TRACE(0, "EvecSm::", __func__, " nothing changed since version ", old.fapmaskVersion());
    return;
  }
  ZEL_SASSERT_AS(changed,
                 "tapAggFapmask()->tapAggFapmask() != oldFapmask()->tapAggFapmask() || "
                 "tapAggFapmask()->normalFapmask() != oldFapmask()->normalFapmask() || "
                 "tapAggFapmask()->fapmaskVersion() != oldFapmask()->fapmaskVersion()",
                 "Fapmask didn't change but we still reacted? EvecSm is out of sync");
  if (const Fapmask added = tapAgg - old.tapAggFapmask()) {
    ZEL_TRACE(5, "EvecSm::", __func__, " added tapAgg fapmask: ", added);
    cmdRingConfig_->send(shadowTable_->download("", added));
  }
  if (const Fapmask added = normal - old.normalFapmask()) {
    ZEL_TRACE(5, "EvecSm::", __func__, " added normal fapmask: ", added);
    cmdRingConfig_->send(shadowTable_->download("", added));
  }
  doRememberFapmask();
}

// A FAP that comes up may hold less than those before it. What it cannot hold is withdrawn as it would have
// been refused had the FAP been there from the start: from the status and from every chip. Its download
// leaves it out in any case. A FAP that goes may have been all that kept an entry out, and the chips left
// are given what they now take, as had the FAP never been there.
void EvecSm::handleFaps() {
  ZEL_TRACE(8, "EvecSm::", __func__, " ", vornStatus_->fapmask());
  std::vector<EvecKey> unheld;
  for (const auto& [key, entry] : status_->entry()) {
    // One that no chip present has stays, for the FAPs that have it may come back.
    if (!shadowTable_->fits(key.index(), entry.format(), EveConstants::noopHwIndex())) unheld.push_back(key);
  }
  for (const EvecKey& key : unheld) {
    ZEL_TRACE(0, "EvecSm::", __func__, " withdraws ", status_->entry(key), " of app ",
              status_->owner(key).app(), ", which a chip present cannot hold");
    deleteKey(key);
  }
  for (const auto& [app, config] : appConfigDir_->appConfig()) {
    for (const auto& [key, entry] : config->entry()) {
      if (isRefusedButTaken(app, entry)) addEntry(app, entry);
    }
  }
}

// Another owner's key stays refused.
bool EvecSm::isRefusedButTaken(Vorn::VtAppId app, const EvecEntry& entry) const {
  const EvecEntry* held = status_->entry().find(entry.key());
  if (held && (held->format() == entry.format() || status_->owner(entry.key()).app() != app)) return false;
  return shadowTable_->takes(entry.key().index(), entry.format());
}

void EvecSm::doRememberFapmask() {
  const Ptr<TapAggFapmask> old = oldFapmaskIs();
  old->normalFapmaskIs(tapAggFapmask_->normalFapmask());
  old->tapAggFapmaskIs(tapAggFapmask_->tapAggFapmask());
  old->fapmaskVersionIs(tapAggFapmask_->fapmaskVersion());
}

void EvecSm::handleAppConfig(Vorn::VtAppId app) {
  ZEL_TRACE(8, "EvecSm::", __func__, " ", app);
  if (appConfigDir_->appConfigHas(app)) return;
  for (const auto& [key, owner] : status_->owner()) {
    if (owner.app() != app) continue;
    ZEL_TRACE(5, "delete ", key);
    deleteKey(key);
  }
}

void EvecSm::scheduleVerify() { verifyClock_.timeMinIs(Zel::System::currentTime()); }

void EvecSm::addEntry(Vorn::VtAppId app, const EvecEntry& entry) {
  ZEL_TRACE(8, "EvecSm::", __func__, " ", app, " ", entry);
  scheduleVerify();
  const EvecKey& key = entry.key();
  if (!shadowTable_->takes(key.index(), entry.format())) {
    ZEL_TRACE(0, "EvecSm::", __func__, " no chip present takes ", entry, " of app ", app);
    return;
  }
  if (status_->entryHas(key)) {
    const Vorn::VtAppId owner = status_->owner(key).app();
    if (owner != app) {
      ZEL_TRACE(0, "EvecSm::", __func__, " app ", app, " is refused ", key, ", which app ", owner, " owns");
      return;
    }
    ZEL_SASSERT_AS(owner == app, "status()->owner( entry.key() ).app() == app", "EvecKey: ", key,
                   " owned by app: ", owner, " but app: ", app, " is trying to own it");
    // The new format is written straight over the old one, so no packet meets a cleared entry.
    const EvecFormat oldFormat = status_->entry(key).format();
    if (oldFormat != entry.format()) deleteEvecFormatEntry(key.fapMode(), key.index(), oldFormat);
  }
  programEntry(key.fapMode(), key.index(), entry.format());
  status_->ownerIs({key, app});
  status_->entryIs(entry);
}

void EvecSm::deleteKey(const EvecKey& key) {
  ZEL_TRACE(8, "EvecSm::", __func__, " ", key);
  // Only a caller by name can get here with a key that the status lacks.
  if (!status_->entryHas(key)) Zel::raise<Zel::RangeError>("No EVEC entry is held for ", key);
  scheduleVerify();
  ZEL_ASSERT_AS(status_->entryHas(key), "status()->entryHas( key )");
  unprogramEntry(key.fapMode(), key.index(), status_->entry(key).format());
  status_->entryDel(key);
  status_->ownerDel(key);
}

void EvecSm::programEntry(EvecFapMode fapMode, const EvecIndex& index, const EvecFormat& format) {
  ZEL_TRACE(8, "EvecSm::", __func__, " fapMode: ", fapMode, " index: ", index, " format: ", format);
  // Only a caller by name can get here with what addEntry refuses.
  if (!shadowTable_->takes(index, format)) {
    Zel::raise<Zel::RangeError>("No chip present takes ", format, " at ", index);
  }
  const U8 hwIndex = allocateEvecFormatEntry(fapMode, index, format);
  shadowTable_->evecEntryIs(fapMode, index, format, hwIndex);
  enqueueCmds(fapMode, index, format, hwIndex);
}

void EvecSm::unprogramEntry(EvecFapMode fapMode, const EvecIndex& index, const EvecFormat& format) {
  ZEL_TRACE(8, "EvecSm::", __func__, " fapMode: ", fapMode, " index: ", index, " format: ", format);
  deleteEvecFormatEntry(fapMode, index, format);
  shadowTable_->evecEntryDel(fapMode, index);
  enqueueCmds(fapMode, index, EvecFormat(), EveConstants::noopHwIndex());
}

Fapmask EvecSm::fapsInMode(EvecFapMode fapMode) const {
  if (fapMode == EvecFapMode::normal) return tapAggFapmask_->normalFapmask();
  ZEL_ASSERT_AS(fapMode == EvecFapMode::tapAgg, "fapMode == EvecFapMode::tapAgg_");
  return tapAggFapmask_->tapAggFapmask();
}

void EvecSm::enqueueCmds(EvecFapMode fapMode, const EvecIndex& index, const EvecFormat& format,
                         U8 indirectIndex) {
  ZEL_TRACE(8, "EvecSm::", __func__, " fapMode: ", fapMode, " index: ", index, " format: ", format,
            " indirectIndex: ", indirectIndex);
  if (!shadowTable_->fits(index, format, indirectIndex)) {
    Zel::raise<Zel::RangeError>("A chip present cannot take ", format, " at ", index, " in format row ",
                                indirectIndex);
  }
  const Fapmask faps = fapsInMode(fapMode);
  if (faps.empty()) return;
  const Ptr<Quillix::SchanCmds> batch = Quillix::schanCmdsFactory();
  shadowTable_->enqueueEvecCmds(faps, fapMode, index, indirectIndex, format, batch);
  cmdRingConfig_->send(batch);
}

U8 EvecSm::allocateEvecFormatEntry(EvecFapMode fapMode, const EvecIndex& index, const EvecFormat& format) {
  ZEL_TRACE(9, "EvecSm::", __func__, " fapMode: ", fapMode, " evecIndex: ", index, " evecFormat: ", format);
  const Ptr<FapModeEvecMapping> mapping = evecFormatMapping_->fapModeEvecMappingIs(fapMode);
  if (const Ptr<EvecFormatEntry> shared = mapping->evecFormat(format)) {
    shared->evecDependentIs(index);
    ZEL_TRACE(5, "Reusing existing EVEC index: ", shared->evecHwIndex());
    return shared->evecHwIndex();
  }
  const U8 hwIndex = takeFreeRow(*mapping);
  if (hwIndex == EveConstants::noopHwIndex()) {
    ZEL_TRACE(0, "Ran out of free EVEC Hw indices for fapMode: ", fapMode,
              ". Couldn't allocate and EVEC Hw index for evecFormat: ", format,
              " requested by EvecIndex: ", index);
    ZEL_FAIL("false", "Ran out of EVEC Format entries");
  }
  ZEL_TRACE(5, "Allocating new EVEC index: ", hwIndex);
  mapping->evecFormatIs(format, hwIndex)->evecDependentIs(index);
  return hwIndex;
}

void EvecSm::deleteEvecFormatEntry(EvecFapMode fapMode, const EvecIndex& index, const EvecFormat& format) {
  ZEL_TRACE(9, "EvecSm::", __func__, " fapMode: ", fapMode, " evecIndex: ", index, " evecFormat: ", format);
  const Ptr<FapModeEvecMapping> mapping = evecFormatMapping_->fapModeEvecMapping(fapMode);
  if (!mapping) return;
  if (const Ptr<EvecFormatEntry> formatEntry = mapping->evecFormat(format)) {
    formatEntry->evecDependentDel(index);
    if (!formatEntry->evecDependent().empty()) return;
    const U8 hwIndex = formatEntry->evecHwIndex();
    ZEL_ASSERT_AS(hwIndex != EveConstants::noopHwIndex(),
                  "evecFormatEntry->evecHwIndex() != EveConstants::noopHwIndex()");
    ZEL_TRACE(5, "Last dependent on EVEC Format removed, free idx: ", hwIndex);
    mapping->evecFormatDel(format);
    mapping->freeEvecHwIndexQueueEnq(hwIndex);
  }
  if (mapping->evecFormat().empty()) evecFormatMapping_->fapModeEvecMappingDel(fapMode);
}

}  // namespace Hardware::VornTunnel
