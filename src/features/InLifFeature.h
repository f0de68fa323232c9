// One feature's share of the in-LIF feature request directory: what its reactor has in common with the
// others. The directory is the only record, so a withdrawal also takes what another writer, or this reactor
// before a restart, has requested. No other feature's keys are visited, nor another VLAN's for the sake of
// one.
#pragma once

#include "base/zel/Trace.h"
#include "platform/agent/InLifFeatureRequests.h"
#include "platform/chip/Status.h"

namespace Hardware::VornTunnel {

class InLifFeature {
 public:
  // Trace lines go to `trace` and begin with the names of the reactor and of its `function`. A missing
  // directory or chip status raises the null-argument error.
  InLifFeature(InLifFeatureType type, const char* reactor, const Zel::TraceHandle& trace,
               const Ptr<InLifFeatureRequestDir>& requests, const Ptr<const Vorn::Status>& vornStatus);

  // On every TCAM of the FAPs.
  void requestOnVlan(const char* function, Bridging::VlanId vlanId, const Quillix::Fapmask& fapmask,
                     InLifFeatureValue value) const;
  // From one VLAN on all FAPs, whatever the mask; or, with none, from all VLANs on the FAPs of the mask.
  void withdrawFromVlans(const char* function, Bridging::VlanIdOrNone vlanId,
                         const Quillix::Fapmask& fapmask) const;
  // From interfaces of every kind.
  void withdrawFromFaps(const char* function, const Quillix::Fapmask& fapmask) const;

  // Whether a FAP present has that TCAM.
  bool isPresent(Vorn::SystemTcamId tcamId) const;

  // Silent about another feature's key.
  void traceResponse(const char* function, const InLifFeatureStatus& status,
                     const InLifFeatureKey& key) const;

 private:
  bool isOnFaps(const InLifFeatureKey& key, const Quillix::Fapmask& fapmask) const;
  void withdraw(const char* function, const InLifFeatureKey& key) const;

  InLifFeatureType type_;
  const char* reactor_;
  const Zel::TraceHandle& trace_;
  // The reactor's own attributes.
  const Ptr<InLifFeatureRequestDir>& requests_;
  const Ptr<const Vorn::Status>& vornStatus_;
};

}  // namespace Hardware::VornTunnel
