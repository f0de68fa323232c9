// ARP snooping in the driver that brings packets to the CPU.
#pragma once

#include "base/zel/Members.h"

namespace Hardware::Vorn {

class SharedFwdPlaneStatus : public Pilko::Node {
  ZEL_TYPE(SharedFwdPlaneStatus)
  ZEL_CONSTRUCTOR(SharedFwdPlaneStatus) = default;
  // Whether the driver has to be told on which VLANs ARP is snooped.
  ZEL_ATTR(dmaArpSnooping, bool, false)
};

// VLAN 0 stands for all. No packet flows through the simulated chips, so the call only goes on record: in the
// fast trace ring, and at level 8 of the facility "VornDma".
void vornDmaArpSnoopingVlan(U16 vlan, bool enable);

}  // namespace Hardware::Vorn
