// The profile by which a port selects its egress trap context, on the second generation.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class EgressTrapCtxProfile : public Accessors::Table<EgressTrapCtxProfile, /*bytes=*/4> {
  VORN_ACCESSOR(EgressTrapCtxProfile)
  VORN_FIELD(contextSelectionPerPortProfile, ContextSelectionPerPortProfile, U8)
};

}  // namespace Hardware
