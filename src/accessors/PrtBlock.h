// How messages reach the block that holds the port-termination (PRT) tables and some other per-port ones.
#pragma once

#include "accessors/engine/Layouts.h"

namespace Hardware::Accessors {

template <U32 base>
constexpr Address prtBlockAt[] = {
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

}  // namespace Hardware::Accessors
