// The key of an IPv4 tunnel-termination TCAM entry on the second generation. The mask has the same layout,
// and each goes into the data-in bits of a `TcamBankTable` row.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class TcamBankIpv4Tt : public Accessors::Table<TcamBankIpv4Tt, /*bytes=*/80> {
  VORN_ACCESSOR(TcamBankIpv4Tt)
  VORN_FIELD(layerType, LayerType, U8)
  VORN_FIELD(ipv4TunnelType, Ipv4TunnelType, U8)
  VORN_FIELD(ipv4Sip, Ipv4Sip, U32)
  VORN_FIELD(ipv4Dip, Ipv4Dip, U32)
  VORN_FIELD(vrf, Vrf, U16)
  VORN_FIELD(vrfSelectionLabel, VrfSelectionLabel, U8)
  VORN_FIELD(ipProtocol, IpProtocol, U8)
  VORN_FIELD(ipv4Tos, Ipv4Tos, U8)
};

}  // namespace Hardware
