#include "accessors/TcamBankIp6VrfSelection.h"

#include "accessors/TcamImage.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration,
     variant(0),
     {{ipv6Dscp, 0, 6}, {vrfSelectionLabel, 6, 5}, {ipv6, 11, 128}, {ipv6Sip, 139, 128}}},
};

}  // namespace Accessors

VORN_SCHEMA(TcamBankIp6VrfSelection, formats, imageSizes, imageAddresses)

}  // namespace Hardware
