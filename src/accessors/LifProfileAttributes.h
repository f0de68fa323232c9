// The attributes of one in-LIF profile on the second generation.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class LifProfileAttributes : public Accessors::Table<LifProfileAttributes, /*bytes=*/4> {
  VORN_ACCESSOR(LifProfileAttributes)
  VORN_FIELD(daNotFoundDestinationProfile, DaNotFoundDestinationProfile, U8)
};

}  // namespace Hardware
