#include "accessors/FheiIveSizeReg.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {firstGeneration, variant(0), {{pphFheiIveSize, 0, 128}}},
    {secondGeneration, variant(0), {{pphFheiIveSize, 0, 256}}},
};

constexpr Size sizes[] = {
    {.chips = firstGeneration, .width = 4},
    {.chips = secondGeneration, .width = 8},
};

constexpr Address addresses[] = {
    {.chips = {bcm88375A0, bcm88375B0},
     .base = 0x1e8,
     .cores = {{.accType = 0, .dstBlk = 60}, {.accType = 0, .dstBlk = 61}}},
    {.chips = {bcm88470A0, bcm88470B0}, .base = 0x1eb, .cores = {{.accType = 0, .dstBlk = 60}}},
    {.chips = bcm88680A0,
     .base = 0x1eb,
     .cores = {{.accType = 0, .dstBlk = 64}, {.accType = 0, .dstBlk = 65}}},
    {.chips = bcm88690B0,
     .base = 0x30e,
     .cores = {{.accType = 14, .dstBlk = 2}, {.accType = 28, .dstBlk = 9}}},
    {.chips = bcm88800A0, .base = 0x30e, .cores = {{.accType = 8, .dstBlk = 9}}},
    {.chips = bcm88850A0,
     .base = 0x311,
     .cores = {{.accType = 10, .dstBlk = 14}, {.accType = 10, .dstBlk = 26}}},
    {.chips = bcm88859A2, .base = 0x311, .cores = {{.accType = 10, .dstBlk = 14}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = 0x30e, .cores = {{.accType = 2, .dstBlk = 18}}},
};

}  // namespace Accessors

VORN_SCHEMA(FheiIveSizeReg, formats, sizes, addresses)

}  // namespace Hardware
