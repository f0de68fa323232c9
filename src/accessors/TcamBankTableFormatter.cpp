#include "accessors/TcamBankTableFormatter.h"

#include "accessors/TcamImage.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {firstGeneration, variant(0), {{ipv6Dip, 0, 128}, {vrf, 128, 10}}},
    {secondGeneration,
     variant(0),
     {{ipv6Dscp, 0, 6},
      {vrfSelectionLabel, 6, 5},
      {vrf, 11, 11},
      {ipQualifierAdditionalHeader2Nd, 22, 5},
      {ipv6Dip, 27, 128}}},
};

}  // namespace Accessors

VORN_SCHEMA(TcamBankTableFormatter, formats, imageSizes, imageAddresses)

}  // namespace Hardware
