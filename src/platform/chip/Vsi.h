// A virtual switching instance: the bridging domain that a VLAN maps to.
#pragma once

#include "base/zel/Integer.h"

namespace Hardware::Vorn {

struct Vsi : Zel::Integer<Vsi, U32> {
  using Integer::Integer;
  static constexpr U32 initial = 8192;
  static constexpr Zel::Bounds bounds{
      0, initial,
      "Hardware::Vorn::Vsi::value < Hardware::Vorn::Vsi::min or > Hardware::Vorn::Vsi::invalid not allowed"};

  static constexpr Vsi min() { return 0; }
  static constexpr Vsi invalid() { return initial; }
};

struct ExtendedVlanConstants {
  static constexpr U32 jericho2ExtendedVlanIdMax = 12287;
};

}  // namespace Hardware::Vorn
