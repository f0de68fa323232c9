// The number of a routing instance.
#pragma once

#include "base/zel/Integer.h"

namespace Oma {

struct VrfId : Zel::Integer<VrfId, U32> {
  using Integer::Integer;
  static constexpr Zel::Bounds bounds{0, 0x00ffffff, "Oma::VrfId::value > 0x00ffffff not allowed"};
};

}  // namespace Oma
