#include "accessors/EvecFormatTable.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration,
     variant(0),
     {{tagsToRemove, 0, 2},
      {outerVidSource, 2, 3},
      {innerVidSource, 5, 3},
      {outerTpidIndex, 8, 4},
      {innerTpidIndex, 12, 4},
      {outerPcpDeiSource, 16, 2},
      {innerPcpDeiSource, 18, 2}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 128, .width = 1},
};

constexpr U32 base = 0x1830000;

constexpr Address addresses[] = {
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

}  // namespace Accessors

VORN_SCHEMA(EvecFormatTable, formats, sizes, addresses)

}  // namespace Hardware
