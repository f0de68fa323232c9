// Integers with a type of their own, so that one kind of number is never taken for another:
//
//   struct VlanIdOrNone : Zel::Integer<VlanIdOrNone, U16> {
//     using Integer::Integer;
//     static constexpr U16 initial = 0;                                      // optional
//     static constexpr Zel::Bounds bounds{0, 4094, "... > 4094 not allowed"};  // optional
//   };
//
// Any plain integer converts to one. With bounds it is tested before it is narrowed; without, it is just
// narrowed.
#pragma once

#include <compare>
#include <concepts>

#include "base/zel/Text.h"

namespace Zel {

struct Bounds {
  U64 min;
  U64 max;
  const char* rangeError;
};

template <class T>
concept Bounded = requires { T::bounds; };

template <class Self, std::unsigned_integral Rep>
class Integer {
 public:
  using ZelRep = Rep;
  static constexpr Rep initial = 0;

  constexpr Integer() : value_(Self::initial) {}
  template <std::integral N>
  constexpr Integer(N number) : value_(checked(static_cast<U64>(number))) {}
  explicit Integer(std::string_view text) : Integer(parse(text)) {}

  constexpr Rep value() const { return value_; }
  constexpr void valueIs(U64 number) { value_ = checked(number); }

  constexpr U64 hash() const { return value_; }
  constexpr bool isEq(const Self& other) const { return value_ == other.value_; }
  String stringValue() const { return join({static_cast<const Self&>(*this)}); }

  friend constexpr bool operator==(const Self& left, const Self& right) {
    return left.value_ == right.value_;
  }
  friend constexpr auto operator<=>(const Self& left, const Self& right) {
    return left.value_ <=> right.value_;
  }
  friend std::ostream& operator<<(std::ostream& out, const Integer& number) { return out << +number.value_; }

 private:
  static constexpr Rep checked(U64 number) {
    if constexpr (Bounded<Self>) inRange(number, Self::bounds.min, Self::bounds.max, Self::bounds.rangeError);
    return static_cast<Rep>(number);
  }

  static U64 parse(std::string_view text) {
    return fromText<std::conditional_t<Bounded<Self>, U64, Rep>>(text);
  }

  Rep value_;
};

}  // namespace Zel
