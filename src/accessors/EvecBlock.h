// How messages reach the block that holds the EVEC mapping and format tables.
#pragma once

#include "accessors/engine/Layouts.h"

namespace Hardware::Accessors {

template <U32 base>
constexpr Address evecBlockAt[] = {
    {.chips = bcm88690B0,
     .base = base,
     .cores = {{.accType = 30, .dstBlk = 2}, {.accType = 12, .dstBlk = 10}}},
    {.chips = bcm88800A0, .base = base, .cores = {{.accType = 8, .dstBlk = 4}}},
    {.chips = bcm88850A0,
     .base = base,
     .cores = {{.accType = 30, .dstBlk = 13}, {.accType = 30, .dstBlk = 25}}},
    {.chips = bcm88859A2, .base = base, .cores = {{.accType = 30, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = base, .cores = {{.accType = 24, .dstBlk = 9}}},
};

}  // namespace Hardware::Accessors
