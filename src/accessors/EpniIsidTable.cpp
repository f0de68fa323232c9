/*
 * Places a 24-bit I-SID, at most 0xffffff, in the one word of each entry, at a base that depends
 * on the chip.
 */
#include "accessors/EpniIsidTable.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {firstGeneration, anyVariant, {{isid, 0, 24}}},
};

// The indexes run from 0 to 32767.
constexpr Size sizes[] = {
    {.chips = firstGeneration, .entries = 32768, .width = 1},
};

// On the BCM88375 the table takes 0x150000 to 0x157fff in both blocks.
constexpr Address addresses[] = {
    {.chips = {bcm88375A0, bcm88375B0},
     .base = 0x150000,
     .cores = {{.accType = 0, .dstBlk = 48}, {.accType = 0, .dstBlk = 49}}},
    {.chips = {bcm88470A0, bcm88470B0}, .base = 0x200000, .cores = {{.accType = 0, .dstBlk = 48}}},
    {.chips = bcm88680A0,
     .base = 0x170000,
     .cores = {{.accType = 0, .dstBlk = 52}, {.accType = 0, .dstBlk = 53}}},
};

}  // namespace Accessors

VORN_SCHEMA(EpniIsidTable, formats, sizes, addresses)

}  // namespace Hardware
