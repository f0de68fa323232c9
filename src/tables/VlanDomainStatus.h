// The VLAN domains of the switch's ports. The agent keeps them, and IngressVlanDomainTable downloads them.
#pragma once

#include "base/zel/Members.h"
#include "platform/chip/FapId.h"

namespace Hardware::VornTunnel {

class VlanDomainSet {
  ZEL_VALUE(VlanDomainSet, .hashable = false)
  ZEL_FIELD(ingressVlanDomain, U16)
  ZEL_FIELD(egressVlanDomain, U16)

  constexpr VlanDomainSet(U16 ingressVlanDomain, U16 egressVlanDomain)
      : ingressVlanDomain_(ingressVlanDomain), egressVlanDomain_(egressVlanDomain) {}
};

class PortMapToVlanDomainStatus : public Pilko::Node {
  ZEL_TYPE(PortMapToVlanDomainStatus)
  ZEL_CONSTRUCTOR(PortMapToVlanDomainStatus) = default;
  ZEL_MAP(portMapToVlanDomain, Vorn::PortMap, VlanDomainSet, .id = 130)
};
ZEL_FACTORY(portMapToVlanDomainStatusFactory, PortMapToVlanDomainStatus)

}  // namespace Hardware::VornTunnel
