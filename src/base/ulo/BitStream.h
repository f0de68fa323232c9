// A store into a stream of bits, in which bit n is bit n % 8 of byte n / 8.
#pragma once

#include <span>

#include "base/pilko/Types.h"

namespace Ulo {

// Replaces the `len` bits from bit `start` with the low bits of `value`. `len` is below 64, and the run lies
// within the stream.
void bitStreamStore(std::span<std::byte> stream, U32 start, U32 len, U64 value);

}  // namespace Ulo
