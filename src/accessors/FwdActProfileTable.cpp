#include "accessors/FwdActProfileTable.h"

#include "accessors/engine/Layouts.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration,
     variant(0),
     {{trap, 0, 1},
      {fwdDestinationValid, 1, 1},
      {destinationValue, 2, 21},
      {destinationOverwrite, 23, 1},
      {admitProfileOverwrite, 24, 1},
      {admitProfileValue, 25, 3},
      {fwdStrengthOverwrite, 28, 1},
      {fwdStrengthValue, 29, 4},
      {bytesToRemoveOverwrite, 33, 1},
      {outLifOverwrite, 34, 1},
      {outLif0Value, 35, 22},
      {outLif1Value, 57, 22},
      {eeiValue, 79, 24},
      {eeiOverwrite, 103, 1},
      {destinationAddVsi, 104, 1},
      {destinationAddVsiShift, 105, 2},
      {trafficClassValue, 107, 3},
      {trafficClassOverwrite, 110, 1},
      {dropPrecedenceValue, 111, 2},
      {dropPrecedenceOverwrite, 113, 1},
      {statObjValidClear, 114, 10},
      {statObjOverwrite0, 124, 1},
      {statObjIndexToOverwrite0, 125, 4},
      {statObjValue0, 129, 20},
      {statObjOffsetByQualifier0, 149, 1},
      {statObjType0, 150, 2},
      {statObjIsMeter0, 152, 1},
      {statObjOverwrite1, 153, 1},
      {statObjIndexToOverwrite1, 154, 4},
      {statObjValue1, 158, 20},
      {statObjOffsetByQualifier1, 178, 1},
      {statObjType1, 179, 2},
      {statObjIsMeter1, 181, 1},
      {statObjLmReadIndexClear, 182, 1},
      {statisticMetaData, 183, 16},
      {dropPrecedenceMeterCommandValue, 199, 4},
      {dropPrecedenceMeterCommandOverwrite, 203, 1},
      {egressParsingIndexValue, 204, 3},
      {egressParsingIndexOverwrite, 207, 1},
      {fwdLayerIndexValue, 208, 3},
      {fwdLayerIndexOverwrite, 211, 1},
      {stVsqPointerOverwrite, 212, 1},
      {stVsqPointerValue, 213, 8},
      {latencyFlowIdOverwrite, 221, 1},
      {packetIsBierInvalid, 222, 1},
      {forwardingLayerAdditionalInfoOverwrite, 223, 1},
      {forwardingLayerAdditionalInfovalue, 224, 4},
      {visibilityOverwrite, 228, 1},
      {visibilityValue, 229, 1},
      {learnDisable, 230, 1},
      {bypassFiltering, 231, 1},
      {destinationOffsetByQualifier, 232, 1}}},

    // Some chips turn the first of the reserved bits into further flags.
    {{bcm88690B0, bcm88800A0}, variant(0), {{reserved, 233, 16}}},
    {{bcm88480A0, bcm88480B0},
     variant(0),
     {{snoopCodeClear, 233, 1},
      {mirrorCodeClear, 234, 1},
      {statisticalSamplingCodeClear, 235, 1},
      {reserved, 236, 13}}},
    {{bcm88850A0, bcm88859A2},
     variant(0),
     {{snoopCodeClear, 233, 1},
      {mirrorCodeClear, 234, 1},
      {statisticalSamplingCodeClear, 235, 1},
      {nwkHeaderTruncateSizeClear, 236, 1},
      {useOamOffset, 237, 1},
      {adjustOamOffset, 238, 1},
      {tcProfileClear, 239, 1},
      {reserved, 240, 9}}},
};

constexpr Size sizes[] = {
    {.chips = secondGeneration, .entries = 512, .width = 9},
};

constexpr Address addresses[] = {
    {.chips = bcm88690B0,
     .base = 0x20e0000,
     .cores = {{.accType = 14, .dstBlk = 2}, {.accType = 28, .dstBlk = 9}}},
    {.chips = bcm88800A0, .base = 0x20e0000, .cores = {{.accType = 8, .dstBlk = 9}}},
    {.chips = bcm88850A0,
     .base = 0x20f0000,
     .cores = {{.accType = 10, .dstBlk = 14}, {.accType = 10, .dstBlk = 26}}},
    {.chips = bcm88859A2, .base = 0x20f0000, .cores = {{.accType = 10, .dstBlk = 14}}},
    {.chips = {bcm88480A0, bcm88480B0}, .base = 0x20f0000, .cores = {{.accType = 2, .dstBlk = 18}}},
};

}  // namespace Accessors

VORN_SCHEMA(FwdActProfileTable, formats, sizes, addresses)

}  // namespace Hardware
