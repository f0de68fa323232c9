// Merges the applications' shared in-LIF requests: an entry is in the LifConfig exactly while some
// application counts it, and its request holds a copy of each such count. The counts of an application that
// leaves the directory stay.
#pragma once

#include "platform/agent/LifRecords.h"

namespace Hardware::VornTunnel {

class LifAppConfigSm : public Zel::Reactor {
  ZEL_TYPE(LifAppConfigSm)
  ZEL_CONSTRUCTOR(LifAppConfigSm, Vorn::VtAppId app, Ptr<const LifAppConfig> appConfig,
                  Ptr<LifConfig> lifConfig);
  ZEL_INPUT(app, Vorn::VtAppId)
  ZEL_INPUT(appConfig, Ptr<const LifAppConfig>)
  ZEL_INPUT(lifConfig, Ptr<LifConfig>)

  [[gnu::hot]] void handleReqCount(const AradLifEntry& entry);
  void handleInitialized();
  ZEL_FUNCTIONS(handleReqCount, handleInitialized)

 private:
  // What the application's count of the entry, read already, means for the merged request.
  [[gnu::hot]] void merge(const AradLifEntry& entry, U32 count);
};
ZEL_FACTORY(lifAppConfigSmFactory, LifAppConfigSm)

class LifConfigSm : public Zel::Reactor {
  ZEL_TYPE(LifConfigSm)
  ZEL_CONSTRUCTOR(LifConfigSm, Ptr<const LifAppConfigDir> appConfigDir, Ptr<LifConfig> lifConfig);
  ZEL_INPUT(appConfigDir, Ptr<const LifAppConfigDir>)
  ZEL_INPUT(lifConfig, Ptr<LifConfig>)
  ZEL_OWNED_MAP(lifAppConfigSm, Vorn::VtAppId, LifAppConfigSm)

  void handleAppConfig(Vorn::VtAppId app);
  void handleInitialized();
  ZEL_FUNCTIONS(handleAppConfig, handleInitialized)
};
ZEL_FACTORY(lifConfigSmFactory, LifConfigSm)

}  // namespace Hardware::VornTunnel
