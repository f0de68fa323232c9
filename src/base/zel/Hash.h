// The hash combiner. It is the same in every process and run.
#pragma once

#include <bit>
#include <type_traits>

#include "base/pilko/Types.h"

namespace Zel {

class Hash {
 public:
  constexpr explicit Hash(U64 seed = 0) : state_(seed) {}

  // Takes integers, enumerations, whatever has a hash() of its own, and pairs and ranges of those.
  template <class T>
  constexpr Hash& add(const T& value) {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      mix(static_cast<U64>(value));
    } else if constexpr (requires { value.hash(); }) {
      mix(value.hash());
    } else if constexpr (requires { value.second; }) {
      add(value.first).add(value.second);
    } else {
      for (const auto& element : value) add(element);
    }
    return *this;
  }

  constexpr U64 result() const { return state_; }

 private:
  // Folding the whole 128-bit product spreads every bit of the word. The product does not depend on the state, so
  // the words of a long key are multiplied side by side.
  constexpr void mix(U64 word) {
    const auto product = __uint128_t{word ^ 0x243f6a8885a308d3} * 0x9e3779b97f4a7c15;
    state_ = std::rotl(state_, 23) + (static_cast<U64>(product) ^ static_cast<U64>(product >> 64));
  }

  U64 state_;
};

template <class... T>
constexpr U64 hashOf(const T&... values) {
  Hash hash;
  (hash.add(values), ...);
  return hash.result();
}

}  // namespace Zel
