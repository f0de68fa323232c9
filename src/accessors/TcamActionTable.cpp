#include "accessors/TcamActionTable.h"

#include "accessors/TcamBlock.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {firstGeneration, variant(0), {{action, 0, 24}}},
    {secondGeneration, variant(0), {{action, 0, 32}}},
};

constexpr U32 banks = 24;

constexpr Size sizes[] = {
    {.chips = {bcm88375A0, bcm88375B0, bcm88680A0}, .entries = 2048, .width = 1, .arrayElements = banks},
    {.chips = {bcm88470A0, bcm88470B0}, .entries = 1024, .width = 1, .arrayElements = banks},
    {.chips = {bcm88690B0, bcm88800A0, bcm88850A0, bcm88859A2},
     .entries = 2048,
     .width = 2,
     .arrayElements = banks},
    {.chips = {bcm88480A0, bcm88480B0}, .entries = 1024, .width = 2, .arrayElements = banks},
};

}  // namespace Accessors

VORN_SCHEMA(TcamActionTable, formats, sizes, tcamBlockAt<0x100000>)

}  // namespace Hardware
