// The hash combiner. It is the same in every process and run.
#pragma once

#include <bit>
#include <type_traits>

#include "base/pilko/Types.h"

namespace Zel {

class Hash {
 public:
  constexpr explicit Hash(U64 seed = 0) : state_(seed) {}

  // Takes integers, enumerations, whatever has a hash() of its own, and pairs and ranges of those. The
  // parts of a value that has hashInto() join the words of the whole.
  template <class T>
  constexpr Hash& add(const T& value) {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      pack(static_cast<U64>(value), sizeof(T));
    } else if constexpr (requires { typename T::ZelRep; }) {
      add(value.value());
    } else if constexpr (requires { value.hashInto(*this); }) {
      value.hashInto(*this);
    } else if constexpr (requires { value.hash(); }) {
      add(value.hash());
    } else if constexpr (requires { value.second; }) {
      add(value.first).add(value.second);
    } else {
#pragma GCC unroll 8
      for (const auto& element : value) add(element);
    }
    return *this;
  }

  constexpr U64 result() const { return mixed(); }

 private:
  // Narrow values share a word.
  constexpr void pack(U64 value, size_t bytes) {
    if (wordBytes_ + bytes > sizeof word_) {
      state_ = mixed();
      word_ = wordBytes_ = 0;
    }
    word_ ^= value << 8 * wordBytes_;
    wordBytes_ += bytes;
  }

  // Folding the whole 128-bit product spreads every bit of the word. The product does not depend on the
  // state, so the words of a long key are multiplied side by side.
  constexpr U64 mixed() const {
    const auto product = __uint128_t{word_ ^ 0x243f6a8885a308d3} * 0x9e3779b97f4a7c15;
    return std::rotl(state_, 23) + (static_cast<U64>(product) ^ static_cast<U64>(product >> 64));
  }

  U64 state_;
  U64 word_ = 0;
  size_t wordBytes_ = 0;
};

template <class... T>
[[gnu::flatten]] constexpr U64 hashOf(const T&... values) {
  Hash hash;
  (hash.add(values), ...);
  return hash.result();
}

}  // namespace Zel
