#include "accessors/IvecTable.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {firstGeneration,
     variant(0, 1),
     {{tpidProfile, 0, 3},
      {outerTpidIndex, 3, 2},
      {outerVidSrc, 5, 3},
      {outerPcpDeiSrc, 8, 3},
      {innerTpidIndex, 11, 2},
      {innerVidSrc, 13, 3},
      {innerPcpDeiSrc, 16, 3},
      {tagsToRemove, 19, 2}}},
    {secondGeneration,
     variant(0, 1, 2),
     {{outerTpidIndex, 0, 3},
      {outerVidSrc, 3, 3},
      {outerPcpDeiSrc, 6, 3},
      {innerTpidIndex, 9, 3},
      {innerVidSrc, 12, 3},
      {innerPcpDeiSrc, 15, 3},
      {tagsToRemove, 18, 2}}},
};

constexpr Size sizes[] = {
    {.chips = firstGeneration, .entries = 64, .width = 1},
    {.chips = secondGeneration, .entries = 128, .width = 1},
};

constexpr Address addresses[] = {
    {.chips = {bcm88375A0, bcm88375B0},
     .variants = variant(0),
     .base = 0x2b0000,
     .cores = {{.accType = 0, .dstBlk = 48}, {.accType = 0, .dstBlk = 49}}},
    {.chips = {bcm88470A0, bcm88470B0},
     .variants = variant(0),
     .base = 0x2e0000,
     .cores = {{.accType = 0, .dstBlk = 48}}},
    {.chips = bcm88680A0,
     .variants = variant(0),
     .base = 0x250000,
     .cores = {{.accType = 0, .dstBlk = 52}, {.accType = 0, .dstBlk = 53}}},
    {.chips = bcm88690B0,
     .variants = variant(0),
     .base = 0x2270000,
     .cores = {{.accType = 26, .dstBlk = 2}, {.accType = 8, .dstBlk = 10}}},
    {.chips = bcm88800A0, .variants = variant(0), .base = 0x2270000, .cores = {{.accType = 20, .dstBlk = 5}}},
    {.chips = bcm88850A0,
     .variants = variant(0),
     .base = 0x2270000,
     .cores = {{.accType = 26, .dstBlk = 13}, {.accType = 26, .dstBlk = 25}}},
    {.chips = bcm88859A2,
     .variants = variant(0),
     .base = 0x2270000,
     .cores = {{.accType = 26, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(0),
     .base = 0x2270000,
     .cores = {{.accType = 8, .dstBlk = 8}}},

    {.chips = {bcm88375A0, bcm88375B0},
     .variants = variant(1),
     .base = 0x6b0000,
     .cores = {{.accType = 0, .dstBlk = 46}, {.accType = 0, .dstBlk = 47}}},
    {.chips = {bcm88470A0, bcm88470B0},
     .variants = variant(1),
     .base = 0x760000,
     .cores = {{.accType = 0, .dstBlk = 46}}},
    {.chips = bcm88680A0,
     .variants = variant(1),
     .base = 0x6c0000,
     .cores = {{.accType = 0, .dstBlk = 50}, {.accType = 0, .dstBlk = 51}}},
    {.chips = bcm88690B0,
     .variants = variant(1),
     .base = 0x1810000,
     .cores = {{.accType = 30, .dstBlk = 2}, {.accType = 12, .dstBlk = 10}}},
    {.chips = bcm88800A0, .variants = variant(1), .base = 0x1810000, .cores = {{.accType = 8, .dstBlk = 4}}},
    {.chips = bcm88850A0,
     .variants = variant(1),
     .base = 0x1810000,
     .cores = {{.accType = 30, .dstBlk = 13}, {.accType = 30, .dstBlk = 25}}},
    {.chips = bcm88859A2,
     .variants = variant(1),
     .base = 0x1810000,
     .cores = {{.accType = 30, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(1),
     .base = 0x1810000,
     .cores = {{.accType = 24, .dstBlk = 9}}},

    // This base is not that of the later chips.
    {.chips = bcm88690B0,
     .variants = variant(2),
     .base = 0x2f10000,
     .cores = {{.accType = 24, .dstBlk = 2}, {.accType = 6, .dstBlk = 10}}},
    {.chips = bcm88800A0, .variants = variant(2), .base = 0x2f30000, .cores = {{.accType = 0, .dstBlk = 9}}},
    {.chips = bcm88850A0,
     .variants = variant(2),
     .base = 0x2f30000,
     .cores = {{.accType = 24, .dstBlk = 13}, {.accType = 24, .dstBlk = 25}}},
    {.chips = bcm88859A2,
     .variants = variant(2),
     .base = 0x2f30000,
     .cores = {{.accType = 24, .dstBlk = 13}}},
    {.chips = {bcm88480A0, bcm88480B0},
     .variants = variant(2),
     .base = 0x2f30000,
     .cores = {{.accType = 24, .dstBlk = 17}}},
};

}  // namespace Accessors

VORN_SCHEMA(IvecTable, formats, sizes, addresses)

}  // namespace Hardware
