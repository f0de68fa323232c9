// The I-SID of one VSI on the first generation. The table has no variants, and accepts any.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class EpniIsidTable : public Accessors::Table<EpniIsidTable, /*bytes=*/4> {
  VORN_ACCESSOR(EpniIsidTable)
  VORN_FIELD(isid, Isid, U32)
};

}  // namespace Hardware
