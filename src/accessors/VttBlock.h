// How messages reach the block that holds the port and in-LIF profile tables of VLAN translation.
#pragma once

#include "accessors/engine/Layouts.h"

namespace Hardware::Accessors {

template <U32 base>
constexpr Address vttBlockAt[] = {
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

}  // namespace Hardware::Accessors
