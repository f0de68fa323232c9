// What the second generation's VLAN translation stage knows of one ingress PP port: its default in-LIF, its
// key-generation variable and the PP port that it is mapped to.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class VttInPpPortConfig0 : public Accessors::Table<VttInPpPortConfig0, /*bytes=*/12> {
  VORN_ACCESSOR(VttInPpPortConfig0)
  VORN_FIELD(mappedPpPort, MappedPpPort, U16)
  VORN_FIELD(portKeyGenVar, PortKeyGenVar, U32)
  VORN_FIELD(defaultPortLif, DefaultPortLif, U32)
};

}  // namespace Hardware
