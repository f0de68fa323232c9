#include "accessors/EvecFormatTable.h"

#include "accessors/EvecBlock.h"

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

}  // namespace Accessors

VORN_SCHEMA(EvecFormatTable, formats, sizes, evecBlockAt<0x1830000>)

}  // namespace Hardware
