// What makes a node class a model type: its type record, its creator and factory, and its functions by name.
#pragma once

#include "base/pilko/Node.h"
#include "base/zel/Slots.h"

namespace Zel {

// Makes a node. A reactor is switched on once it is whole. If the constructor throws, nothing is left behind.
template <class T, class... A>
Ptr<T> create(A&&... arguments) {
  auto node = Ptr<T>::adopt(new T(std::forward<A>(arguments)...));
  Pilko::addTo(T::fwkType().live, 1);
  if constexpr (requires { node->zelConstructed(); }) node->zelConstructed();
  return node;
}

// A creator or factory: a callable with exactly the constructor's parameters.
template <class T, class Signature>
struct Creator;
template <class T, class... P>
struct Creator<T, void(P...)> {
  using Type = T;
  Ptr<T> operator()(P... arguments) const { return create<T>(std::forward<P>(arguments)...); }
};

struct TypeOptions {
  int index = -1;
};

template <class T>
inline constinit Pilko::TypeData typeDataOf{typeName<T>(), T::zelTypeOptions.index};

// Picks one of a set of overloaded member functions.
template <class Signature, class Class>
constexpr auto overload(Signature Class::* function) {
  return function;
}

}  // namespace Zel

// First in the class. Like every member macro it leaves the access public.
#define ZEL_TYPE(Type, ...)                                                     \
  ZEL_SLOTS(Type)                                                               \
  static constexpr ::Zel::TypeOptions zelTypeOptions{__VA_ARGS__};              \
  static const ::Pilko::TypeData& fwkType() { return ::Zel::typeDataOf<Type>; } \
  const ::Pilko::TypeData& typeData() const override { return fwkType(); }

// Begins the constructor's declaration, and gives the creator Type::TypeIs and construction by name the same
// parameters. Go on with `;`, `= default;` or the definition.
#define ZEL_CONSTRUCTOR(Type, ...)                            \
  using ZelCreator = ::Zel::Creator<Type, void(__VA_ARGS__)>; \
  static constexpr ZelCreator Type##Is{};                     \
  explicit Type(__VA_ARGS__)

// At namespace scope, after the class.
#define ZEL_FACTORY(name, Type) inline constexpr Type::ZelCreator name{};

// Lets a host call these member functions by name. An overloaded one takes a ZEL_OVERLOAD for each signature;
// they must differ in the number of their parameters.
#define ZEL_FUNCTIONS(...) ZEL_RESCAN(ZEL_EACH_FUNCTION(__VA_ARGS__))
#define ZEL_OVERLOAD(name, ...) ZEL_SLOT(::Zel::Member{#name, ::Zel::overload<__VA_ARGS__>(&S::name)})

#define ZEL_EACH_FUNCTION(name, ...)       \
  ZEL_SLOT(::Zel::Member{#name, &S::name}) \
  __VA_OPT__(ZEL_NEXT_FUNCTION ZEL_PARENTHESES(__VA_ARGS__))
#define ZEL_NEXT_FUNCTION() ZEL_EACH_FUNCTION
#define ZEL_PARENTHESES ()
#define ZEL_RESCAN(...) ZEL_RESCAN16(ZEL_RESCAN16(__VA_ARGS__))
#define ZEL_RESCAN16(...) ZEL_RESCAN4(ZEL_RESCAN4(ZEL_RESCAN4(ZEL_RESCAN4(__VA_ARGS__))))
#define ZEL_RESCAN4(...) ZEL_RESCAN1(ZEL_RESCAN1(ZEL_RESCAN1(ZEL_RESCAN1(__VA_ARGS__))))
#define ZEL_RESCAN1(...) __VA_ARGS__
