#include "platform/chip/DmaArpSnooping.h"

#include "base/zel/FastTrace.h"

ZEL_TRACE_FACILITY("VornDma")

namespace Hardware::Vorn {

void vornDmaArpSnoopingVlan(U16 vlan, bool enable) { DUOLOG(8, "%s( %s, %s )", __func__, vlan, enable); }

}  // namespace Hardware::Vorn
