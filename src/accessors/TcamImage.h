// The size and address that all TCAM key and action images report. An image is not a memory of its own: it
// reaches the chip inside a `TcamBankTable` row or a `TcamActionTable` word.
#pragma once

#include "accessors/engine/Layouts.h"

namespace Hardware::Accessors {

constexpr Size imageSizes[] = {
    {.chips = firstGeneration | secondGeneration, .entries = unbounded, .width = 20},
};

constexpr Address imageAddresses[] = {
    {.chips = {bcm88375A0, bcm88375B0}, .cores = {{.accType = 0, .dstBlk = 118}}},
    {.chips = {bcm88470A0, bcm88470B0}, .cores = {{.accType = 0, .dstBlk = 120}}},
    {.chips = bcm88680A0, .cores = {{.accType = 0, .dstBlk = 115}}},
    {.chips = bcm88690B0, .cores = {{.accType = 10, .dstBlk = 1}}},
    {.chips = bcm88800A0, .cores = {{.accType = 4, .dstBlk = 5}}},
    {.chips = {bcm88850A0, bcm88859A2}, .cores = {{.accType = 28, .dstBlk = 12}}},
    {.chips = {bcm88480A0, bcm88480B0}, .cores = {{.accType = 16, .dstBlk = 15}}},
};

}  // namespace Hardware::Accessors
