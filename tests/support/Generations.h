// The switches that per-generation cases run on: one generation alone, or both.
#pragma once

#include <vector>

#include "sim/Agent.h"
#include "tests/support/Traces.h"

namespace Support {

inline const std::vector<Hardware::ChipType> jerichoOnly{Sim::jericho}, jericho2Only{Sim::jericho2},
    mixed{Sim::jericho, Sim::jericho2};

// Adds a FAP while writes wait on the held ring, then lets the ring go. Returns the traces of the writes that
// leave a chip out as they are sent.
inline std::vector<Pilko::String> joinUnderWay(Sim::Agent& agent, Quillix::FapId fap,
                                               Hardware::ChipType chipType) {
  agent.addFap(fap, chipType);
  return tracesOf("SchanCmdTypes/0", [&] {
    agent.chips->release();
    agent.settle();
  });
}

}  // namespace Support
