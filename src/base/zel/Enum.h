// Scoped enumerations that know their names. At namespace scope:
//
//   ZEL_ENUM(OutAcPool, U8, poolCommon, poolL3Subinterface, poolSviEgress = 2)
//
// gives the `enum class`, operator<<, stringValue(pool), and OutAcPoolInstance(name or number), which like
// Zel::fromText refuses all but the enumerators. Explicit values must be integer literals. A value without a
// name prints as its number. ZEL_MEMBER_ENUM gives the same inside a class, whose name then is part of the
// enumeration's full name; its instance function is a static member.
#pragma once

#include <vector>

#include "base/zel/Text.h"

namespace Zel {

class EnumInfo {
 public:
  struct Enumerator {
    std::string_view name;
    U64 value;
  };

  EnumInfo(const char* name, std::string_view declaration);

  String stringValue(U64 value) const;
  U64 parse(std::string_view text) const;
  const std::vector<Enumerator>& enumerators() const { return enumerators_; }  // in declaration order

 private:
  const char* name_;
  std::vector<Enumerator> enumerators_;
};

// Reads a sequence of characters as an enumerator.
template <NamedEnum E>
void sequenceToValue(std::string_view text, E& value) {
  value = fromText<E>(text);
}

// An enumeration's number.
template <class E>
  requires std::is_enum_v<E>
constexpr auto valueOf(E enumerator) {
  return static_cast<std::underlying_type_t<E>>(enumerator);
}

}  // namespace Zel

// `function` declares the free functions, `instance` the instance function.
#define ZEL_ENUM_WITH(function, instance, Name, Rep, ...)                                                 \
  enum class Name : Rep { __VA_ARGS__ };                                                                  \
  function const ::Zel::EnumInfo& zelEnumInfo(Name) {                                                     \
    static const ::Zel::EnumInfo info(#Name, #__VA_ARGS__);                                               \
    return info;                                                                                          \
  }                                                                                                       \
  template <class NameOrNumber>                                                                           \
  instance Name Name##Instance(const NameOrNumber& value) {                                               \
    return ::Zel::fromText<Name>(::Zel::join({value}));                                                   \
  }                                                                                                       \
  function ::Pilko::String stringValue(Name value) { return zelEnumInfo(value).stringValue(U64(value)); } \
  function std::ostream& operator<<(std::ostream& out, Name value) {                                      \
    return out << zelEnumInfo(value).stringValue(U64(value));                                             \
  }

#define ZEL_ENUM(Name, Rep, ...) ZEL_ENUM_WITH([[maybe_unused]] inline, , Name, Rep, __VA_ARGS__)
#define ZEL_MEMBER_ENUM(Name, Rep, ...) ZEL_ENUM_WITH(friend, static, Name, Rep, __VA_ARGS__)
