// The action of an IPv6 VRF-selection TCAM entry on the second generation: two 12-bit VRF ids in one field.
// It goes into a `TcamActionTable` word.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class Ip6VrfSelectionTcamAction : public Accessors::Table<Ip6VrfSelectionTcamAction, /*bytes=*/80> {
  VORN_ACCESSOR(Ip6VrfSelectionTcamAction)
  VORN_FIELD(vrfSelectionVrfIds, VrfSelectionVrfIds, U32)
};

}  // namespace Hardware
