// Bit arrays of fixed size, for fields wider than 64 bits, entry images and masks. They start as zeros, and
// word 0 holds bits 0 to 31.
#pragma once

#include <compare>
#include <iosfwd>

#include "base/asic/Bits.h"

namespace AsicUtils {
namespace Detail {
std::ostream& printWords(std::ostream& out, const U32* words, int count);
}

template <int size>
struct Raw {
  static constexpr int wordCount = size / wordBits;

  // The run of at most 64 bits that starts at `offset`.
  U64 bits(int offset, int width) const {
    U64 value = 0;
    Detail::copyBits(reinterpret_cast<U8*>(&value), sizeof value, bytes(), sizeof words, width, 0, offset);
    return value;
  }
  void bitsIs(int offset, int width, U64 value) {
    Detail::copyBits(bytes(), sizeof words, reinterpret_cast<U8*>(&value), sizeof value, width, offset, 0);
  }

  U8* bytes() { return reinterpret_cast<U8*>(words); }
  const U8* bytes() const { return reinterpret_cast<const U8*>(words); }

  auto operator<=>(const Raw&) const = default;

  // One hexadecimal number with all its digits.
  friend std::ostream& operator<<(std::ostream& out, const Raw& raw) {
    return Detail::printWords(out, raw.words, wordCount);
  }

  U32 words[wordCount] = {};
};

}  // namespace AsicUtils

using Raw128 = AsicUtils::Raw<128>;
using Raw256 = AsicUtils::Raw<256>;
using Raw512 = AsicUtils::Raw<512>;
using Raw1024 = AsicUtils::Raw<1024>;
using Raw8192 = AsicUtils::Raw<8192>;
