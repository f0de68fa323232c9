#include "accessors/EvecMappingTable.h"

#include "accessors/EvecBlock.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration,
     variant(0),
     {{egressVlanEditCommand, 0, 7}, {removeTxTag, 7, 1}, {vlanMirror, 8, 2}, {vlanMembership, 10, 2}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 4096, .width = 1},
};

}  // namespace Accessors

VORN_SCHEMA(EvecMappingTable, formats, sizes, evecBlockAt<0x1820000>)

}  // namespace Hardware
