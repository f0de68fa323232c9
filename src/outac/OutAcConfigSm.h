// Merges the applications' out-AC requests: a key is in the OutAcConfig exactly while some application counts
// it, and its request holds a copy of each such count. An application that leaves the directory loses its
// counts. Only the start reads whole configurations; later the machine follows single changes. A key that
// names another application than the configuration that holds it, or none, is refused with a level-0 trace.
#pragma once

#include "platform/chip/Status.h"
#include "types/OutAcModel.h"

namespace Hardware::VornTunnel {

class OutAcConfigSm : public Zel::Reactor {
  class NestedSm_AppConfig : public Zel::NestedReactor<OutAcConfigSm, OutAcAppConfig> {
   public:
    void handleReqCount(const OutAcKey& acKey);
    void handleReqCount();

   private:
    void onNotifier() override;
    void doReqCount(const OutAcKey& acKey, U32 count);
  };

  ZEL_TYPE(OutAcConfigSm)
  ZEL_CONSTRUCTOR(OutAcConfigSm, Ptr<const OutAcAppConfigDir> appConfigDir, Ptr<OutAcConfig> acConfig,
                  Ptr<const Vorn::Status> vornStatus);
  ZEL_INPUT(appConfigDir, Ptr<const OutAcAppConfigDir>)
  ZEL_INPUT(acConfig, Ptr<OutAcConfig>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_REACTOR_MAP(appConfig, Vorn::VtAppId, NestedSm_AppConfig, app)
  ZEL_ATTR(initialized, bool, false)

  void handleAppConfig(Vorn::VtAppId app);
  void handleInitialized();
  ZEL_FUNCTIONS(handleAppConfig, handleInitialized)
};
ZEL_FACTORY(outAcConfigSmFactory, OutAcConfigSm)

}  // namespace Hardware::VornTunnel
