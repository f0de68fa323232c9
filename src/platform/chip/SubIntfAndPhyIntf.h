// A sub-interface on one of the ports that carry it.
#pragma once

#include "base/net/IntfId.h"
#include "base/zel/Value.h"

namespace Hardware::Vorn {

class SubIntfAndPhyIntf {
  ZEL_VALUE(SubIntfAndPhyIntf)
  ZEL_FIELD(subIntfId, Qenet::IntfId)
  ZEL_FIELD(phyIntfId, Qenet::IntfId)

  SubIntfAndPhyIntf(Qenet::IntfId subIntfId, Qenet::IntfId phyIntfId)
      : subIntfId_(subIntfId), phyIntfId_(phyIntfId) {}
};

}  // namespace Hardware::Vorn
