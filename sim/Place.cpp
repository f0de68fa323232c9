/*
 * Hashes and prints a place.
 */
#include "sim/Place.h"

#include <array>
#include <bit>

namespace Sim {

U64 Place::hash() const {
  // The fields fill the 24 bytes without padding, giving three words. Padding would bring in
  // indeterminate bits, and equal places could then hash differently.
  const auto words = std::bit_cast<std::array<U64, sizeof(Place) / sizeof(U64)>>(*this);
  return Zel::hashOf(words);
}

std::ostream& operator<<(std::ostream& out, const Place& place) {
  out << Zel::join({"FAP ", place.fap, " ", place.space, " ", place.table, ".", place.instance, " "});
  if (place.space != Space::exactMatch) return out << "0x" << Zel::Hex{place.index};
  return out << place.keyFormat << ":0x" << Zel::Hex{place.keyHigh} << '_' << Zel::Hex{place.index};
}

}  // namespace Sim
