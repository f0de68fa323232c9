// Which FAPs the exact-match machines must remember deletes for: the chip of a FAP that the switch expects
// but that is not up may hold what was deleted meanwhile, and is sent those deletes again when it comes back.
#pragma once

#include "platform/chip/Status.h"

namespace Hardware::VornTunnel {

// Those below the switch's FAP count (Vorn::Status::fapCount) that the status lacks.
inline Quillix::Fapmask awayFaps(const Vorn::Status& status) {
  const Quillix::Fapmask present = status.fapmask();
  const U32 faps = status.fapCount();
  Quillix::Fapmask away;
  // Most often every FAP is up: then the lowest id that the status lacks is past the count.
  if ((~present).firstFapId().value() >= faps || present.fapIds() >= faps) return away;
  for (U32 fap = 0; fap < faps; ++fap) away.fapIdIs(fap, !present.fapId(fap));
  return away;
}

}  // namespace Hardware::VornTunnel
