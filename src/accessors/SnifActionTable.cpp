#include "accessors/SnifActionTable.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

constexpr Chips laterChips{bcm88860A0, bcm88890A0, bcm88870A0};

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {{bcm88690B0, bcm88800A0},
     variant(0),
     {{destination, 0, 21},
      {lagLbKey, 21, 16},
      {lagLbKeyOw, 37, 1},
      {tc, 38, 3},
      {tcOw, 41, 1},
      {dp, 42, 2},
      {dpOw, 44, 1},
      {crop, 45, 1},
      {removeSystemHeaders, 46, 1},
      {type, 47, 1},
      {strength, 48, 2}}},
    {laterChips | bcm88850A0 | bcm88859A2, variant(0), {{destination, 1, 21}, {destinationOw, 0, 1}}},
    {{bcm88480A0, bcm88480B0}, variant(0), {{destination, 0, 21}, {destinationOw, 21, 1}}},
    {laterChips | bcm88850A0 | bcm88859A2 | bcm88480A0 | bcm88480B0,
     variant(0),
     {{lagLbKey, 22, 16},
      {lagLbKeyOw, 38, 1},
      {tc, 39, 3},
      {tcOw, 42, 1},
      {dp, 43, 2},
      {dpOw, 45, 1},
      {crop, 46, 1},
      {removeSystemHeaders, 47, 1},
      {type, 48, 1},
      {strength, 49, 2}}},
    {laterChips,
     variant(0),
     {{intTmStatFilter, 51, 1},
      {cropNwkHeaderSize, 52, 9},
      {allowPadToCropSize, 61, 1},
      {appendSniffSystemHeaderSize, 62, 7}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 32, .width = 2, .arrayElements = 3},
    {.chips = laterChips, .entries = 32, .width = 3, .arrayElements = 3},
};

constexpr Address addresses[] = {
    {.chips = bcm88690B0,
     .base = 0xe20000,
     .cores = {{.accType = 8, .dstBlk = 1}, {.accType = 22, .dstBlk = 8}}},
    {.chips = bcm88800A0, .base = 0x66980, .cores = {{.accType = 22, .dstBlk = 1}}},
    {.chips = bcm88850A0,
     .base = 0x1648000,
     .cores = {{.accType = 0, .dstBlk = 12}, {.accType = 0, .dstBlk = 24}}},
    {.chips = bcm88859A2, .base = 0x1648000, .cores = {{.accType = 0, .dstBlk = 12}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = 0xb88000, .cores = {{.accType = 24, .dstBlk = 13}}},
    {.chips = laterChips,
     .base = 0,
     .cores = {{.accType = 0, .dstBlk = 17},
               {.accType = 0, .dstBlk = 273},
               {.accType = 0, .dstBlk = 529},
               {.accType = 0, .dstBlk = 785}}},
};

}  // namespace Accessors

VORN_SCHEMA(SnifActionTable, formats, sizes, addresses)

}  // namespace Hardware
