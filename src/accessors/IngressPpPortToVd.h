// The VLAN domain of one ingress PP port on the second generation.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class IngressPpPortToVd : public Accessors::Table<IngressPpPortToVd, /*bytes=*/4> {
  VORN_ACCESSOR(IngressPpPortToVd)
  VORN_FIELD(vlanDomain, VlanDomain, U16)
};

}  // namespace Hardware
