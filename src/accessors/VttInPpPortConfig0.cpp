#include "accessors/VttInPpPortConfig0.h"

#include "accessors/VttBlock.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {{bcm88690B0, bcm88850A0, bcm88859A2},
     variant(0),
     {{mappedPpPort, 0, 9}, {portKeyGenVar, 9, 32}, {defaultPortLif, 41, 20}}},
    {{bcm88800A0, bcm88480A0, bcm88480B0},
     variant(0),
     {{mappedPpPort, 0, 10}, {portKeyGenVar, 10, 32}, {defaultPortLif, 42, 20}}},
};

constexpr Size sizes[] = {
    {.chips = {bcm88690B0, bcm88850A0, bcm88859A2}, .entries = 256, .width = 3},
    {.chips = {bcm88800A0, bcm88480A0, bcm88480B0}, .entries = 1024, .width = 3},
};

}  // namespace Accessors

VORN_SCHEMA(VttInPpPortConfig0, formats, sizes, vttBlockAt<0x760000>)

}  // namespace Hardware
