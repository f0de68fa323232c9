// The filtering database (FID) in which each VLAN learns. The VLANs of one private VLAN share theirs.
#pragma once

#include "base/net/Vlan.h"
#include "base/zel/Members.h"
#include "base/zel/Value.h"

namespace Hardware::Vorn {

// The default, FID 0, is no mapping.
class VidToFidMapInfo {
  ZEL_VALUE(VidToFidMapInfo)
  ZEL_FIELD(fid, U16)

  constexpr explicit VidToFidMapInfo(U16 fid) : fid_(fid) {}
};

class VidToFidMap : public Pilko::Node {
  ZEL_TYPE(VidToFidMap)
  ZEL_CONSTRUCTOR(VidToFidMap) = default;
  ZEL_MAP(vidToFidMapInfo, Bridging::VlanId, VidToFidMapInfo)
};
ZEL_FACTORY(vidToFidMapFactory, VidToFidMap)

}  // namespace Hardware::Vorn
