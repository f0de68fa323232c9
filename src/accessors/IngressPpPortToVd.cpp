#include "accessors/IngressPpPortToVd.h"

#include "accessors/PrtBlock.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {{bcm88690B0, bcm88850A0, bcm88859A2}, variant(0), {{vlanDomain, 0, 9}}},
    {{bcm88800A0, bcm88480A0, bcm88480B0}, variant(0), {{vlanDomain, 0, 11}}},
};

constexpr Size sizes[] = {
    {.chips = {bcm88690B0, bcm88850A0, bcm88859A2}, .entries = 256, .width = 1},
    {.chips = {bcm88800A0, bcm88480A0, bcm88480B0}, .entries = 1024, .width = 1},
};

}  // namespace Accessors

VORN_SCHEMA(IngressPpPortToVd, formats, sizes, prtBlockAt<0x650000>)

}  // namespace Hardware
