#include "accessors/TcamBankIpv4Tt.h"

#include "accessors/TcamImage.h"

namespace Hardware {
namespace Accessors {

// Each position is {field, offset, width}.
constexpr Format formats[] = {
    {secondGeneration,
     variant(0),
     {{layerType, 0, 5},
      {ipv4TunnelType, 5, 4},
      {ipv4Sip, 9, 32},
      {ipv4Dip, 41, 32},
      {vrf, 73, 16},
      {vrfSelectionLabel, 89, 8},
      {ipProtocol, 97, 8},
      {ipv4Tos, 105, 8}}},
};

}  // namespace Accessors

VORN_SCHEMA(TcamBankIpv4Tt, formats, imageSizes, imageAddresses)

}  // namespace Hardware
