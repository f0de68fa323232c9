// The way from the agent's port map to the reactors. Both helpers call those who registered in the order of
// their registration, twice if they registered twice, and a callee may change the queue.
#pragma once

#include "features/VornTunnelFapHelper.h"
#include "platform/chip/VornPortMapHelper.h"

namespace Hardware::VornTunnel {

// Tells FAP helpers of each FAP that is reported added or removed, whether or not that is news. A helper that
// registers late is not told of the FAPs that were active before. Both port data must be given.
class VornTunnelFapPortMapHelper : public Vorn::VornPortMapHelper {
  ZEL_TYPE(VornTunnelFapPortMapHelper)
  ZEL_CONSTRUCTOR(VornTunnelFapPortMapHelper, Ptr<Vorn::FapPortData> fapPortData,
                  Ptr<Vorn::FapPortData> changedFapPortData);
  ZEL_QUEUE(fapHelper, Ptr<VornTunnelFapHelper>)
  ZEL_ATTR(activeFapmask, Quillix::Fapmask, Quillix::Fapmask())

  // Refuses, with a trace, what has no handlers of its own: nothing, or a bare VornTunnelFapHelper.
  void registerHelper(const Ptr<VornTunnelFapHelper>& helper);
  ZEL_FUNCTIONS(registerHelper)

  void doOnFapChange(Vorn::FapId fapId) override;
  // Leaves exactly the FAPs of `fapPortData` active. Nobody is told of those that drop out.
  void doOnInitDone() override;

 private:
  void doShareFapmask(const Quillix::Fapmask& fapmask);
};
ZEL_FACTORY(vornTunnelFapPortMapHelperFactory, VornTunnelFapPortMapHelper)

// Passes every callback on, so that one hook of the port map drives several helpers.
class VornTunnelPortMapHelper : public Vorn::VornPortMapHelper {
  ZEL_TYPE(VornTunnelPortMapHelper)
  ZEL_CONSTRUCTOR(VornTunnelPortMapHelper, Ptr<Vorn::FapPortData> fapPortData,
                  Ptr<Vorn::FapPortData> changedFapPortData)
      : VornPortMapHelper(std::move(fapPortData), std::move(changedFapPortData)) {}
  ZEL_QUEUE(portMapHelper, Ptr<Vorn::VornPortMapHelper>)

  // Refuses, with a trace, nothing, and a helper through which a callback would come back here.
  void registerHelper(const Ptr<Vorn::VornPortMapHelper>& helper);
  ZEL_FUNCTIONS(registerHelper)

  void doOnFapChange(Vorn::FapId fapId) override;
  void doOnFapPortChange(Vorn::FapId fapId, Qenet::IntfId intfId) override;
  void doOnPortMapChange(bool flag) override;
  void doOnInitDone() override;
};
ZEL_FACTORY(vornTunnelPortMapHelperFactory, VornTunnelPortMapHelper)

}  // namespace Hardware::VornTunnel
