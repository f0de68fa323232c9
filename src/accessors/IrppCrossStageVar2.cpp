#include "accessors/IrppCrossStageVar2.h"

#include "accessors/TcamImage.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration, variant(0), {{inLif, 0, 20}, {resultType, 20, 4, Fixed{1}}}},
    {secondGeneration, variant(1), {{vxlanInLif, 0, 20}, {resultType, 20, 4, Fixed{6}}}},
    {secondGeneration, variant(2), {{vxlanHolloInLif, 0, 20}, {resultType, 20, 4, Fixed{7}}}},
};

}  // namespace Accessors

VORN_SCHEMA(IrppCrossStageVar2, formats, imageSizes, imageAddresses)

}  // namespace Hardware
