// A fixed number of bits under a tree of summary words, so that the nearest set bit is found in one step for
// each factor of 64 in the size. Indices are the caller's to check.
#pragma once

#include <vector>

#include "base/pilko/Types.h"

namespace Ulo {

class BitTree {
 public:
  static constexpr U32 none = ~U32{0};

  BitTree(U32 size, bool allSet);

  bool test(U32 index) const { return (levels_[0][index / wordBits] & bitOf(index)) != 0; }
  void set(U32 index);
  void clear(U32 index);
  // Every bit from `begin` up to, but not including, `end`.
  void set(U32 begin, U32 end);
  void clear(U32 begin, U32 end);

  // The nearest set bit at or above, and at or below, `index`; `none` when there is no such bit.
  U32 next(U32 index) const;
  U32 previous(U32 index) const;

 private:
  static constexpr U32 wordBits = 64;
  static constexpr U64 bitOf(U32 index) { return U64{1} << index % wordBits; }
  // The bits of word `word` that lie in [begin, end), which the word meets.
  static constexpr U64 bitsOf(U32 word, U32 begin, U32 end) {
    const U64 fromBegin = word == begin / wordBits ? ~U64{0} << begin % wordBits : ~U64{0};
    return word == (end - 1) / wordBits ? fromBegin & ~U64{0} >> (wordBits - 1 - (end - 1) % wordBits)
                                        : fromBegin;
  }

  // The bits come first and a single word last. Bit n of a level tells that word n of the one before is not
  // 0.
  std::vector<std::vector<U64>> levels_;
};

}  // namespace Ulo
