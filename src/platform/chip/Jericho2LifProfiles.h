// The number of a LIF profile of the second generation.
#pragma once

#include "base/zel/Integer.h"

namespace Hardware::Vorn {

struct Jericho2LifProfiles : Zel::Integer<Jericho2LifProfiles, U32> {
  using Integer::Integer;
  static constexpr U32 initial = 256;

  static constexpr Jericho2LifProfiles null() { return initial; }
};

}  // namespace Hardware::Vorn
