#include "accessors/EvecTable.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {{bcm88375A0, bcm88375B0},
     anyVariant,
     {{evecTableData, 0, 32},
      {entry0NTagsToRemove, 0, 2},
      {entry0InnerPcpDeiSrc, 2, 2},
      {entry0OuterPcpDeiSrc, 4, 2},
      {entry0InnerVidSrc, 6, 3},
      {entry0OuterVidSrc, 9, 3},
      {entry0InnerTpidIdx, 12, 2},
      {entry0OuterTpidIdx, 14, 2},
      {entry1NTagsToRemove, 16, 2},
      {entry1InnerPcpDeiSrc, 18, 2},
      {entry1OuterPcpDeiSrc, 20, 2},
      {entry1InnerVidSrc, 22, 3},
      {entry1OuterVidSrc, 25, 3},
      {entry1InnerTpidIdx, 28, 2},
      {entry1OuterTpidIdx, 30, 2}}},
    {{bcm88470A0, bcm88470B0, bcm88680A0},
     anyVariant,
     {{evecTableData, 0, 38},
      {entry0NTagsToRemove, 0, 2},
      {entry0InnerPcpDeiSrc, 2, 2},
      {entry0OuterPcpDeiSrc, 4, 2},
      {entry0InnerVidSrc, 6, 3},
      {entry0OuterVidSrc, 9, 3},
      {entry0InnerTpidIdx, 12, 3},
      {entry0OuterTpidIdx, 15, 3},
      {entry0MembershipCheckType, 18, 1},
      {entry1NTagsToRemove, 19, 2},
      {entry1InnerPcpDeiSrc, 21, 2},
      {entry1OuterPcpDeiSrc, 23, 2},
      {entry1InnerVidSrc, 25, 3},
      {entry1OuterVidSrc, 28, 3},
      {entry1InnerTpidIdx, 31, 3},
      {entry1OuterTpidIdx, 34, 3},
      {entry1MembershipCheckType, 37, 1}}},
};

constexpr Size sizes[] = {
    {.chips = firstGeneration, .entries = 512, .width = 2},
};

constexpr Address addresses[] = {
    {.chips = {bcm88375A0, bcm88375B0},
     .base = 0x260000,
     .cores = {{.accType = 0, .dstBlk = 48}, {.accType = 0, .dstBlk = 49}}},
    {.chips = {bcm88470A0, bcm88470B0}, .base = 0x250000, .cores = {{.accType = 0, .dstBlk = 48}}},
    {.chips = bcm88680A0,
     .base = 0x1c0000,
     .cores = {{.accType = 0, .dstBlk = 52}, {.accType = 0, .dstBlk = 53}}},
};

}  // namespace Accessors

VORN_SCHEMA(EvecTable, formats, sizes, addresses)

}  // namespace Hardware
