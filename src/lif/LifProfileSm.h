// Writes the library's in-LIF profile rows to every FAP, once, when it is made. A FAP that comes up later
// gets them from the download of the table's shadow.
#pragma once

#include "platform/chip/Status.h"
#include "platform/schan/CmdRing.h"

namespace Hardware::VornTunnel {

class LifProfileSm : public Zel::Reactor {
  ZEL_TYPE(LifProfileSm)
  ZEL_CONSTRUCTOR(LifProfileSm, Ptr<const Vorn::Status> vornSystemStatus,
                  Ptr<Quillix::CmdRingConfig> cmdRingConfig);
  ZEL_INPUT(vornSystemStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)

  void doProgramLifProfileAttributes(U16 inLifProfile, U8 daNotFoundDestinationProfile);
  void handleInitialized();
  ZEL_FUNCTIONS(doProgramLifProfileAttributes, handleInitialized)
};
ZEL_FACTORY(lifProfileSmFactory, LifProfileSm)

}  // namespace Hardware::VornTunnel
