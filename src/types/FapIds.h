// FAP ids in ascending order, each marked as live or not. Changes are never published.
#pragma once

#include "base/zel/Members.h"
#include "platform/chip/FapId.h"

namespace Hardware::VornTunnel {

class FapIds : public Pilko::Node {
  ZEL_TYPE(FapIds)
  ZEL_CONSTRUCTOR(FapIds) = default;
  ZEL_ATTR(allLive, bool, false, .id = 130, .silent = true)
  ZEL_MAP(fap, Vorn::FapId, bool, .id = 131, .ordered = true, .silent = true)

  // The FAP id at which a walk of fap() stands; false at the end.
  bool fapDel(decltype(fap_.begin()) at) { return at != fap_.end() && fapDel((*at).first); }
};
ZEL_FACTORY(fapIdsFactory, FapIds)

// "FapIds: allLive:1 fap: 0 2", or "FapIds: None" for null.
Pilko::String stringValue(const Ptr<const FapIds>& fapIds);

}  // namespace Hardware::VornTunnel
