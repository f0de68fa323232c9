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

// The index that a node type states, which its module's list must keep.
template <class T>
constexpr int declaredIndex() {
  if constexpr (requires { T::zelTypeOptions; }) return T::zelTypeOptions.index;
  return -1;
}

template <class T>
inline constinit Pilko::TypeData typeDataOf{typeName<T>(), declaredIndex<T>()};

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
