/*
 * Copies per-application request counts into one shared LifConfig. LifConfigSm keeps a
 * LifAppConfigSm for each application in the directory; that reactor walks the counts present at
 * its creation and then follows changes, both paths ending in merge.
 */
#include "lif/LifConfigSm.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("LifMgrSm")
ZEL_TRACE_FACILITY("LifMgrSm")

namespace Hardware::VornTunnel {

LifAppConfigSm::LifAppConfigSm(Vorn::VtAppId app, Ptr<const LifAppConfig> appConfig, Ptr<LifConfig> lifConfig)
    : app_(app), appConfig_(std::move(appConfig)), lifConfig_(std::move(lifConfig)) {
  watch(appConfig_->reqCount(), &LifAppConfigSm::handleReqCount);
  handleInitialized();
}

// The walk hands over each count that it read, so that no entry of a full table is looked up twice.
void LifAppConfigSm::handleInitialized() {
  ZEL_TRACE(8, "LifConfigSm(app=", app_, ")", __func__);
  for (const auto& [entry, count] : appConfig_->reqCount()) merge(entry, count);
}

void LifAppConfigSm::handleReqCount(const AradLifEntry& entry) { merge(entry, appConfig_->reqCount(entry)); }

// Sets the count outright instead of adding a difference, so merging the same count twice changes
// nothing. Zero means that the application no longer asks for the entry.
void LifAppConfigSm::merge(const AradLifEntry& entry, U32 count) {
  ZEL_TRACE(8, "LifAppConfigSm::handleReqCount app: ", app_, " lifEntry: ", entry, " reqCount:", count);
  if (count > 0) {
    lifConfig_->lifRequestIs(entry)->reqCountIs(app_, count);
  } else if (const Ptr<LifRequest> request = lifConfig_->lifRequest(entry)) {
    request->reqCountDel(app_);
    // If app 1 counts 2 and app 2 counts 1, app 1 going to zero leaves the request in place; it is
    // deleted once app 2 drops to zero as well.
    if (request->reqCount().empty()) lifConfig_->lifRequestDel(entry);
  }
}

LifConfigSm::LifConfigSm(Ptr<const LifAppConfigDir> appConfigDir, Ptr<LifConfig> lifConfig)
    : appConfigDir_(std::move(appConfigDir)), lifConfig_(std::move(lifConfig)) {
  watch(appConfigDir_->appConfig(), &LifConfigSm::handleAppConfig);
  handleInitialized();
}

void LifConfigSm::handleInitialized() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  for (const auto& [app, appConfig] : appConfigDir_->appConfig()) handleAppConfig(app);
}

void LifConfigSm::handleAppConfig(Vorn::VtAppId app) {
  ZEL_TRACE(8, "LifConfigSm::", __func__, " ", app);
  if (const Ptr<const LifAppConfig> appConfig = appConfigDir_->appConfig(app)) {
    lifAppConfigSmIs(app, appConfig, lifConfig_);
  } else {
    lifAppConfigSmDel(app);
  }
}

}  // namespace Hardware::VornTunnel
