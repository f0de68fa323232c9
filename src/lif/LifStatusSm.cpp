#include "lif/LifStatusSm.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("LifMgrSm")
ZEL_TRACE_FACILITY("LifMgrSm")

namespace Hardware::VornTunnel {

Ptr<LifAppStatus> appStatusOf(const LifAppStatusDir& appStatusDir, Vorn::VtAppId app) {
  Ptr<LifAppStatus> appStatus = appStatusDir.appStatus(app);
  ZEL_SASSERT(appStatus, "appStatus does not exist for ", app);
  return appStatus;
}

LifStatusSm::LifStatusSm(Ptr<const LifStatus> status, Ptr<const LifConfig> config,
                         Ptr<LifAppStatusDir> appStatusDir)
    : status_(std::move(status)), config_(std::move(config)), appStatusDir_(std::move(appStatusDir)) {
  watch(status_->lifEntry(), &LifStatusSm::handleStatusLifEntry);
  followFromNowOn(config_->lifRequest(), lifRequest_);
  lifRequestReserve(config_->lifRequest().size());
  handleInitialized();
  // The copy made the reactors of the requests that the status holds, each while its node was at hand; the
  // rest are made here.
  if (lifRequest_.size() == config_->lifRequest().size()) return;
  for (const auto& [entry, request] : config_->lifRequest()) lifRequest_.is(*this, entry, request);
}

// An application's status that holds no more records than the walk has copied to it holds no others, and is
// not searched for them.
void LifStatusSm::handleInitialized() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  Copies copies;
  for (const auto& [entry, lifIndex] : status_->lifEntry()) {
    const Ptr<LifRequest>* request = lifIndex ? config_->lifRequest().find(entry) : nullptr;
    if (request) lifRequest_.is(*this, entry, *request);
    copyToApps(entry, lifIndex, &copies);
  }
  for (const auto& [app, appStatus] : appStatusDir_->appStatus()) {
    if (appStatus->lifEntry().size() == copies.copiedTo(app)) continue;
    for (const auto& [entry, lifIndex] : appStatus->lifEntry()) {
      const Ptr<const LifRequest> request = config_->lifRequest(entry);
      if (!status_->lifEntry(entry) || !request || !request->reqCountHas(app)) appStatus->lifEntryDel(entry);
    }
  }
}

void LifStatusSm::handleStatusLifEntry() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  for (const auto& [entry, lifIndex] : status_->lifEntry()) copyToApps(entry, lifIndex);
}

void LifStatusSm::handleStatusLifEntry(const AradLifEntry& entry) {
  copyToApps(entry, status_->lifEntry(entry));
}

// A walk hands over the index that it read, so that no entry of a full table is looked up twice.
void LifStatusSm::copyToApps(const AradLifEntry& entry, VornLifIndex lifIndex, Copies* copies) {
  ZEL_TRACE(8, "LifStatusSm::handleStatusLifEntry ", entry, lifIndex ? " add" : " delete");
  if (!lifIndex) {
    for (const auto& [app, appStatus] : appStatusDir_->appStatus()) appStatus->lifEntryDel(entry);
  } else if (const Ptr<const LifRequest> request = config_->lifRequest(entry)) {
    for (const auto& [app, count] : request->reqCount()) {
      appStatusOf(*appStatusDir_, app)->lifEntryIs(entry, lifIndex);
      if (copies) ++copies->to(app);
    }
  }
}

void LifStatusSm::NestedSm_LifRequest::onNotifier() {
  watch(notifier().reqCount(), &NestedSm_LifRequest::handleLifReqCount);
}

void LifStatusSm::NestedSm_LifRequest::handleLifReqCount(Vorn::VtAppId app) {
  const AradLifEntry& entry = notifier().entry();
  const U32 count = notifier().reqCount(app);
  ZEL_TRACE(8, "LifStatusSm(app=", app, ")::", __func__, " lifEntry: ", entry, " count:", count);
  const Ptr<LifAppStatus> appStatus = appStatusOf(*sm().appStatusDir_, app);
  const VornLifIndex lifIndex = sm().status_->lifEntry(entry);
  if (!lifIndex) {
    ZEL_TRACE(8, "no status yet, return");
    return;
  }
  ZEL_TRACE(7, "statusDir( ", app, count > 0 ? " ) add " : " ) delete ", lifIndex, entry);
  if (count > 0) {
    appStatus->lifEntryIs(entry, lifIndex);
  } else {
    appStatus->lifEntryDel(entry);
  }
}

}  // namespace Hardware::VornTunnel
