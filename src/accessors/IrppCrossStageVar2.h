// The action of an IPv6 multipoint tunnel-termination TCAM entry on the second generation: an in-LIF of one
// of three kinds. The result type tells the variant: a new image gets it, an existing one must hold it.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class IrppCrossStageVar2 : public Accessors::Table<IrppCrossStageVar2, /*bytes=*/80> {
  VORN_ACCESSOR(IrppCrossStageVar2)
  VORN_RECOGNISER(IrppCrossStageVar2)

  enum Variant : U8 { plain = 0, vxlan = 1, vxlanHollo = 2 };

  VORN_FIELD(inLif, InLif, U32)
  VORN_FIELD(vxlanInLif, VxlanInLif, U32)
  VORN_FIELD(vxlanHolloInLif, VxlanHolloInLif, U32)
  VORN_READ_ONLY_FIELD(resultType, ResultType, U8)
};

}  // namespace Hardware
