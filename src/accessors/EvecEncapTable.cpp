/*
 * Describes the 31 bits of an EVEC encapsulation entry and where its two copies of the table lie.
 * Both variants have the same fields and the same size, so the variant decides only the address.
 * An entry built for one variant thus has the right bits for the other, but must be sent to the
 * other's base and cores.
 */
#include "accessors/EvecEncapTable.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration,
     variant(0, 1),
     {{vlanEditCommand, 0, 8},
      {vlanTxTag, 8, 1},
      {vlanMirror, 9, 2},
      {vlanMembership, 11, 2},
      {outerVidSource, 13, 3},
      {innerVidSource, 16, 3},
      {outerTpidIndex, 19, 4},
      {innerTpidIndex, 23, 4},
      {outerPcpDeiSource, 27, 2},
      {innerPcpDeiSource, 29, 2}}},
};

// One word is enough, as the last field ends at bit 30. On the BCM88690 variant 0 takes 0x1b0000
// to 0x1b003f.
constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 64, .width = 1},
};

// Variant 1 uses the same access types and blocks as `evecBlockAt`. On the BCM88800 the two
// variants lie in different blocks, 9 and 4; on the other chips they share blocks, and the base
// and access type tell them apart.
constexpr Address addresses[] = {
    {.chips = bcm88690B0,
     .variants = variant(0),
     .base = 0x1b0000,
     .cores = {{.accType = 28, .dstBlk = 2}, {.accType = 10, .dstBlk = 10}}},
    {.chips = bcm88800A0, .variants = variant(0), .base = 0x1b0000, .cores = {{.accType = 2, .dstBlk = 9}}},
    {.chips = bcm88850A0,
     .variants = variant(0),
     .base = 0x1b0000,
     .cores = {{.accType = 28, .dstBlk = 13}, {.accType = 28, .dstBlk = 25}}},
    {.chips = bcm88859A2, .variants = variant(0), .base = 0x1b0000, .cores = {{.accType = 28, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(0),
     .base = 0x1b0000,
     .cores = {{.accType = 16, .dstBlk = 9}}},

    {.chips = bcm88690B0,
     .variants = variant(1),
     .base = 0x2720000,
     .cores = {{.accType = 30, .dstBlk = 2}, {.accType = 12, .dstBlk = 10}}},
    {.chips = bcm88800A0, .variants = variant(1), .base = 0x2720000, .cores = {{.accType = 8, .dstBlk = 4}}},
    {.chips = bcm88850A0,
     .variants = variant(1),
     .base = 0x2720000,
     .cores = {{.accType = 30, .dstBlk = 13}, {.accType = 30, .dstBlk = 25}}},
    {.chips = bcm88859A2,
     .variants = variant(1),
     .base = 0x2720000,
     .cores = {{.accType = 30, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(1),
     .base = 0x2720000,
     .cores = {{.accType = 24, .dstBlk = 9}}},
};

}  // namespace Accessors

VORN_SCHEMA(EvecEncapTable, formats, sizes, addresses)

}  // namespace Hardware
