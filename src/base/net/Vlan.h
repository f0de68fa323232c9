// VLAN ids and tag protocol ids.
#pragma once

#include "base/zel/Integer.h"

namespace Bridging {

struct VlanId : Zel::Integer<VlanId, U16> {
  using Integer::Integer;
  // 0 would lie outside the bounds.
  static constexpr U16 initial = 1;
  static constexpr Zel::Bounds bounds{1, 4094, "Bridging::VlanId::value < 1 or > 4094 not allowed"};
};

// Takes 0 as well, for the absence of an id, but not 4095.
struct VlanIdOrNone : Zel::Integer<VlanIdOrNone, U16> {
  using Integer::Integer;
  static constexpr U16 none = 0;
  static constexpr Zel::Bounds bounds{none, 4094, "Bridging::VlanIdOrNone::value > 4094 not allowed"};
};

// Takes all values of a tag's twelve-bit VLAN id: 0 for none, 4095 for any, and real ids between.
struct VlanIdOrAnyOrNone : Zel::Integer<VlanIdOrAnyOrNone, U16> {
  using Integer::Integer;
  static constexpr U16 none = 0;
  static constexpr U16 any = 4095;
  static constexpr Zel::Bounds bounds{none, any, "Bridging::VlanIdOrAnyOrNone::value > 4095 not allowed"};
};

struct VlanTpid : Zel::Integer<VlanTpid, U16> {
  using Integer::Integer;
  // The EtherType that marks an IEEE 802.1Q tag.
  static constexpr U16 dot1q = 0x8100;
  static constexpr U16 initial = dot1q;
};

}  // namespace Bridging
