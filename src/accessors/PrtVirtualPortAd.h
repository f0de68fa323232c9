// The action data of one PRT virtual-port TCAM entry on the second generation: the ports that a hit assigns.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class PrtVirtualPortAd : public Accessors::Table<PrtVirtualPortAd, /*bytes=*/4> {
  VORN_ACCESSOR(PrtVirtualPortAd)
  // Where it has 8 bits, the setter drops the higher ones without complaint.
  VORN_FIELD(inPpPort, InPpPort, U16)
  VORN_FIELD(srcSysPort, SrcSysPort, U16)
};

}  // namespace Hardware
