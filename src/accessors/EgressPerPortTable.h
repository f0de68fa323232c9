// One egress port's VLAN domain, LLVP profile and exact-match access command on the second generation.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class EgressPerPortTable : public Accessors::Table<EgressPerPortTable, /*bytes=*/12> {
  VORN_ACCESSOR(EgressPerPortTable)
  VORN_FIELD(vlanDomain, VlanDomain, U16)
  VORN_FIELD(llvpProfile, LlvpProfile, U8)
  VORN_FIELD(portEmAccCmd, PortEmAccCmd, U8)
};

}  // namespace Hardware
