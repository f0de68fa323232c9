// Requests the EVPN encapsulation BUM filter for the interfaces that the EVPN status names, on the active
// FAPs: for a port on its own TCAM, for a sub-interface on its parent's, and for a port-channel on all. A
// port's filter, and its sub-interfaces', follows the port as the chip status moves it, and goes when the
// port loses its interface there.
//
// What the machine has requested outlasts it. A new one clears all such requests, whoever made them, and they
// return as the FAPs are reported.
#pragma once

#include "features/InLifFeature.h"
#include "features/VornTunnelFapHelper.h"
#include "platform/agent/EvpnStatus.h"

namespace Hardware::VornTunnel {

class EvpnMplsBumFilterSm : public VornTunnelFapHelper {
  ZEL_TYPE(EvpnMplsBumFilterSm)
  ZEL_CONSTRUCTOR(EvpnMplsBumFilterSm, Ptr<InLifFeatureRequestDir> inLifFeatConfig,
                  Ptr<const InLifFeatureStatus> inLifFeatStatus, Ptr<const Evpn::EvpnStatus> evpnStatus,
                  Ptr<const Vorn::Status> vornStatus);
  ZEL_INPUT(inLifFeatConfig, Ptr<InLifFeatureRequestDir>, .id = 258)
  ZEL_INPUT(inLifFeatStatus, Ptr<const InLifFeatureStatus>, .id = 259)
  ZEL_INPUT(evpnStatus, Ptr<const Evpn::EvpnStatus>, .id = 260)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>, .id = 261)
  ZEL_ATTR(initialized, bool, false, .id = 265)

  // Adds or removes the interface's request on each of those TCAMs.
  void processEncapBumFilter(Qenet::IntfId intfId, const Vorn::TcamIdSet& tcamIdSet);
  void handleEncapBumFilter(Qenet::IntfId intfId);
  void handleInLifFeatStatus(const InLifFeatureKey& featKey);
  void handleInitialized();
  ZEL_FUNCTIONS(processEncapBumFilter, handleEncapBumFilter, handleInLifFeatStatus, handleInitialized)

  void handleFapmaskAdd(const Quillix::Fapmask& fapmask) override;
  void handleFapmaskDelete(const Quillix::Fapmask& fapmask) override;

 private:
  void handleIntfIdToSystemTcamId(Qenet::IntfId port);
  void doFollowPort(Qenet::IntfId intfId);

  bool isEligible(Qenet::IntfId intfId) const;
  bool isWantedOn(Qenet::IntfId intfId, Vorn::SystemTcamId tcamId) const;

  InLifFeature feature_;
};
ZEL_FACTORY(evpnMplsBumFilterSmFactory, EvpnMplsBumFilterSm)

}  // namespace Hardware::VornTunnel
