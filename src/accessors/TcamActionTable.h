// One action word of the TCAM. The array index is the action bank, and `entries` counts those of one bank.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class TcamActionTable : public Accessors::Table<TcamActionTable, /*bytes=*/8> {
  VORN_ACCESSOR(TcamActionTable)
  VORN_FIELD(action, Action, U32)
};

}  // namespace Hardware
