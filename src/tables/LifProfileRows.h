// The rows of the in-LIF profile attributes table that this library owns, in the order in which they are
// written.
#pragma once

#include <vector>

#include "base/pilko/Types.h"
#include "base/ulo/Toggles.h"

namespace Hardware::VornTunnel {

struct LifProfileRow {
  U16 inLifProfile;
  U8 daNotFoundDestinationProfile;
};

inline std::vector<LifProfileRow> lifProfileRows() {
  std::vector<LifProfileRow> rows{{64, 1}, {65, 1}, {67, 1}};
  if (toggleJ2L2EvpnMplsMultiHomedEnabled()) rows.push_back({28, 2});
  return rows;
}

}  // namespace Hardware::VornTunnel
