// The port-termination profile of one PTC on the second generation.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class PortTerminationPtcProfile : public Accessors::Table<PortTerminationPtcProfile, /*bytes=*/4> {
  VORN_ACCESSOR(PortTerminationPtcProfile)
  VORN_FIELD(profile, Profile, U8)
};

}  // namespace Hardware
