// The text form of values: toText and its inverse fromText, which takes the whole text or throws ParseError.
//
//   42   true   poolCommon   [1, 2]   Some::Value(index=3, intfId='Ethernet1', inner=Some::Other(flag=true))
//
// A class with a text form of its own (operator<< and a constructor from std::string_view) is quoted when
// nested.
#pragma once

#include <array>
#include <limits>

#include "base/zel/Errors.h"
#include "base/zel/Slots.h"

namespace Zel {

// Splits `opener item, item closer` into its items.
class ListReader {
 public:
  ListReader(std::string_view text, String opener, char closer);

  // The next item, unquoted. It must begin with `name=` unless the name is empty.
  String next(std::string_view name = {});
  void finish();

  // Rethrows an error in the text of an item as one of the whole.
  [[noreturn]] void fail(std::string_view name, std::string_view reason) const;

 private:
  bool skip(std::string_view token);

  std::string_view rest_;
  String opener_;
  char closer_;
  bool first_ = true;
};

String inQuotes(std::string_view text);
bool parseBool(std::string_view text);
U64 parseUnsigned(std::string_view text, U64 max);  // decimal, or hexadecimal after "0x"
S64 parseSigned(std::string_view text, S64 min, S64 max);

template <class T>
concept ValueType = requires { T::zelValueOptions; };
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T value) { zelEnumInfo(value); };
template <class T>
concept IntegerType = requires { typename T::ZelRep; };
template <class T>
inline constexpr bool isArray = false;
template <class T, size_t n>
inline constexpr bool isArray<std::array<T, n>> = true;

// Calls `visit` with the Member of each field of a value type, or also of each function that it lists, those
// of its base first.
template <class T, bool functions = false, int n = 0, class F>
constexpr void forEachField(const F& visit) {
  if constexpr (n == 0 && !std::is_void_v<BaseOf<T>>) forEachField<BaseOf<T>, functions>(visit);
  if constexpr (HasSlot<T, n>) {
    constexpr auto member = T::zelMember(Slot<n>{});
    if constexpr (functions || std::is_member_object_pointer_v<decltype(member.pointer)>) visit(member);
    forEachField<T, functions, n + 1>(visit);
  }
}

template <class T>
[[gnu::cold]] String toText(const T& value, bool nested = false) {
  String items;
  const auto add = [&items](Pieces item) { items += (items.empty() ? "" : ", ") + join(item); };
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (ValueType<T>) {
    using Self = typename T::ZelSelf;
    forEachField<Self>([&](auto field) { add({field.name, '=', toText(value.*field.pointer, true)}); });
    return join({typeName<Self>(), '(', items, ')'});
  } else if constexpr (isArray<T>) {
    for (const auto& element : value) add({toText(element, true)});
    return join({'[', items, ']'});
  } else if constexpr (IntegerType<T>) {
    return join({value.value()});
  } else if constexpr (std::is_enum_v<T> && !NamedEnum<T>) {
    return join({+static_cast<std::underlying_type_t<T>>(value)});
  } else {
    return nested && std::is_class_v<T> ? inQuotes(join({value})) : join({value});
  }
}

template <class T>
[[gnu::cold]] T fromText(std::string_view text);

template <class T>
void readItem(ListReader& reader, std::string_view name, T& item) {
  const String text = reader.next(name);
  try {
    item = fromText<T>(text);
  } catch (const RangeError& error) {
    reader.fail(name, error.what());
  }
}

template <class T>
[[gnu::cold]] void readFields(std::string_view text, T& value) {
  ListReader reader(text, join({typeName<T>(), '('}), ')');
  forEachField<T>([&](auto field) { readItem(reader, field.name, value.*field.pointer); });
  reader.finish();
}

template <class T>
T fromText(std::string_view text) {
  if constexpr (std::is_same_v<T, bool>) {
    return parseBool(text);
  } else if constexpr (std::is_unsigned_v<T>) {
    return static_cast<T>(parseUnsigned(text, std::numeric_limits<T>::max()));
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(parseSigned(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  } else if constexpr (NamedEnum<T>) {
    return static_cast<T>(zelEnumInfo(T{}).parse(text));
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(fromText<std::underlying_type_t<T>>(text));
  } else if constexpr (isArray<T>) {
    T array{};
    ListReader reader(text, "[", ']');
    for (auto& element : array) readItem(reader, {}, element);
    reader.finish();
    return array;
  } else if constexpr (ValueType<T> && !std::is_constructible_v<T, std::string_view>) {
    T value;  // a subclass that adds nothing but defaults
    readFields<typename T::ZelSelf>(text, value);
    return value;
  } else {
    return T(text);
  }
}

}  // namespace Zel
