// An egress logical interface, global or local to a FAP.
#pragma once

#include "base/zel/Integer.h"

namespace Hardware::Vorn {

struct Outlif : Zel::Integer<Outlif, U32> {
  using Integer::Integer;
  static constexpr U32 initial = 0xffffffff;

  static constexpr Outlif null() { return initial; }
  constexpr bool valid() const { return value() != initial; }
};

}  // namespace Hardware::Vorn
