#include "accessors/SnoopActProbabilityTable.h"

#include "accessors/SnoopBlock.h"

namespace Hardware {
namespace Accessors {

constexpr Format formats[] = {
    {secondGeneration, variant(0), {{samplingProbability, /*offset=*/0, /*width=*/24}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 32, .width = 1},
};

}  // namespace Accessors

VORN_SCHEMA(SnoopActProbabilityTable, formats, sizes, snoopBlockAt<0x2070000>)

}  // namespace Hardware
