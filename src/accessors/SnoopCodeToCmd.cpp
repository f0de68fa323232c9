#include "accessors/SnoopCodeToCmd.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

constexpr Format formats[] = {
    {secondGeneration, variant(0), {{snoopCommand, /*offset=*/0, /*width=*/5}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 512, .width = 1},
};

constexpr U32 base = 0x20b0000;

constexpr Address addresses[] = {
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

}  // namespace Accessors

VORN_SCHEMA(SnoopCodeToCmd, formats, sizes, addresses)

}  // namespace Hardware
