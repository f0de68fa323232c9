// Which FAPs the exact-match machines must remember deletes for: the chip of a FAP that the switch expects
// but that is not up may hold what was deleted meanwhile, and is sent those deletes again when it comes back.
#pragma once

#include <algorithm>

#include "platform/chip/Status.h"

namespace Hardware::VornTunnel {

// Those below the switch's FAP count that the status lacks. The count is the layout's, which a FAP out at a
// start does not lower, or the status's if it is higher.
inline Quillix::Fapmask awayFaps(const Vorn::Status& status) {
  const Quillix::Fapmask present = status.fapmask();
  const U32 faps = std::max(status.layoutInForce().maxFaps(), status.maxFaps());
  Quillix::Fapmask away;
  if (present.fapIds() >= faps) return away;
  for (U32 fap = 0; fap < faps; ++fap) away.fapIdIs(fap, !present.fapId(fap));
  return away;
}

}  // namespace Hardware::VornTunnel
