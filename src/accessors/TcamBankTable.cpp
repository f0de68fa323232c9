#include "accessors/TcamBankTable.h"

#include "accessors/TcamBlock.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {firstGeneration,
     variant(0),
     {{tcamCpuCmdWr, 0, 2},
      {tcamCpuCmdRd, 2, 1},
      {tcamCpuCmdCmp, 3, 1},
      {tcamCpuCmdDi, 4, 164},
      {tcamCpuCmdValid, 168, 2},
      {tcamCpuCmdReserved, 170, 10}}},
    {secondGeneration,
     variant(0),
     {{tcamCpuCmdWr, 0, 2},
      {tcamCpuCmdRd, 2, 1},
      {tcamCpuCmdCmp, 3, 1},
      {tcamCpuCmdDi, 4, 328},
      {tcamCpuCmdValid, 332, 2}}},
};

constexpr Size sizes[] = {
    {.chips = {bcm88375A0, bcm88375B0, bcm88680A0}, .entries = 65536, .width = 6},
    {.chips = {bcm88470A0, bcm88470B0}, .entries = 32768, .width = 6},
    {.chips = {bcm88690B0, bcm88800A0, bcm88850A0, bcm88859A2}, .entries = 65536, .width = 11},
    {.chips = {bcm88480A0, bcm88480B0}, .entries = 32768, .width = 11},
};

}  // namespace Accessors

VORN_SCHEMA(TcamBankTable, formats, sizes, tcamBlockAt<0>)

}  // namespace Hardware
