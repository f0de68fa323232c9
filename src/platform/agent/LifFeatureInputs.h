// The settings of other features that well-known in-LIF entries depend on.
#pragma once

#include "base/zel/Enum.h"
#include "base/zel/Members.h"

namespace Qos {

class HwStatus : public Pilko::Node {
  ZEL_TYPE(HwStatus)
  ZEL_CONSTRUCTOR(HwStatus) = default;
  ZEL_ATTR(numTcSupported, U8, 8)
  // The class-of-service profile of traffic class 0. Those of the other classes follow it.
  ZEL_ATTR(tcProfileBase, U8, 0)
};

}  // namespace Qos

namespace Mpls::Hardware {

ZEL_ENUM(PropagationMode, U8, uniform, pipe)

class PropagationStatus : public Pilko::Node {
  ZEL_TYPE(PropagationStatus)
  ZEL_CONSTRUCTOR(PropagationStatus) = default;
  ZEL_ATTR(propagationMode, PropagationMode, PropagationMode::uniform, .id = 258)
};

}  // namespace Mpls::Hardware

namespace Vxlan {

class EcnConfig : public Pilko::Node {
  ZEL_TYPE(EcnConfig)
  ZEL_CONSTRUCTOR(EcnConfig) = default;
  ZEL_ATTR(decapDscpEcnPipeMode, bool, false, .id = 259)
};

}  // namespace Vxlan

namespace Hardware::VornTunnel {

class VtepToVtepBridgingInfo : public Pilko::Node {
  ZEL_TYPE(VtepToVtepBridgingInfo)
  ZEL_CONSTRUCTOR(VtepToVtepBridgingInfo) = default;
  ZEL_ATTR(vtepToVtepBridging, bool, false, .id = 130)
};

}  // namespace Hardware::VornTunnel

namespace Routing::Multicast {

class McastEvpnStatus : public Pilko::Node {
  ZEL_TYPE(McastEvpnStatus)
  ZEL_CONSTRUCTOR(McastEvpnStatus) = default;
  ZEL_ATTR(mcastEvpnStateEnabled, bool, false, .id = 258)
};

}  // namespace Routing::Multicast

namespace Evpn {

class MplsConfig : public Pilko::Node {
  ZEL_TYPE(MplsConfig)
  ZEL_CONSTRUCTOR(MplsConfig) = default;
  ZEL_ATTR(vlanServiceDot1qEnabled, bool, false, .id = 262)
};

}  // namespace Evpn
