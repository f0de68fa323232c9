#include "outac/OutAcStatusSm.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("OutAcSm")
ZEL_TRACE_FACILITY("OutAcSm")

namespace Hardware::VornTunnel {

namespace {

// The trace of the copy of everything, under the name of the handler that a host calls for it.
constexpr const char* copyAllHandler = "void Hardware::VornTunnel::OutAcStatusSm::handleStatusAcEntry()";

}  // namespace

OutAcStatusSm::OutAcStatusSm(Ptr<const OutAcStatus> status, Ptr<const OutAcConfig> config,
                             Ptr<OutAcAppStatusDir> appStatusDir)
    : status_(std::move(status)), config_(std::move(config)), appStatusDir_(std::move(appStatusDir)) {
  watch(status_->acEntry(), &OutAcStatusSm::handleStatusAcEntry);
  followFromNowOn(config_->acRequest(), acRequest_);
  acRequestReserve(config_->acRequest().size());
  handleInitialized();
  // The copy made the reactors of the requests that the status holds, each while its node was at hand; the
  // rest are made here.
  if (acRequest_.size() == config_->acRequest().size()) return;
  for (const auto& [acKey, request] : config_->acRequest()) acRequest_.is(*this, acKey, request);
}

// Inlined into both callers, so that a single key pays nothing for the copy of everything.
[[gnu::always_inline]] inline void OutAcStatusSm::doCopy(const OutAcKey& acKey, const OutAcEntry* held,
                                                         CopyAll* copied) {
  tested_.acKey = nullptr;
  const bool eligible = eligibleInAppStatus(acKey);
  ZEL_TRACE(8, "OutAcStatusSm::handleStatusAcEntry ", acKey, status_->acEntryHas(acKey) ? " add" : " delete",
            " eligibleInAppStatus: ", eligible);
  if (!eligible) {
    if (copied) copied->changed = true;
    for (const auto& [app, appStatus] : appStatusDir_->appStatus()) appStatus->acEntryDel(acKey);
    return;
  }
  const Ptr<OutAcRequest>* request = config_->acRequest().find(acKey);
  if (!request) return;
  if (copied) acRequest_.is(*this, acKey, *request);
  if ((*request)->reqCount().empty()) return;
  if (!held) held = tested_.acKey == &acKey ? tested_.entry : status_->acEntry().find(acKey);
  const OutAcEntry entry = held ? *held : OutAcEntry{};
  for (const auto& [app, count] : (*request)->reqCount()) {
    const Ptr<OutAcAppStatus>* appStatus = appStatusDir_->appStatus().find(app);
    if (copied && copied->finds(appStatus ? appStatus->get() : nullptr, entry, count)) continue;
    (appStatus ? *appStatus : appStatusDir_->appStatusIs(app))->acEntryIs(entry);
  }
}

// An entry that nobody requests stays until the allocation machine releases it. Where the copy changed
// nothing and found every entry of the applications as they are, for keys that they count, no entry is stale:
// the walk of the applications' statuses would remove none, so it is left out.
void OutAcStatusSm::handleInitialized() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  initializedIs(true);
  const CopyAll copied = doCopyAll();
  if (!copied.changed) {
    U32 held = 0;
    for (const auto& [app, appStatus] : appStatusDir_->appStatus()) held += appStatus->acEntry().size();
    if (held == copied.found) return;
  }
  for (const auto& [app, appStatus] : appStatusDir_->appStatus()) {
    for (const auto& [acKey, entry] : appStatus->acEntry()) {
      if (!eligibleInAppStatus(acKey)) {
        appStatus->acEntryDel(acKey);
      } else if (const Ptr<OutAcRequest>* request = config_->acRequest().find(acKey);
                 request && (*request)->reqCount(app) == 0) {
        appStatus->acEntryDel(acKey);
      }
    }
  }
}

void OutAcStatusSm::handleStatusAcEntry() { doCopyAll(); }

OutAcStatusSm::CopyAll OutAcStatusSm::doCopyAll() {
  ZEL_TRACE(8, copyAllHandler);
  CopyAll copied;
  for (const auto& [acKey, entry] : status_->acEntry()) doCopy(acKey, &entry, &copied);
  return copied;
}

void OutAcStatusSm::handleStatusAcEntry(const OutAcKey& acKey) { doCopy(acKey, nullptr, nullptr); }

bool OutAcStatusSm::CopyAll::finds(const OutAcAppStatus* appStatus, const OutAcEntry& entry, U32 count) {
  const OutAcEntry* had = appStatus ? appStatus->acEntry().find(entry.acKey()) : nullptr;
  if (!had || *had != entry) {
    changed = true;
    return false;
  }
  if (count != 0) ++found;
  return true;
}

void OutAcStatusSm::NestedSm_AcRequest::onNotifier() {
  watch(notifier().reqCount(), &NestedSm_AcRequest::handleAcReqCount);
}

void OutAcStatusSm::NestedSm_AcRequest::handleAcReqCount(Vorn::VtAppId app) {
  const OutAcKey& acKey = notifier().acKey();
  ZEL_TRACE(8, "OutAcStatusSm(app=", app, ")::", __func__, " acKey: ", acKey,
            " count:", notifier().reqCount(app));
  OutAcStatusSm& machine = sm();
  OutAcAppStatusDir& appStatusDir = *machine.appStatusDir_;
  const Ptr<OutAcAppStatus>* held = appStatusDir.appStatus().find(app);
  Ptr<OutAcAppStatus> made;
  if (!held) {
    ZEL_TRACE(8, "no app dir yet, create ", app);
    made = appStatusDir.appStatusIs(app);
  }
  OutAcAppStatus& appStatus = held ? **held : *made;

  const OutAcEntry* entry = machine.status_->acEntry().find(acKey);
  if (!entry) {
    ZEL_TRACE(8, "no status yet, return");
    return;
  }
  const U32 count = notifier().reqCount(app);
  ZEL_TRACE(7, "statusDir( ", app, count > 0 ? " ) add " : " ) delete ", *entry);
  if (count > 0) {
    appStatus.acEntryIs(*entry);
  } else {
    appStatus.acEntryDel(acKey);
  }
}

}  // namespace Hardware::VornTunnel
