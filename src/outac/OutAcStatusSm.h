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

  virtual bool eligibleInAppStatus(const OutAcKey& acKey) const {
    tested_ = {&acKey, status_->acEntry().find(acKey)};
    return tested_.entry;
  }
  void handleStatusAcEntry(const OutAcKey& acKey);
  void handleStatusAcEntry();
  void handleInitialized();
  ZEL_OVERLOAD(handleStatusAcEntry, void(const OutAcKey&))
  ZEL_OVERLOAD(handleStatusAcEntry, void())
  ZEL_FUNCTIONS(eligibleInAppStatus, handleInitialized)

 private:
  // What a copy of everything found: the applications' entries that were as the status has them, for keys
  // that the applications count, and whether anything else was done, which may have run other handlers.
  struct CopyAll {
    // Whether the application's status, if it has one, holds `entry` already; else the copy is to write it.
    bool finds(const OutAcAppStatus* appStatus, const OutAcEntry& entry, U32 count);

    U32 found = 0;
    bool changed = false;
  };
  CopyAll doCopyAll();
  // What this machine's own eligibility test last found: the key that it was given and the status's entry of
  // it. The copy of that very key takes the entry from here rather than look the key up again; a test of
  // another kind, which asks about other keys or none, leaves the copy to look it up.
  struct Tested {
    const OutAcKey* acKey = nullptr;
    const OutAcEntry* entry = nullptr;
  };
  mutable Tested tested_;
  // `held`: the status's entry of the key, where the caller has it in hand. `copied`: where it is a step of
  // the copy of everything.
  void doCopy(const OutAcKey& acKey, const OutAcEntry* held, CopyAll* copied);
};
ZEL_FACTORY(outAcStatusSmFactory, OutAcStatusSm)

}  // namespace Hardware::VornTunnel
