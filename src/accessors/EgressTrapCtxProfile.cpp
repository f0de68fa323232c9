/*
 * Gives the bit positions, sizes and addresses of a port entry with a single field. The profile
 * has 3 bits, 0 to 7, except on the BCM88850 and BCM88859, where a fourth bit allows 0 to 15.
 */
#include "accessors/EgressTrapCtxProfile.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {{bcm88690B0, bcm88800A0, bcm88480A0, bcm88480B0}, variant(0), {{contextSelectionPerPortProfile, 0, 3}}},
    {{bcm88850A0, bcm88859A2}, variant(0), {{contextSelectionPerPortProfile, 0, 4}}},
};

// The number of ports depends on the chip: index 300 exists where there are 1024 entries, but not
// where there are 256.
constexpr Size sizes[] = {
    {.chips = {bcm88690B0, bcm88850A0, bcm88859A2}, .entries = 256, .width = 1},
    {.chips = {bcm88800A0, bcm88480A0, bcm88480B0}, .entries = 1024, .width = 1},
};

constexpr U32 base = 0x200000;

constexpr Address addresses[] = {
    {.chips = bcm88690B0,
     .base = base,
     .cores = {{.accType = 28, .dstBlk = 2}, {.accType = 10, .dstBlk = 10}}},
    {.chips = bcm88800A0, .base = base, .cores = {{.accType = 2, .dstBlk = 9}}},
    {.chips = bcm88850A0,
     .base = base,
     .cores = {{.accType = 28, .dstBlk = 13}, {.accType = 28, .dstBlk = 25}}},
    {.chips = bcm88859A2, .base = base, .cores = {{.accType = 28, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = base, .cores = {{.accType = 16, .dstBlk = 9}}},
};

}  // namespace Accessors

VORN_SCHEMA(EgressTrapCtxProfile, formats, sizes, addresses)

}  // namespace Hardware
