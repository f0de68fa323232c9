#pragma once

#include <cstdlib>

namespace Hardware::Vorn {

// Whether the agent runs on a virtual switch, which has no chips.
inline bool inSimulation() { return std::getenv("SIMULATION_VMID"); }

}  // namespace Hardware::Vorn
