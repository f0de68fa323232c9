// How likely each snoop command is to copy a packet: 0 is never, all ones always.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class SnoopActProbabilityTable : public Accessors::Table<SnoopActProbabilityTable, /*bytes=*/4> {
  VORN_ACCESSOR(SnoopActProbabilityTable)
  VORN_FIELD(samplingProbability, SamplingProbability, U32)
};

}  // namespace Hardware
