// The key of an IPv6 VRF-selection TCAM entry on the second generation. The mask has the same layout, and
// each is cut into the data-in bits of `TcamBankTable` rows.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class TcamBankIp6VrfSelection : public Accessors::Table<TcamBankIp6VrfSelection, /*bytes=*/80> {
  VORN_ACCESSOR(TcamBankIp6VrfSelection)
  VORN_FIELD(ipv6Dscp, Ipv6Dscp, U8)
  VORN_FIELD(vrfSelectionLabel, VrfSelectionLabel, U8)
  VORN_FIELD(ipv6, Ipv6, Raw128)
  VORN_FIELD(ipv6Sip, Ipv6Sip, Raw128)
};

}  // namespace Hardware
