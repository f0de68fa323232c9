// The key of a tunnel-termination TCAM entry that matches an IPv6 destination address. The mask has the same
// layout, and each goes into the data-in bits of a `TcamBankTable` row.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class TcamBankTableFormatter : public Accessors::Table<TcamBankTableFormatter, /*bytes=*/80> {
  VORN_ACCESSOR(TcamBankTableFormatter)
  VORN_FIELD(ipv6Dscp, Ipv6Dscp, U8)
  VORN_FIELD(vrfSelectionLabel, VrfSelectionLabel, U8)
  VORN_FIELD(vrf, Vrf, U16)
  VORN_FIELD(ipQualifierAdditionalHeader2Nd, IpQualifierAdditionalHeader2Nd, U8)
  VORN_FIELD(ipv6Dip, Ipv6Dip, Raw128)
};

}  // namespace Hardware
