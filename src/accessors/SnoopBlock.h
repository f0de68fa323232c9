// How messages reach the block that holds the snoop code and snoop probability tables.
#pragma once

#include "accessors/engine/Layouts.h"

namespace Hardware::Accessors {

template <U32 base>
constexpr Address snoopBlockAt[] = {
    {.chips = bcm88690B0,
     .base = base,
     .cores = {{.accType = 14, .dstBlk = 2}, {.accType = 28, .dstBlk = 9}}},
    {.chips = bcm88800A0, .base = base, .cores = {{.accType = 8, .dstBlk = 9}}},
    {.chips = bcm88850A0,
     .base = base,
     .cores = {{.accType = 10, .dstBlk = 14}, {.accType = 10, .dstBlk = 26}}},
    {.chips = bcm88859A2, .base = base, .cores = {{.accType = 10, .dstBlk = 14}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = base, .cores = {{.accType = 2, .dstBlk = 18}}},
};

}  // namespace Hardware::Accessors
