#include "outac/OutAcConfigSm.h"

#include <algorithm>

#include "base/zel/Trace.h"

ZEL_SOURCE("OutAcSm")
ZEL_TRACE_FACILITY("OutAcSm")

namespace Hardware::VornTunnel {

OutAcConfigSm::OutAcConfigSm(Ptr<const OutAcAppConfigDir> appConfigDir, Ptr<OutAcConfig> acConfig,
                             Ptr<const Vorn::Status> vornStatus)
    : appConfigDir_(std::move(appConfigDir)),
      acConfig_(std::move(acConfig)),
      vornStatus_(std::move(vornStatus)) {
  watch(appConfigDir_->appConfig(), &OutAcConfigSm::handleAppConfig);
  follow(appConfigDir_->appConfig(), appConfig_);
  handleInitialized();
}

void OutAcConfigSm::handleInitialized() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  initializedIs(true);
  // The merge holds at least the largest application's requests: one table for them, not every size on the
  // way.
  U32 largest = 0;
  for (const auto& [app, reactor] : appConfig()) {
    largest = std::max(largest, reactor->notifier().reqCount().size());
  }
  acConfig_->acRequestReserve(largest);
  for (const auto& [app, reactor] : appConfig()) reactor->handleReqCount();
}

void OutAcConfigSm::handleAppConfig(Vorn::VtAppId app) {
  ZEL_TRACE(8, "OutAcConfigSm::", __func__, " ", app);
  if (appConfigDir_->appConfigHas(app)) return;
  for (const auto& [acKey, request] : acConfig_->acRequest()) {
    request->reqCountDel(app);
    if (!request->reqCount().empty()) continue;
    ZEL_TRACE(7, "delete ", acKey);
    acConfig_->acRequestDel(acKey);
  }
}

void OutAcConfigSm::NestedSm_AppConfig::onNotifier() {
  watch(notifier().reqCount(), &NestedSm_AppConfig::handleReqCount);
}

void OutAcConfigSm::NestedSm_AppConfig::handleReqCount() {
  ZEL_TRACE(8, "OutAcConfigSm(app=", notifier().app(), ")", __func__);
  for (const auto& [acKey, count] : notifier().reqCount()) doReqCount(acKey, count);
}

void OutAcConfigSm::NestedSm_AppConfig::handleReqCount(const OutAcKey& acKey) {
  doReqCount(acKey, notifier().reqCount(acKey));
}

void OutAcConfigSm::NestedSm_AppConfig::doReqCount(const OutAcKey& acKey, U32 count) {
  const Vorn::VtAppId app = notifier().app();
  ZEL_TRACE(8, "OutAcConfigSm::handleReqCount app: ", app, " acKey: ", acKey, " reqCount:", count);
  if (acKey.appId() != app || app == Vorn::vtAppInvalid) {
    ZEL_TRACE(0, "OutAcConfigSm::handleReqCount refused: appConfig ", app, " acKey ", acKey);
    return;
  }

  OutAcConfig& acConfig = *sm().acConfig_;
  if (count > 0) {
    acConfig.acRequestIs(acKey)->reqCountIs(app, count);
  } else if (const Ptr<OutAcRequest> request = acConfig.acRequest(acKey)) {
    request->reqCountDel(app);
    if (request->reqCount().empty()) acConfig.acRequestDel(acKey);
  }
}

}  // namespace Hardware::VornTunnel
