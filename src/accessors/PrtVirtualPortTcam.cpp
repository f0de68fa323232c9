#include "accessors/PrtVirtualPortTcam.h"

#include "accessors/PrtBlock.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration,
     variant(0),
     {{prtcamTcamCpuCmdWr, 0, 1},
      {prtcamTcamCpuCmdRd, 1, 1},
      {prtcamTcamCpuCmdCmp, 2, 1},
      {prtcamTcamCpuCmdValids, 3, 2},
      {prtcamTcamCpuCmdKey, 5, 36},
      {prtcamTcamCpuCmdMask, 41, 36}}},
    // The halves lie inside the key and the mask. Unlike those of the key, those of the mask overlap.
    {secondGeneration,
     variant(0),
     {{prtKbrInfoHalfLsb, 6, 17},
      {prtKbrInfoHalfMsb, 24, 17},
      {prtKbrInfoHalfLsbMask, 42, 17},
      {prtKbrInfoHalfMsbMask, 50, 17}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 512, .width = 3},
};

}  // namespace Accessors

VORN_SCHEMA(PrtVirtualPortTcam, formats, sizes, prtBlockAt<0x700000>)

}  // namespace Hardware
