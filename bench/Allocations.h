// Counts the calls of operator new, in the libraries too, for the limits on allocations.
#pragma once

#include <cstddef>

namespace Bench {

// Since the program began.
size_t allocations();

}  // namespace Bench
