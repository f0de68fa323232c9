#include "outac/OutAcStatusSm.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("OutAcSm")
ZEL_TRACE_FACILITY("OutAcSm")

namespace Hardware::VornTunnel {

OutAcStatusSm::OutAcStatusSm(Ptr<const OutAcStatus> status, Ptr<const OutAcConfig> config,
                             Ptr<OutAcAppStatusDir> appStatusDir)
    : status_(std::move(status)), config_(std::move(config)), appStatusDir_(std::move(appStatusDir)) {
  watch(status_->acEntry(), &OutAcStatusSm::handleStatusAcEntry);
  follow(config_->acRequest(), acRequest_);
  handleInitialized();
}

// An entry that nobody requests stays until the allocation machine releases it.
void OutAcStatusSm::handleInitialized() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  initializedIs(true);
  handleStatusAcEntry();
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

void OutAcStatusSm::handleStatusAcEntry() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  for (const auto& [acKey, entry] : status_->acEntry()) doCopy(acKey, &entry);
}

void OutAcStatusSm::handleStatusAcEntry(const OutAcKey& acKey) { doCopy(acKey, nullptr); }

void OutAcStatusSm::doCopy(const OutAcKey& acKey, const OutAcEntry* held) {
  const bool eligible = eligibleInAppStatus(acKey);
  ZEL_TRACE(8, "OutAcStatusSm::handleStatusAcEntry ", acKey, status_->acEntryHas(acKey) ? " add" : " delete",
            " eligibleInAppStatus: ", eligible);
  if (!eligible) {
    for (const auto& [app, appStatus] : appStatusDir_->appStatus()) appStatus->acEntryDel(acKey);
    return;
  }
  const Ptr<OutAcRequest>* request = config_->acRequest().find(acKey);
  if (!request || (*request)->reqCount().empty()) return;
  const OutAcEntry entry = held ? *held : status_->acEntry(acKey);
  for (const auto& [app, count] : (*request)->reqCount()) appStatusDir_->appStatusIs(app)->acEntryIs(entry);
}

void OutAcStatusSm::NestedSm_AcRequest::onNotifier() {
  watch(notifier().reqCount(), &NestedSm_AcRequest::handleAcReqCount);
}

void OutAcStatusSm::NestedSm_AcRequest::handleAcReqCount(Vorn::VtAppId app) {
  const OutAcKey& acKey = notifier().acKey();
  ZEL_TRACE(8, "OutAcStatusSm(app=", app, ")::", __func__, " acKey: ", acKey,
            " count:", notifier().reqCount(app));
  OutAcAppStatusDir& appStatusDir = *sm().appStatusDir_;
  const Ptr<OutAcAppStatus>* held = appStatusDir.appStatus().find(app);
  Ptr<OutAcAppStatus> made;
  if (!held) {
    ZEL_TRACE(8, "no app dir yet, create ", app);
    made = appStatusDir.appStatusIs(app);
  }
  OutAcAppStatus& appStatus = held ? **held : *made;

  const OutAcEntry* entry = sm().status_->acEntry().find(acKey);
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
