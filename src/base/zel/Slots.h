// How a class's member declarations become a list. Each member macro adds one overload of zelMember, on the
// next Slot. The overloads are templates, so they cost nothing until someone walks the slots.
#pragma once

#include <type_traits>

#include "base/pilko/Types.h"

namespace Zel {

inline constexpr int maxSlots = 128;

template <int n>
struct Slot {
  static_assert(n < maxSlots, "too many members");
};

template <class Pointer>
struct Member {
  const char* name;
  Pointer pointer;
  U16 id = 0;
};
template <class Pointer, class... Id>
Member(const char*, Pointer, Id...) -> Member<Pointer>;

template <class T, int n>
concept HasSlot = requires { T::zelMember(Slot<n>{}); };

// The nearest base of T that lists members too, or void.
void* zelNearestBase(...);
template <class T>
using BaseOf = std::remove_pointer_t<decltype(zelNearestBase(std::declval<T*>(), std::declval<T*>()))>;

// What T stands for in a __PRETTY_FUNCTION__.
constexpr std::string_view templateArgument(std::string_view signature) {
  const size_t start = signature.find("T = ") + 4;
  return signature.substr(start, signature.find_first_of(";]", start) - start);
}

// Picks one of a set of overloaded member functions.
template <class Signature, class Class>
constexpr auto overload(Signature Class::* function) {
  return function;
}

// T's name with its namespaces.
template <class T>
constexpr std::string_view typeName() {
  return templateArgument(__PRETTY_FUNCTION__);
}

}  // namespace Zel

#define ZEL_SLOTS(Type)                                 \
 public:                                                \
  using ZelSelf = Type;                                 \
  static constexpr int zelFirstSlot = __COUNTER__ + 1;  \
  static void zelMember(); /* hides the base's slots */ \
  template <class Derived>                              \
    requires(!std::is_same_v<Derived, Type>)            \
  friend Type* zelNearestBase(Type*, Derived*) {        \
    return nullptr;                                     \
  }

// `S` is the class.
#define ZEL_SLOT(...)                                                        \
  template <class S = ZelSelf>                                               \
  static constexpr auto zelMember(::Zel::Slot<__COUNTER__ - zelFirstSlot>) { \
    return __VA_ARGS__;                                                      \
  }

// Lets a host call these functions by name: member functions of a node; const and static ones of a value
// type, in their place among its fields. An overloaded one takes a ZEL_OVERLOAD for each signature; they must
// differ in the number of their parameters.
#define ZEL_FUNCTIONS(...) ZEL_RESCAN(ZEL_EACH_FUNCTION(__VA_ARGS__))
#define ZEL_OVERLOAD(name, ...) ZEL_SLOT(::Zel::Member{#name, ::Zel::overload<__VA_ARGS__, S>(&S::name)})

#define ZEL_EACH_FUNCTION(name, ...)       \
  ZEL_SLOT(::Zel::Member{#name, &S::name}) \
  __VA_OPT__(ZEL_NEXT_FUNCTION ZEL_PARENTHESES(__VA_ARGS__))
#define ZEL_NEXT_FUNCTION() ZEL_EACH_FUNCTION
#define ZEL_PARENTHESES ()
#define ZEL_RESCAN(...) ZEL_RESCAN16(ZEL_RESCAN16(__VA_ARGS__))
#define ZEL_RESCAN16(...) ZEL_RESCAN4(ZEL_RESCAN4(ZEL_RESCAN4(ZEL_RESCAN4(__VA_ARGS__))))
#define ZEL_RESCAN4(...) ZEL_RESCAN1(ZEL_RESCAN1(ZEL_RESCAN1(ZEL_RESCAN1(__VA_ARGS__))))
#define ZEL_RESCAN1(...) __VA_ARGS__
