/*
 * Packs an interface name into one integer and back. The kind fills the top byte and the four
 * numbers share the 56 bits below, most significant first, which gives ids their order. Parsing is
 * lenient: the constructor prints what pack made and compares, so isValid and stringValue decide
 * which names are accepted.
 */
#include "base/net/IntfId.h"

#include <algorithm>
#include <charconv>

#include "base/pilko/Bits.h"
#include "base/zel/Assert.h"

namespace Qenet {
namespace {

// Ids outlive the process in the shadows: neither the kinds' numbers nor the fields may move.
enum Kind : U8 { none, ethernet, portChannel, vlan, pseudowire, cpuTm, tunnel, vxlan };
// Indexed by Kind, so the two lists must keep the same order.
constexpr std::string_view kindNames[] = {"",           "Ethernet", "Port-Channel", "Vlan",
                                          "Pseudowire", "CpuTm",    "Tunnel",       "Vxlan"};
constexpr unsigned kindOffset = 56;

// One number of a name. The field holds the number plus one, or 0 when the name lacks it.
struct Number {
  std::string_view separator;
  unsigned offset, width;

  constexpr bool isIn(U64 id) const { return Pilko::bitsOf(id, offset, width) != 0; }
  // Meaningful only if isIn holds: an absent number gives 0 - 1, which wraps to the largest U64.
  constexpr U64 of(U64 id) const { return Pilko::bitsOf(id, offset, width) - 1; }
  // A number too large for the field loses its high bits: 1023 in ten bits is stored as 0, which
  // means absent. The constructor then finds the printed name different.
  constexpr U64 with(U64 id, U64 number) const { return Pilko::withBits(id, offset, width, number + 1); }
  constexpr U64 without(U64 id) const { return Pilko::withBits(id, offset, width, 0); }
};
// "Ethernet3/1.20" stores 4, 2, 0 and 21 in these fields.
constexpr Number first{"", 36, 20}, second{"/", 26, 10}, third{"/", 16, 10}, subIntf{".", 0, 16};
constexpr Number numbers[] = {first, second, third, subIntf};

constexpr U64 kindOf(U64 id) { return id >> kindOffset; }

bool isValid(U64 id) {
  const bool flat = first.isIn(id) && !second.isIn(id) && !third.isIn(id);
  switch (kindOf(id)) {
    case none: return id == 0;
    // A third number without a second would print like a second one, so two ids would share a
    // name.
    case ethernet: return first.isIn(id) && (second.isIn(id) || !third.isIn(id));
    case portChannel: return flat;
    case vlan:
      return flat && !subIntf.isIn(id) && first.of(id) >= Bridging::VlanId::bounds.min &&
             first.of(id) <= Bridging::VlanId::bounds.max;
    case pseudowire:
    case cpuTm:
    case tunnel:
    case vxlan: return flat && !subIntf.isIn(id);
    default: return false;
  }
}

// Takes what it can; the caller checks the result by printing it.
U64 pack(std::string_view name) {
  const auto* kind = std::ranges::find(kindNames, name.substr(0, name.find_first_of("0123456789")));
  // Id 0 prints as the empty name, which differs from the unknown one, so the constructor raises.
  if (kind == std::end(kindNames)) return 0;
  U64 id = static_cast<U64>(kind - kindNames) << kindOffset;
  name.remove_prefix(kind->size());
  for (const Number& field : numbers) {
    if (name.empty() || !name.starts_with(field.separator)) continue;
    U32 number = 0;
    // On missing or overflowing digits number stays 0, so "Ethernet1/" would print as
    // "Ethernet1/0" and is refused. Leading zeros fail the same comparison.
    name = {std::from_chars(name.begin() + field.separator.size(), name.end(), number).ptr, name.end()};
    id = field.with(id, number);
  }
  return id;
}

}  // namespace

IntfId::IntfId(std::string_view name) : value_(pack(name)) {
  if (stringValue() != name) Zel::raise<Zel::ParseError>(Zel::inQuotes(name), " is not an interface name");
}

Pilko::String IntfId::stringValue() const {
  // Values given to fromValue are not checked there, so an odd one is shown in hexadecimal here.
  if (!isValid(value_)) return Zel::join({"Invalid0x", Zel::Hex{value_}});
  Pilko::String name(kindNames[kindOf(value_)]);
  for (const Number& field : numbers) {
    if (field.isIn(value_)) name.append(field.separator).append(std::to_string(field.of(value_)));
  }
  return name;
}

std::ostream& operator<<(std::ostream& out, IntfId id) { return out << id.stringValue(); }

bool VlanIntfId::isVlanIntfId(IntfId id) { return kindOf(id.value()) == vlan; }

IntfId VlanIntfId::vlanIdToIntfId(Bridging::VlanId vlanId) {
  return IntfId::fromValue(first.with(U64{vlan} << kindOffset, vlanId.value()));
}

Bridging::VlanId VlanIntfId::vlanId(IntfId id) {
  ZEL_ASSERT(isVlanIntfId(id));
  return first.of(id.value());
}

bool SubIntfId::isSubIntfId(IntfId id) { return subIntf.isIn(id.value()); }

// Clears only the sub-interface field: "Ethernet3/1.20" gives "Ethernet3/1".
IntfId SubIntfId::parentIntfId(IntfId id) {
  ZEL_ASSERT(isSubIntfId(id));
  return IntfId::fromValue(subIntf.without(id.value()));
}

bool PortChannelIntfId::isPortChannelIntfId(IntfId id) { return kindOf(id.value()) == portChannel; }

bool PseudowireIntfId::isPwServiceIntfId(IntfId id) { return kindOf(id.value()) == pseudowire; }

}  // namespace Qenet
