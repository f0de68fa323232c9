// Copies the out-AC status to the applications: one has a key's entry exactly while it counts the key and the
// status holds it. An application gets a status of its own with its first count.
#pragma once

#include "types/OutAcModel.h"

namespace Hardware::VornTunnel {

class OutAcStatusSm : public Zel::Reactor {
  class NestedSm_AcRequest : public Zel::NestedReactor<OutAcStatusSm, OutAcRequest> {
    void onNotifier() override;
    void handleAcReqCount(Vorn::VtAppId app);
  };

  ZEL_TYPE(OutAcStatusSm)
  ZEL_CONSTRUCTOR(OutAcStatusSm, Ptr<const OutAcStatus> status, Ptr<const OutAcConfig> config,
                  Ptr<OutAcAppStatusDir> appStatusDir);
  ZEL_INPUT(status, Ptr<const OutAcStatus>)
  ZEL_INPUT(config, Ptr<const OutAcConfig>)
  ZEL_INPUT(appStatusDir, Ptr<OutAcAppStatusDir>)
  ZEL_REACTOR_MAP(acRequest, OutAcKey, NestedSm_AcRequest, acKey)
  ZEL_ATTR(initialized, bool, false)

  virtual bool eligibleInAppStatus(const OutAcKey& acKey) const { return status_->acEntryHas(acKey); }
  void handleStatusAcEntry(const OutAcKey& acKey);
  void handleStatusAcEntry();
  void handleInitialized();
  ZEL_OVERLOAD(handleStatusAcEntry, void(const OutAcKey&))
  ZEL_OVERLOAD(handleStatusAcEntry, void())
  ZEL_FUNCTIONS(eligibleInAppStatus, handleInitialized)

 private:
  // `held`: the status's entry of the key, where the caller has it in hand.
  void doCopy(const OutAcKey& acKey, const OutAcEntry* held);
};
ZEL_FACTORY(outAcStatusSmFactory, OutAcStatusSm)

}  // namespace Hardware::VornTunnel
