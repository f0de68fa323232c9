// Value types. One list of fields gives getters, setters, equality, order, hash, text and parsing:
//
//   class OutAcEntry {
//     ZEL_VALUE(OutAcEntry, .hashable = false)
//     ZEL_FIELD(acKey, OutAcKey)
//     ZEL_FIELD(acIndex, OutAcIndex, OutAcIndex::invalid)
//   };
//
// All but equality are templates, so a class that declares its own default constructor, text constructor,
// hash, order, operator<< or stringValue simply takes precedence.
#pragma once

#include <compare>

#include "base/pilko/Bits.h"
#include "base/zel/Hash.h"
#include "base/zel/Text.h"

namespace Zel {

// How the fields of a value enter its hash. In a key that other processes hash too, each field is one
// number: an integer's value, or else the field's own hash with seed 0.
enum class Hashing : U8 {
  packed,        // every field's words, a nested value's own fields among them
  wordPerField,  // each number as 32 bits
  fieldWidths,   // a bool as 8 bits, a 16-bit or 64-bit integer at its width, any other number as 32
};

struct ValueOptions {
  bool hashable = true;
  bool ordered = true;
  Hashing hashing = Hashing::packed;
};

template <class F>
constexpr U64 numberOf(const F& field) {
  if constexpr (std::is_integral_v<F> || std::is_enum_v<F>) {
    return static_cast<U64>(field);
  } else {
    return field.hash();
  }
}

// The width of a field that is a number itself; an imported value's hash counts as 32 bits.
template <class F>
constexpr size_t numberBytes() {
  if constexpr (std::is_integral_v<F> || std::is_enum_v<F>) {
    return sizeof(F);
  } else if constexpr (requires { typename F::ZelRep; }) {
    return sizeof(typename F::ZelRep);
  } else {
    return sizeof(U32);
  }
}

template <Hashing rule, class F>
constexpr void hashField(const F& field, Hash& hash) {
  if constexpr (rule == Hashing::packed) {
    hash.add(field);
  } else if constexpr (rule == Hashing::wordPerField) {
    hash.add(static_cast<U32>(numberOf(field)));
  } else if constexpr (std::is_same_v<F, bool>) {
    hash.add(field);
  } else if constexpr (numberBytes<F>() == sizeof(U16)) {
    hash.add(static_cast<U16>(numberOf(field)));
  } else if constexpr (numberBytes<F>() == sizeof(U64)) {
    hash.add(numberOf(field));
  } else {
    hash.add(static_cast<U32>(numberOf(field)));
  }
}

template <class T>
constexpr void hashFields(const T& value, Hash& hash) {
  if constexpr (T::zelValueOptions.hashable) {
    forEachField<T>([&](auto field) { hashField<T::zelValueOptions.hashing>(value.*field.pointer, hash); });
  } else {
    raise<UnhashableError>(typeName<T>(), " is not hashable");
  }
}

template <class T>
[[gnu::flatten]] constexpr std::strong_ordering compareFields(const T& left, const T& right) {
  auto order = std::strong_ordering::equal;
  forEachField<T>([&](auto field) {
    if (order == 0) order = left.*field.pointer <=> right.*field.pointer;
  });
  return order;
}

}  // namespace Zel

#define ZEL_VALUE(Type, ...)                                                          \
  ZEL_SLOTS(Type)                                                                     \
  static constexpr ::Zel::ValueOptions zelValueOptions{__VA_ARGS__};                  \
  template <class = void>                                                             \
  constexpr Type() {}                                                                 \
  template <class S = Type>                                                           \
  explicit Type(std::string_view text) {                                              \
    ::Zel::readFields<S>(text, *this);                                                \
  }                                                                                   \
  bool operator==(const Type&) const = default;                                       \
  bool isEq(const Type& other) const { return *this == other; }                       \
  template <class S = Type>                                                           \
    requires(S::zelValueOptions.ordered)                                              \
  constexpr std::strong_ordering operator<=>(const Type& other) const {               \
    return ::Zel::compareFields<S>(*this, other);                                     \
  }                                                                                   \
  template <class S = Type>                                                           \
  constexpr void hashInto(::Zel::Hash& hash) const {                                  \
    ::Zel::hashFields<S>(*this, hash);                                                \
  }                                                                                   \
  template <class S = Type>                                                           \
  [[gnu::flatten]] constexpr U64 hash(U64 seed = 0) const {                           \
    ::Zel::Hash combined(seed);                                                       \
    hashInto<S>(combined);                                                            \
    return combined.result();                                                         \
  }                                                                                   \
  template <class S = Type>                                                           \
  ::Pilko::String stringValue() const {                                               \
    return ::Zel::toText<S>(*this);                                                   \
  }                                                                                   \
  template <class Char>                                                               \
  friend std::ostream& operator<<(std::basic_ostream<Char>& out, const Type& value) { \
    return out << ::Zel::toText<std::conditional_t<true, Type, Char>>(value);         \
  }

// name() and nameIs(). What follows the type is the default; without it the field starts as T{}.
#define ZEL_FIELD(name, T, ...)                       \
 private:                                             \
  T name##_{__VA_ARGS__};                             \
                                                      \
 public:                                              \
  constexpr const T& name() const { return name##_; } \
  template <class = void>                             \
  constexpr void name##Is(const T& zelValue) {        \
    name##_ = zelValue;                               \
  }                                                   \
  ZEL_SLOT(::Zel::Member{#name, &S::name##_})

// name() and nameIs() over a bit range of the field `word`. The setter keeps the value's low bits.
#define ZEL_BITS(name, T, word, offset, width)                                                \
  constexpr T name() const { return static_cast<T>(::Pilko::bitsOf(word(), offset, width)); } \
  constexpr void name##Is(T zelValue) {                                                       \
    word##Is(::Pilko::withBits(word(), offset, width, static_cast<U64>(zelValue)));           \
  }
