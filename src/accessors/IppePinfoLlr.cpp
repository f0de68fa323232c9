#include "accessors/IppePinfoLlr.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration, variant(0), {{vlanClassificationProfile, 0, 4}, {ignoreIncomingVid, 21, 1}}},
};

constexpr Size sizes[] = {
    {.chips = {bcm88690B0, bcm88850A0, bcm88859A2}, .entries = 256, .width = 3},
    {.chips = {bcm88800A0, bcm88480A0, bcm88480B0}, .entries = 1024, .width = 3},
};

constexpr U32 base = 0x600000;

constexpr Address addresses[] = {
    {.chips = bcm88690B0,
     .base = base,
     .cores = {{.accType = 16, .dstBlk = 2}, {.accType = 30, .dstBlk = 9}}},
    {.chips = bcm88800A0, .base = base, .cores = {{.accType = 4, .dstBlk = 10}}},
    {.chips = bcm88850A0,
     .base = base,
     .cores = {{.accType = 0, .dstBlk = 14}, {.accType = 0, .dstBlk = 26}}},
    {.chips = bcm88859A2, .base = base, .cores = {{.accType = 0, .dstBlk = 14}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = base, .cores = {{.accType = 16, .dstBlk = 17}}},
};

}  // namespace Accessors

VORN_SCHEMA(IppePinfoLlr, formats, sizes, addresses)

}  // namespace Hardware
