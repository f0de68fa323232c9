#include "accessors/IppePinfoLlr.h"

#include "accessors/PrtBlock.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration, variant(0), {{vlanClassificationProfile, 0, 4}, {ignoreIncomingVid, 21, 1}}},
};

constexpr Size sizes[] = {
    {.chips = {bcm88690B0, bcm88850A0, bcm88859A2}, .entries = 256, .width = 3},
    {.chips = {bcm88800A0, bcm88480A0, bcm88480B0}, .entries = 1024, .width = 3},
};

}  // namespace Accessors

VORN_SCHEMA(IppePinfoLlr, formats, sizes, prtBlockAt<0x600000>)

}  // namespace Hardware
