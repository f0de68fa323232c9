#include "accessors/LifProfileAttributes.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

constexpr Format formats[] = {
    {secondGeneration, variant(0), {{daNotFoundDestinationProfile, /*offset=*/0, /*width=*/2}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 256, .width = 1},
};

constexpr U32 base = 0x820000;

constexpr Address addresses[] = {
    {.chips = bcm88690B0,
     .base = base,
     .cores = {{.accType = 18, .dstBlk = 2}, {.accType = 0, .dstBlk = 10}}},
    {.chips = bcm88800A0, .base = base, .cores = {{.accType = 6, .dstBlk = 10}}},
    {.chips = bcm88850A0,
     .base = base,
     .cores = {{.accType = 2, .dstBlk = 14}, {.accType = 2, .dstBlk = 26}}},
    {.chips = bcm88859A2, .base = base, .cores = {{.accType = 2, .dstBlk = 14}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = base, .cores = {{.accType = 24, .dstBlk = 12}}},
};

}  // namespace Accessors

VORN_SCHEMA(LifProfileAttributes, formats, sizes, addresses)

}  // namespace Hardware
