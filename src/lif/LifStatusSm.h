// Copies the shared in-LIF status to the applications: one has an entry's index exactly while it requests the
// entry and the entry has an index. At its start the machine removes every record that no longer stands,
// since the applications' status outlives a restart.
#pragma once

#include "base/zel/HashMap2018.h"
#include "platform/agent/LifRecords.h"

namespace Hardware::VornTunnel {

// An application that requests in-LIFs must have a status; otherwise the process ends.
[[gnu::hot]] Ptr<LifAppStatus> appStatusOf(const LifAppStatusDir& appStatusDir, Vorn::VtAppId app);

class LifStatusSm : public Zel::Reactor {
  class NestedSm_LifRequest : public Zel::NestedReactor<LifStatusSm, LifRequest> {
    [[gnu::hot]] void onNotifier() override;
    [[gnu::hot]] void handleLifReqCount(Vorn::VtAppId app);
  };

  ZEL_TYPE(LifStatusSm)
  ZEL_CONSTRUCTOR(LifStatusSm, Ptr<const LifStatus> status, Ptr<const LifConfig> config,
                  Ptr<LifAppStatusDir> appStatusDir);
  ZEL_INPUT(status, Ptr<const LifStatus>)
  ZEL_INPUT(config, Ptr<const LifConfig>)
  ZEL_INPUT(appStatusDir, Ptr<LifAppStatusDir>)
  ZEL_REACTOR_MAP(lifRequest, AradLifEntry, NestedSm_LifRequest, entry)

  [[gnu::hot]] void handleStatusLifEntry(const AradLifEntry& entry);
  void handleStatusLifEntry();
  void handleInitialized();
  ZEL_OVERLOAD(handleStatusLifEntry, void(const AradLifEntry&))
  ZEL_OVERLOAD(handleStatusLifEntry, void())
  ZEL_FUNCTIONS(handleInitialized)

 private:
  // How many records a walk has copied to each application. Most entries have one application, which the
  // walk meets again and again, so the last one's count is at hand.
  class Copies {
   public:
    U32& to(Vorn::VtAppId app) {
      if (!last_ || app != lastApp_) last_ = &counts_[lastApp_ = app];
      return *last_;
    }
    U32 copiedTo(Vorn::VtAppId app) const {
      const U32* count = counts_.find(app);
      return count ? *count : 0;
    }

   private:
    Zel::HashMap2018<Vorn::VtAppId, U32> counts_;
    Vorn::VtAppId lastApp_;
    U32* last_ = nullptr;  // lastApp_'s count, which lasts until counts_ next changes
  };

  // What the entry's index, read already, means for each application that requests the entry.
  [[gnu::hot]] void copyToApps(const AradLifEntry& entry, VornLifIndex lifIndex, Copies* copies = nullptr);
};
ZEL_FACTORY(lifStatusSmFactory, LifStatusSm)

}  // namespace Hardware::VornTunnel
