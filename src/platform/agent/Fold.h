// Narrowing for the chip encoders, where a value may have more bits than its place in the entry.
#pragma once

#include "base/pilko/Bits.h"

namespace Hardware::VornTunnel {

// The XOR of the value's `width`-bit pieces: a value that fits is unchanged, and no bit goes unnoticed.
constexpr U64 fold(__uint128_t value, unsigned width) {
  U64 folded = 0;
  for (; value; value >>= width) folded ^= static_cast<U64>(value);
  return folded & Pilko::lowBits(width);
}

}  // namespace Hardware::VornTunnel
