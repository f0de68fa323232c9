// Scoped enumerations that know their names. At namespace scope:
//
//   ZEL_ENUM(OutAcPool, U8, poolCommon, poolL3Subinterface, poolSviEgress = 2)
//
// gives the `enum class`, operator<<, stringValue(pool) and OutAcPoolInstance(); Zel::fromText reads a name
// or a named number. Explicit values must be integer literals. A value without a name prints as its number.
#pragma once

#include <vector>

#include "base/zel/Text.h"

namespace Zel {

class EnumInfo {
 public:
  EnumInfo(const char* name, std::string_view declaration);

  U32 size() const { return static_cast<U32>(enumerators_.size()); }
  U64 sequenceToValue(U32 sequence) const;
  String stringValue(U64 value) const;
  U64 parse(std::string_view text) const;

 private:
  struct Enumerator {
    std::string_view name;
    U64 value;
  };

  const char* name_;
  std::vector<Enumerator> enumerators_;
};

// The enumerator at a position of the declaration; the range error beyond the last.
template <NamedEnum E>
E sequenceToValue(U32 sequence) {
  return static_cast<E>(zelEnumInfo(E{}).sequenceToValue(sequence));
}

// An enumeration's number.
template <class E>
  requires std::is_enum_v<E>
constexpr auto valueOf(E enumerator) {
  return static_cast<std::underlying_type_t<E>>(enumerator);
}

}  // namespace Zel

#define ZEL_ENUM(Name, Rep, ...)                                                                      \
  enum class Name : Rep { __VA_ARGS__ };                                                              \
  inline const ::Zel::EnumInfo& Name##Instance() {                                                    \
    static const ::Zel::EnumInfo info(#Name, #__VA_ARGS__);                                           \
    return info;                                                                                      \
  }                                                                                                   \
  [[maybe_unused]] inline const ::Zel::EnumInfo& zelEnumInfo(Name) { return Name##Instance(); }       \
  inline ::Pilko::String stringValue(Name value) { return Name##Instance().stringValue(U64(value)); } \
  [[maybe_unused]] inline std::ostream& operator<<(std::ostream& out, Name value) {                   \
    return out << stringValue(value);                                                                 \
  }
