// FAP ids as the command ring knows them, and sets of them. A mask is two words: it is copied, combined and
// walked without allocating.
#pragma once

#include <bit>
#include <initializer_list>
#include <iterator>

#include "base/zel/Hash.h"
#include "base/zel/Integer.h"

namespace Quillix {

struct FapId : Zel::Integer<FapId, U8> {
  using Integer::Integer;
  static constexpr U8 count = 128;
  static constexpr U8 initial = count;
  static constexpr Zel::Bounds bounds{
      0, count, "Quillix::FapId::value < Quillix::FapId::min or > Quillix::FapId::null not allowed"};

  static constexpr FapId min() { return 0; }
  static constexpr FapId max() { return count - 1; }
  // No FAP. It ends a walk and is never a member of a mask.
  static constexpr FapId null() { return count; }
};

class Fapmask {
  using Bits = __uint128_t;

 public:
  constexpr Fapmask() = default;
  constexpr Fapmask(std::initializer_list<FapId> faps) {
    for (const FapId fap : faps) fapIdIs(fap, true);
  }
  explicit Fapmask(std::string_view text);

  // Every id, whether or not its FAP exists.
  static constexpr Fapmask allFaps() { return ~Fapmask(); }

  constexpr bool fapId(FapId fap) const { return word(fap.value() / wordBits) & bit(fap); }
  constexpr void fapIdIs(FapId fap, bool member) {
    if (fap == FapId::null()) return;
    U64& word = words_[fap.value() / wordBits];
    word = member ? word | bit(fap) : word & ~bit(fap);
  }

  constexpr U32 fapIds() const { return std::popcount(words_[0]) + std::popcount(words_[1]); }
  // Exactly one member, without counting them.
  constexpr bool single() const { return bits() && !(bits() & (bits() - 1)); }
  constexpr bool empty() const { return !(words_[0] | words_[1]); }
  constexpr explicit operator bool() const { return !empty(); }

  // The lowest member; null if there is none.
  constexpr FapId firstFapId() const {
    return words_[0] ? std::countr_zero(words_[0]) : wordBits + std::countr_zero(words_[1]);
  }
  // The lowest member above `fap`. A walk starts from null and ends on it.
  constexpr FapId nextFapId(FapId fap) const {
    return (fap == FapId::null() ? *this : *this & fromBits(~Bits{1} << fap.value())).firstFapId();
  }

  // A walk yields, in ascending order, the members that the mask had when it began.
  class Iterator;
  constexpr Iterator begin() const;
  constexpr std::default_sentinel_t end() const { return {}; }

  constexpr Fapmask operator~() const { return fromBits(~bits()); }
  constexpr Fapmask operator&(const Fapmask& other) const { return fromBits(bits() & other.bits()); }
  constexpr Fapmask operator|(const Fapmask& other) const { return fromBits(bits() | other.bits()); }
  constexpr Fapmask operator-(const Fapmask& other) const { return *this & ~other; }
  constexpr Fapmask& operator&=(const Fapmask& other) { return *this = *this & other; }
  constexpr Fapmask& operator|=(const Fapmask& other) { return *this = *this | other; }
  constexpr Fapmask& operator-=(const Fapmask& other) { return *this = *this - other; }

  constexpr bool operator==(const Fapmask&) const = default;
  constexpr std::strong_ordering operator<=>(const Fapmask& other) const { return bits() <=> other.bits(); }
  constexpr void hashInto(Zel::Hash& hash) const { hash.add(words_[0]).add(words_[1]); }
  constexpr U64 hash() const { return Zel::hashOf(*this); }

  // The members, runs shortened: "{}", "{3}", "{0-2,5}".
  Pilko::String valueToStrep() const;
  friend std::ostream& operator<<(std::ostream& out, const Fapmask& mask) {
    return out << mask.valueToStrep();
  }

 private:
  static constexpr int wordBits = 64;

  static constexpr U64 bit(FapId fap) { return U64{1} << fap.value() % wordBits; }
  constexpr U64 word(size_t index) const { return index < std::size(words_) ? words_[index] : 0; }
  constexpr Bits bits() const { return Bits{words_[1]} << wordBits | words_[0]; }
  static constexpr Fapmask fromBits(Bits bits) {
    Fapmask mask;
    mask.words_[0] = static_cast<U64>(bits);
    mask.words_[1] = static_cast<U64>(bits >> wordBits);
    return mask;
  }

  // Not one Bits, whose alignment would pad every key that holds a mask.
  U64 words_[2]{};
};

class Fapmask::Iterator {
 public:
  constexpr explicit Iterator(const Fapmask& rest) : rest_(rest) {}

  constexpr FapId operator*() const { return rest_.firstFapId(); }
  constexpr void operator++() { rest_ = fromBits(rest_.bits() & (rest_.bits() - 1)); }
  constexpr bool operator==(std::default_sentinel_t) const { return rest_.empty(); }

 private:
  Fapmask rest_;
};

constexpr Fapmask::Iterator Fapmask::begin() const { return Iterator(*this); }

}  // namespace Quillix
