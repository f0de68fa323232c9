#include "accessors/LifProfileAttributes.h"

#include "accessors/VttBlock.h"

namespace Hardware {
namespace Accessors {

constexpr Format formats[] = {
    {secondGeneration, variant(0), {{daNotFoundDestinationProfile, /*offset=*/0, /*width=*/2}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 256, .width = 1},
};

}  // namespace Accessors

VORN_SCHEMA(LifProfileAttributes, formats, sizes, vttBlockAt<0x820000>)

}  // namespace Hardware
