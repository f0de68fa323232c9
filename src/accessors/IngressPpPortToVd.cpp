#include "accessors/IngressPpPortToVd.h"

#include "accessors/engine/Layouts.h"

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

constexpr U32 base = 0x650000;

constexpr Address addresses[] = {
    {.chips = bcm88690B0,
     .base = base,
     .cores = {{.accType = 16, .dstBlk = 2}, {.accType = 30, .dstBlk = 9}}},
    {.chips = bcm88800A0, .base = base, .cores = {{.accType = 4, .dstBlk = 10}}},
    {.chips = bcm88850A0,
     .base = base,
     .cores = {{.accType = 0, .dstBlk = 14}, {.accType = 0, .dstBlk = 26}}},
    {.chips = bcm88859A2, .base = base, .cores = {{.accType = 0, .dstBlk = 14}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = base, .cores = {{.accType = 16, .dstBlk = 17}}},
};

}  // namespace Accessors

VORN_SCHEMA(IngressPpPortToVd, formats, sizes, addresses)

}  // namespace Hardware
