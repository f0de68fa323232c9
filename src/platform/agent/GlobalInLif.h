// The number by which all FAPs of a system know an in-LIF. 0 is none.
#pragma once

#include "base/zel/Integer.h"

namespace Hardware::Vorn {

struct GlobalInLif : Zel::Integer<GlobalInLif, U32> {
  using Integer::Integer;
};

}  // namespace Hardware::Vorn
