/*
 * Gives the bit positions, sizes and addresses of the egress per-port entry, which together form
 * its schema. `vlanDomain` holds 0 to 511 on the BCM88690 and 0 to 2047 on the other chips; the
 * two extra bits push `llvpProfile` from 16 to 18, while `portEmAccCmd` stays at 41.
 */
#include "accessors/EgressPerPortTable.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {bcm88690B0, variant(0), {{vlanDomain, 6, 9}, {llvpProfile, 16, 3}, {portEmAccCmd, 41, 6}}},
    {{bcm88800A0, bcm88850A0, bcm88859A2, bcm88480A0, bcm88480B0},
     variant(0),
     {{vlanDomain, 6, 11}, {llvpProfile, 18, 3}, {portEmAccCmd, 41, 6}}},
};

// `width` counts 32-bit words: 3 of them make the 12 bytes of the class.
constexpr Size sizes[] = {
    {.chips = {bcm88690B0, bcm88850A0, bcm88859A2}, .entries = 256, .width = 3},
    {.chips = {bcm88800A0, bcm88480A0, bcm88480B0}, .entries = 1024, .width = 3},
};

constexpr U32 base = 0x2210000;

// A chip with two cores has the table at the same base in two blocks.
constexpr Address addresses[] = {
    {.chips = bcm88690B0,
     .base = base,
     .cores = {{.accType = 26, .dstBlk = 2}, {.accType = 8, .dstBlk = 10}}},
    {.chips = bcm88800A0, .base = base, .cores = {{.accType = 20, .dstBlk = 5}}},
    {.chips = bcm88850A0,
     .base = base,
     .cores = {{.accType = 26, .dstBlk = 13}, {.accType = 26, .dstBlk = 25}}},
    {.chips = bcm88859A2, .base = base, .cores = {{.accType = 26, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = base, .cores = {{.accType = 8, .dstBlk = 8}}},
};

}  // namespace Accessors

VORN_SCHEMA(EgressPerPortTable, formats, sizes, addresses)

}  // namespace Hardware
