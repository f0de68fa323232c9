#include "base/ulo/BitTree.h"

#include <bit>
#include <utility>

namespace Ulo {

namespace {
constexpr U64 allOnes = ~U64{0};
}

BitTree::BitTree(U32 size, bool allSet) {
  do {
    auto& words = levels_.emplace_back(size / wordBits, allSet ? allOnes : 0);
    if (size % wordBits != 0) words.push_back(allSet ? bitOf(size) - 1 : 0);
    size = words.size();
  } while (size > 1);
}

void BitTree::set(U32 index) {
  for (auto& words : levels_) {
    U64& word = words[index / wordBits];
    if (std::exchange(word, word | bitOf(index)) != 0) return;
    index /= wordBits;
  }
}

void BitTree::clear(U32 index) {
  for (auto& words : levels_) {
    if ((words[index / wordBits] &= ~bitOf(index)) != 0) return;
    index /= wordBits;
  }
}

// Every word of the range has a bit now, so every summary bit above the range is set.
void BitTree::set(U32 begin, U32 end) {
  for (auto& words : levels_) {
    if (begin >= end) return;
    const U32 first = begin / wordBits, last = (end - 1) / wordBits;
    for (U32 word = first; word <= last; ++word) words[word] |= bitsOf(word, begin, end);
    begin = first;
    end = last + 1;
  }
}

// Only the words at the two ends of the range may keep a bit: the summary bits of the others are cleared.
void BitTree::clear(U32 begin, U32 end) {
  for (auto& words : levels_) {
    if (begin >= end) return;
    const U32 first = begin / wordBits, last = (end - 1) / wordBits;
    for (U32 word = first; word <= last; ++word) words[word] &= ~bitsOf(word, begin, end);
    begin = first + (words[first] != 0);
    end = last + 1 - (words[last] != 0);
  }
}

// Both searches climb until a word has a bit on the wanted side, and then follow the nearest bits down.
U32 BitTree::next(U32 index) const {
  for (size_t level = 0; level < levels_.size() && index / wordBits < levels_[level].size(); ++level) {
    if (const U64 above = levels_[level][index / wordBits] >> index % wordBits) {
      index += std::countr_zero(above);
      while (level-- > 0) index = index * wordBits + std::countr_zero(levels_[level][index]);
      return index;
    }
    index = index / wordBits + 1;
  }
  return none;
}

U32 BitTree::previous(U32 index) const {
  constexpr U32 topBit = wordBits - 1;
  for (size_t level = 0;; ++level) {
    if (const U64 below = levels_[level][index / wordBits] << (topBit - index % wordBits)) {
      index -= std::countl_zero(below);
      while (level-- > 0) index = index * wordBits + topBit - std::countl_zero(levels_[level][index]);
      return index;
    }
    if (index < wordBits) return none;
    index = index / wordBits - 1;
  }
}

}  // namespace Ulo
