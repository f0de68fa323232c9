#include "accessors/IvectTable.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {firstGeneration, variant(0), {{ivec, 0, 6}}},
    {secondGeneration,
     variant(0, 1),
     {{ivec0, 0, 7},
      {ivec1, 7, 7},
      {ivec2, 14, 7},
      {ivec3, 21, 7},
      {ivec4, 28, 7},
      {ivec5, 35, 7},
      {ivec6, 42, 7},
      {ivec7, 49, 7}}},
};

constexpr Size sizes[] = {
    {.chips = firstGeneration, .entries = 256, .width = 1},
    {.chips = secondGeneration, .entries = 512, .width = 2},
};

constexpr Address addresses[] = {
    {.chips = {bcm88375A0, bcm88375B0},
     .variants = variant(0),
     .base = 0x430000,
     .cores = {{.accType = 0, .dstBlk = 58}, {.accType = 0, .dstBlk = 59}}},
    {.chips = {bcm88470A0, bcm88470B0},
     .variants = variant(0),
     .base = 0x430000,
     .cores = {{.accType = 0, .dstBlk = 58}}},
    {.chips = bcm88680A0,
     .variants = variant(0),
     .base = 0x430000,
     .cores = {{.accType = 0, .dstBlk = 62}, {.accType = 0, .dstBlk = 63}}},
    {.chips = bcm88690B0,
     .variants = variant(0),
     .base = 0x7f0000,
     .cores = {{.accType = 18, .dstBlk = 2}, {.accType = 0, .dstBlk = 10}}},
    {.chips = bcm88800A0, .variants = variant(0), .base = 0x7f0000, .cores = {{.accType = 6, .dstBlk = 10}}},
    {.chips = bcm88850A0,
     .variants = variant(0),
     .base = 0x7f0000,
     .cores = {{.accType = 2, .dstBlk = 14}, {.accType = 2, .dstBlk = 26}}},
    {.chips = bcm88859A2, .variants = variant(0), .base = 0x7f0000, .cores = {{.accType = 2, .dstBlk = 14}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(0),
     .base = 0x7f0000,
     .cores = {{.accType = 24, .dstBlk = 12}}},

    {.chips = bcm88690B0,
     .variants = variant(1),
     .base = 0x7c0000,
     .cores = {{.accType = 8, .dstBlk = 2}, {.accType = 22, .dstBlk = 9}}},
    {.chips = bcm88800A0, .variants = variant(1), .base = 0x7c0000, .cores = {{.accType = 8, .dstBlk = 10}}},
    {.chips = bcm88850A0,
     .variants = variant(1),
     .base = 0x7c0000,
     .cores = {{.accType = 4, .dstBlk = 14}, {.accType = 4, .dstBlk = 26}}},
    {.chips = bcm88859A2, .variants = variant(1), .base = 0x7c0000, .cores = {{.accType = 4, .dstBlk = 14}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(1),
     .base = 0x7c0000,
     .cores = {{.accType = 8, .dstBlk = 17}}},
};

}  // namespace Accessors

VORN_SCHEMA(IvectTable, formats, sizes, addresses)

}  // namespace Hardware
