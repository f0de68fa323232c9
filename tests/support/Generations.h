// The switches that per-generation cases run on: one generation alone, or both.
#pragma once

#include <vector>

#include "sim/Agent.h"

namespace Support {

inline const std::vector<Hardware::ChipType> jerichoOnly{Sim::jericho}, jericho2Only{Sim::jericho2},
    mixed{Sim::jericho, Sim::jericho2};

}  // namespace Support
