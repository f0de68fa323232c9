// The snoop command that each snoop code stands for.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class SnoopCodeToCmd : public Accessors::Table<SnoopCodeToCmd, /*bytes=*/4> {
  VORN_ACCESSOR(SnoopCodeToCmd)
  VORN_FIELD(snoopCommand, SnoopCommand, U8)
};

}  // namespace Hardware
