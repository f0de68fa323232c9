#include "accessors/VttInPpPortConfig0.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {{bcm88690B0, bcm88850A0, bcm88859A2},
     variant(0),
     {{mappedPpPort, 0, 9}, {portKeyGenVar, 9, 32}, {defaultPortLif, 41, 20}}},
    {{bcm88800A0, bcm88480A0, bcm88480B0},
     variant(0),
     {{mappedPpPort, 0, 10}, {portKeyGenVar, 10, 32}, {defaultPortLif, 42, 20}}},
};

constexpr Size sizes[] = {
    {.chips = {bcm88690B0, bcm88850A0, bcm88859A2}, .entries = 256, .width = 3},
    {.chips = {bcm88800A0, bcm88480A0, bcm88480B0}, .entries = 1024, .width = 3},
};

constexpr U32 base = 0x760000;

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

VORN_SCHEMA(VttInPpPortConfig0, formats, sizes, addresses)

}  // namespace Hardware
