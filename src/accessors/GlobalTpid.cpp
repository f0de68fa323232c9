#include "accessors/GlobalTpid.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats01[] = {
    {secondGeneration, variant(0), {{tpid0, 0, 16}, {tpid1, 16, 16}}},
    {secondGeneration, variantRange(1, 4), {{field015, 0, 16}, {field1631, 16, 16}}},
};

constexpr Format formats23[] = {
    {secondGeneration, variant(0), {{tpid2, 0, 16}, {tpid3, 16, 16}}},
    {secondGeneration, variantRange(1, 4), {{field015, 0, 16}, {field1631, 16, 16}}},
};

constexpr Format formats45[] = {
    {secondGeneration, variant(0), {{tpid4, 0, 16}, {tpid5, 16, 16}}},
    {secondGeneration, variantRange(1, 4), {{field015, 0, 16}, {field1631, 16, 16}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .width = 1},
};

// The three registers differ only in their address.
template <U32 base>
constexpr Address addresses[] = {
    {.chips = secondGeneration, .variants = variant(0), .base = base, .cores = {{.accType = 0, .dstBlk = 0}}},

    {.chips = bcm88690B0,
     .variants = variant(1),
     .base = base,
     .cores = {{.accType = 24, .dstBlk = 2}, {.accType = 6, .dstBlk = 10}}},
    {.chips = bcm88800A0, .variants = variant(1), .base = base, .cores = {{.accType = 0, .dstBlk = 9}}},
    {.chips = bcm88850A0,
     .variants = variant(1),
     .base = base,
     .cores = {{.accType = 24, .dstBlk = 13}, {.accType = 24, .dstBlk = 25}}},
    {.chips = bcm88859A2, .variants = variant(1), .base = base, .cores = {{.accType = 24, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(1),
     .base = base,
     .cores = {{.accType = 24, .dstBlk = 17}}},

    {.chips = bcm88690B0,
     .variants = variant(2),
     .base = base,
     .cores = {{.accType = 26, .dstBlk = 2}, {.accType = 8, .dstBlk = 10}}},
    {.chips = bcm88800A0, .variants = variant(2), .base = base, .cores = {{.accType = 20, .dstBlk = 5}}},
    {.chips = bcm88850A0,
     .variants = variant(2),
     .base = base,
     .cores = {{.accType = 26, .dstBlk = 13}, {.accType = 26, .dstBlk = 25}}},
    {.chips = bcm88859A2, .variants = variant(2), .base = base, .cores = {{.accType = 26, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(2),
     .base = base,
     .cores = {{.accType = 8, .dstBlk = 8}}},

    {.chips = bcm88690B0,
     .variants = variant(3),
     .base = base,
     .cores = {{.accType = 28, .dstBlk = 2}, {.accType = 10, .dstBlk = 10}}},
    {.chips = bcm88800A0, .variants = variant(3), .base = base, .cores = {{.accType = 2, .dstBlk = 9}}},
    {.chips = bcm88850A0,
     .variants = variant(3),
     .base = base,
     .cores = {{.accType = 28, .dstBlk = 13}, {.accType = 28, .dstBlk = 25}}},
    {.chips = bcm88859A2, .variants = variant(3), .base = base, .cores = {{.accType = 28, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(3),
     .base = base,
     .cores = {{.accType = 16, .dstBlk = 9}}},

    {.chips = bcm88690B0,
     .variants = variant(4),
     .base = base,
     .cores = {{.accType = 30, .dstBlk = 2}, {.accType = 12, .dstBlk = 10}}},
    {.chips = bcm88800A0, .variants = variant(4), .base = base, .cores = {{.accType = 8, .dstBlk = 4}}},
    {.chips = bcm88850A0,
     .variants = variant(4),
     .base = base,
     .cores = {{.accType = 30, .dstBlk = 13}, {.accType = 30, .dstBlk = 25}}},
    {.chips = bcm88859A2, .variants = variant(4), .base = base, .cores = {{.accType = 30, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(4),
     .base = base,
     .cores = {{.accType = 24, .dstBlk = 9}}},
};

}  // namespace Accessors

VORN_SCHEMA(GlobalTpid_0_1, formats01, sizes, addresses<0xe8>)
VORN_SCHEMA(GlobalTpid_2_3, formats23, sizes, addresses<0xe9>)
VORN_SCHEMA(GlobalTpid_4_5, formats45, sizes, addresses<0xf1>)  // not next to the other two

}  // namespace Hardware
