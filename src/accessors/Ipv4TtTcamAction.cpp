#include "accessors/Ipv4TtTcamAction.h"

#include "accessors/TcamImage.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration, variant(0), {{inLif, 0, 20}}},
};

}  // namespace Accessors

VORN_SCHEMA(Ipv4TtTcamAction, formats, imageSizes, imageAddresses)

}  // namespace Hardware
