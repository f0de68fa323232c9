#include "accessors/SnoopCodeToCmd.h"

#include "accessors/SnoopBlock.h"

namespace Hardware {
namespace Accessors {

constexpr Format formats[] = {
    {secondGeneration, variant(0), {{snoopCommand, /*offset=*/0, /*width=*/5}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 512, .width = 1},
};

}  // namespace Accessors

VORN_SCHEMA(SnoopCodeToCmd, formats, sizes, snoopBlockAt<0x20b0000>)

}  // namespace Hardware
