#include "accessors/Ip6VrfSelectionTcamAction.h"

#include "accessors/TcamImage.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration, variant(0), {{vrfSelectionVrfIds, 0, 24}}},
};

}  // namespace Accessors

VORN_SCHEMA(Ip6VrfSelectionTcamAction, formats, imageSizes, imageAddresses)

}  // namespace Hardware
