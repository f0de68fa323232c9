#include "accessors/PrtVirtualPortAd.h"

#include "accessors/PrtBlock.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {{bcm88690B0, bcm88850A0, bcm88859A2}, variant(0), {{inPpPort, 0, 8}, {srcSysPort, 8, 16}}},
    {{bcm88800A0, bcm88480A0, bcm88480B0}, variant(0), {{inPpPort, 0, 10}, {srcSysPort, 10, 16}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 512, .width = 1},
};

}  // namespace Accessors

VORN_SCHEMA(PrtVirtualPortAd, formats, sizes, prtBlockAt<0x540000>)

}  // namespace Hardware
