// How messages reach the TCAM block, which holds the bank rows and the action words.
#pragma once

#include "accessors/engine/Layouts.h"

namespace Hardware::Accessors {

// `offset` counts from the first bank row.
template <U32 offset>
constexpr Address tcamBlockAt[] = {
    {.chips = {bcm88375A0, bcm88375B0, bcm88470A0, bcm88470B0},
     .base = 0x1a000000 + offset,
     .cores = {{.accType = 0, .dstBlk = 63}}},
    {.chips = bcm88680A0, .base = 0x1a000000 + offset, .cores = {{.accType = 0, .dstBlk = 70}}},
    {.chips = bcm88690B0,
     .base = 0x1000000 + offset,
     .cores = {{.accType = 4, .dstBlk = 6}, {.accType = 6, .dstBlk = 6}}},
    {.chips = bcm88800A0, .base = 0x1000000 + offset, .cores = {{.accType = 28, .dstBlk = 12}}},
    {.chips = bcm88850A0,
     .base = 0x1000000 + offset,
     .cores = {{.accType = 16, .dstBlk = 36}, {.accType = 18, .dstBlk = 36}}},
    {.chips = bcm88859A2, .base = 0x1000000 + offset, .cores = {{.accType = 16, .dstBlk = 36}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = 0x1000000 + offset, .cores = {{.accType = 0, .dstBlk = 19}}},
};

}  // namespace Hardware::Accessors
