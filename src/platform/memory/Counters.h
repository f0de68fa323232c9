// The statistics service: counters that are known by name throughout the process.
#pragma once

#include "base/pilko/Types.h"

namespace Stats {

// Starts at 0 and never moves. All who give the same name share one counter.
U64& counter(const Pilko::String& name);

}  // namespace Stats
