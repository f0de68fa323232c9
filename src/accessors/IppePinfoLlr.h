// How the second generation classifies the VLAN tags that arrive on one port.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class IppePinfoLlr : public Accessors::Table<IppePinfoLlr, /*bytes=*/12> {
  VORN_ACCESSOR(IppePinfoLlr)
  VORN_FIELD(vlanClassificationProfile, VlanClassificationProfile, U8)
  VORN_FIELD(ignoreIncomingVid, IgnoreIncomingVid, U8)
};

}  // namespace Hardware
