// The action of an IPv4 tunnel-termination TCAM entry on the second generation. It goes into a
// `TcamActionTable` word.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class Ipv4TtTcamAction : public Accessors::Table<Ipv4TtTcamAction, /*bytes=*/80> {
  VORN_ACCESSOR(Ipv4TtTcamAction)
  VORN_FIELD(inLif, InLif, U32)
};

}  // namespace Hardware
