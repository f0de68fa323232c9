#include "accessors/IrppCrossStageVar2.h"

#include "accessors/TcamImage.h"

namespace Hardware {
namespace Accessors {

using enum IrppCrossStageVar2::Variant;

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration, variant(plain), {{inLif, 0, 20}, {resultType, 20, 4, Fixed{1}}}},
    {secondGeneration, variant(vxlan), {{vxlanInLif, 0, 20}, {resultType, 20, 4, Fixed{6}}}},
    {secondGeneration, variant(vxlanHollo), {{vxlanHolloInLif, 0, 20}, {resultType, 20, 4, Fixed{7}}}},
};

}  // namespace Accessors

VORN_SCHEMA(IrppCrossStageVar2, formats, imageSizes, imageAddresses)

}  // namespace Hardware
