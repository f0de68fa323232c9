// Bit ranges of one word.
#pragma once

#include "base/pilko/Types.h"

namespace Pilko {

constexpr U64 lowBits(unsigned width) { return width < 64 ? (U64{1} << width) - 1 : ~U64{0}; }

constexpr U64 bitsOf(U64 word, unsigned offset, unsigned width) { return (word >> offset) & lowBits(width); }

// `word` with the range replaced by the low bits of `value`.
template <class Word>
constexpr Word withBits(Word word, unsigned offset, unsigned width, U64 value) {
  return static_cast<Word>((word & ~(lowBits(width) << offset)) | (value & lowBits(width)) << offset);
}

}  // namespace Pilko
