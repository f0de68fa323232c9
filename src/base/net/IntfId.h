// An interface's name, packed into 64 bits. No table stands behind it, so the value means the same in every
// process and may be stored in the shadows.
//
// A name is empty, or a kind and a number: "Ethernet1", "Port-Channel5", "Vlan10", "Pseudowire7", "CpuTm0",
// "Tunnel2", "Vxlan1". A port may have three numbers, and the first two kinds a sub-interface:
// "Ethernet3/1/2.20". Ids order by kind and then by their numbers.
#pragma once

#include "base/net/Vlan.h"
#include "base/zel/Hash.h"

namespace Qenet {

class IntfId {
 public:
  constexpr IntfId() = default;
  // Raises the parse error unless stringValue() would give `name` back.
  explicit IntfId(std::string_view name);

  static constexpr IntfId fromValue(U64 value) {
    IntfId id;
    id.value_ = value;
    return id;
  }
  constexpr U64 value() const { return value_; }
  constexpr bool empty() const { return value_ == 0; }

  Pilko::String stringValue() const;
  // Every bit reaches the low half, which is all that some keys take of it.
  constexpr U64 hash() const { return Zel::hashOf(value_); }
  constexpr bool isEq(IntfId other) const { return value_ == other.value_; }
  constexpr auto operator<=>(const IntfId&) const = default;

 private:
  U64 value_ = 0;
};

std::ostream& operator<<(std::ostream& out, IntfId id);

struct VlanIntfId {
  static bool isVlanIntfId(IntfId id);
  static IntfId vlanIdToIntfId(Bridging::VlanId vlanId);
  static Bridging::VlanId vlanId(IntfId id);  // of a VLAN interface only
};

struct SubIntfId {
  static bool isSubIntfId(IntfId id);
  static IntfId parentIntfId(IntfId id);  // of a sub-interface only
};

struct PortChannelIntfId {
  static bool isPortChannelIntfId(IntfId id);  // true of its sub-interfaces too
};

struct PseudowireIntfId {
  static bool isPwServiceIntfId(IntfId id);
};

}  // namespace Qenet
