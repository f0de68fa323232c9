// The members of a node class, one declaration each; docs/runtime.md is the guide. Every macro declares the
// private storage `name_`, its public accessors, and its place in the type's record. Zel::Options may follow
// last.
//
// Mutators are templates so that a header's reader compiles only those that it calls.
#pragma once

#include "base/zel/Owned.h"

namespace Zel {

// Reads a keyed map's key with the value's getter. It is named by the getter alone, so that the maps of one
// key and value in different classes are one instance of the map's code.
template <auto getter>
struct KeyGetter {
  template <class V>
  const auto& operator()(const V& value) const {
    return (value.*getter)();
  }
};

// The key reader of a map of `V`, given `Field`, which names the getter of any type: none for a map of nodes,
// whose node class may not be complete where the map is declared.
template <class V, class Field>
struct KeyReader {
  using Type = KeyGetter<Field::template of<V>>;
};
template <class T, class Field>
struct KeyReader<Ptr<T>, Field> {
  using Type = void;
};

}  // namespace Zel

#define ZEL_MODE(...) (::Zel::Options{__VA_ARGS__}.mode())
#define ZEL_LISTED(name, ...) ZEL_SLOT(::Zel::Member{#name, &S::name##_, ::Zel::Options{__VA_ARGS__}.id})

// A mutator that passes its arguments to `operation` of the storage.
#define ZEL_MUTATOR(Result, function, parameters, name, operation, ...)                \
  template <class S = ZelSelf>                                                         \
  Result function parameters {                                                         \
    return static_cast<S*>(this)->name##_.operation(*this __VA_OPT__(, ) __VA_ARGS__); \
  }

// What the constructor sets, as `name_`, and callers only read: name().
#define ZEL_INPUT(name, T, ...)             \
 private:                                   \
  T name##_{};                              \
                                            \
 public:                                    \
  const T& name() const { return name##_; } \
  ZEL_LISTED(name, __VA_ARGS__)

// name(), nameIs(value), nameInc(n), nameDec(n), and nameAttr() to watch.
#define ZEL_ATTR(name, T, initial, ...)                                                        \
 private:                                                                                      \
  ::Zel::Attribute<T, ZEL_MODE(__VA_ARGS__)> name##_ = decltype(name##_)::startingAs(initial); \
                                                                                               \
 public:                                                                                       \
  const T& name() const { return name##_.get(); }                                              \
  const auto& name##Attr() const { return name##_; }                                           \
  ZEL_MUTATOR(void, name##Is, (T zelValue), name, is, std::move(zelValue))                     \
  ZEL_MUTATOR(T, name##Inc, (U64 zelAmount = 1), name, inc, zelAmount)                         \
  ZEL_MUTATOR(T, name##Dec, (U64 zelAmount = 1), name, dec, zelAmount)                         \
  ZEL_LISTED(name, __VA_ARGS__)

// name() to walk or watch, name(key), nameHas(key).
#define ZEL_READERS(name, K, V)                              \
  const auto& name() const { return name##_; }               \
  template <class S = ZelSelf>                               \
  V name(const K& zelKey) const {                            \
    return static_cast<const S*>(this)->name##_.get(zelKey); \
  }                                                          \
  template <class S = ZelSelf>                               \
  bool name##Has(const K& zelKey) const {                    \
    return static_cast<const S*>(this)->name##_.has(zelKey); \
  }

// nameReserve(entries): an empty map with no table takes one for as many entries, where it would grow
// through every size on the way. It changes and publishes nothing.
#define ZEL_RESERVER(name)                              \
  template <class S = ZelSelf>                          \
  void name##Reserve(U32 zelEntries) {                  \
    static_cast<S*>(this)->name##_.reserve(zelEntries); \
  }

// nameDel(key), which returns what was removed, nameDelAll(), and nameReserve(entries).
#define ZEL_REMOVERS(name, K, V)                                  \
  ZEL_MUTATOR(V, name##Del, (const K& zelKey), name, del, zelKey) \
  ZEL_MUTATOR(void, name##DelAll, (), name, delAll)               \
  ZEL_RESERVER(name)

// With nameIs(key, value), and for counters nameInc(key, n) and nameDec(key, n). An absent key reads as V{}.
#define ZEL_MAP(name, K, V, ...)                                                                \
 private:                                                                                       \
  ::Zel::Map<K, V, ZEL_MODE(__VA_ARGS__)> name##_;                                              \
                                                                                                \
 public:                                                                                        \
  ZEL_READERS(name, K, V)                                                                       \
  ZEL_REMOVERS(name, K, V)                                                                      \
  ZEL_MUTATOR(void, name##Is, (const K& zelKey, const V& zelValue), name, is, zelKey, zelValue) \
  ZEL_MUTATOR(V, name##Inc, (const K& zelKey, U64 zelAmount = 1), name, inc, zelKey, zelAmount) \
  ZEL_MUTATOR(V, name##Dec, (const K& zelKey, U64 zelAmount = 1), name, dec, zelKey, zelAmount) \
  ZEL_LISTED(name, __VA_ARGS__)

// With nameIs(value), which stores the value under its keyField().
#define ZEL_KEYED_MAP(name, K, V, keyField, ...)                                                       \
 private:                                                                                              \
  struct ZelKeyField_##name {                                                                          \
    template <class ZelValue>                                                                          \
    static constexpr const K& (ZelValue::*of)() const = &ZelValue::keyField;                           \
  };                                                                                                   \
  ::Zel::KeyedMap<K, V, ZEL_MODE(__VA_ARGS__), typename ::Zel::KeyReader<V, ZelKeyField_##name>::Type> \
      name##_;                                                                                         \
                                                                                                       \
 public:                                                                                               \
  ZEL_READERS(name, K, V)                                                                              \
  ZEL_REMOVERS(name, K, V)                                                                             \
  template <class Value = V>                                                                           \
  void name##Is(const std::type_identity_t<Value>& zelValue) {                                         \
    name##_.is(*this, ::Zel::keyHolder(zelValue, #name).keyField(), zelValue);                         \
  }                                                                                                    \
  ZEL_LISTED(name, __VA_ARGS__)                                                                        \
  ZEL_SLOT(::Zel::Member{#name "Is", &S::template name##Is<>})

// With nameIs(key). A walk yields the keys.
#define ZEL_SET(name, K, ...)                                       \
 private:                                                           \
  ::Zel::Set<K, ZEL_MODE(__VA_ARGS__)> name##_;                     \
                                                                    \
 public:                                                            \
  ZEL_READERS(name, K, bool)                                        \
  ZEL_REMOVERS(name, K, bool)                                       \
  ZEL_MUTATOR(void, name##Is, (const K& zelKey), name, add, zelKey) \
  ZEL_LISTED(name, __VA_ARGS__)

// Keyed by position, with nameEnq(value), nameDeq(), nameFront(), nameBack() and nameDelAll(). An empty
// queue yields the default value.
#define ZEL_QUEUE(name, T, ...)                                              \
 private:                                                                    \
  ::Zel::Queue<T, ZEL_MODE(__VA_ARGS__)> name##_;                            \
                                                                             \
 public:                                                                     \
  ZEL_READERS(name, U32, T)                                                  \
  T name##Front() const { return name##_.front(); }                          \
  T name##Back() const { return name##_.back(); }                            \
  ZEL_MUTATOR(void, name##Enq, (T zelValue), name, enq, std::move(zelValue)) \
  ZEL_MUTATOR(T, name##Deq, (), name, deq)                                   \
  ZEL_MUTATOR(void, name##DelAll, (), name, delAll)                          \
  ZEL_LISTED(name, __VA_ARGS__)

// name(), name(index), nameIs(index, value). An index beyond the size raises the range error.
#define ZEL_ARRAY(name, T, size, ...)                                                              \
 private:                                                                                          \
  ::Zel::Array<T, size, ZEL_MODE(__VA_ARGS__)> name##_;                                            \
                                                                                                   \
 public:                                                                                           \
  const auto& name() const { return name##_; }                                                     \
  const T& name(U32 zelIndex) const { return name##_.get(zelIndex); }                              \
  ZEL_MUTATOR(void, name##Is, (U32 zelIndex, T zelValue), name, is, zelIndex, std::move(zelValue)) \
  ZEL_LISTED(name, __VA_ARGS__)

// A node or machine that this one makes. nameIs(the arguments of T's constructor) keeps the held one if it
// was made from equal arguments and replaces it otherwise; nameDel() hands it back, switched off. Also
// name(), nameAttr().
#define ZEL_OWNED(name, T, ...)                                            \
 private:                                                                  \
  ::Zel::Owned<T, ZEL_MODE(__VA_ARGS__)> name##_;                          \
                                                                           \
 public:                                                                   \
  const Ptr<T>& name() const { return name##_.get(); }                     \
  const auto& name##Attr() const { return name##_; }                       \
  template <class Made = T>                                                \
  Ptr<T> name##Is(const auto&... zelArguments) {                           \
    return ::Zel::Instantiate<Made>::one(name##_, *this, zelArguments...); \
  }                                                                        \
  ZEL_MUTATOR(Ptr<T>, name##Del, (), name, del)                            \
  ZEL_LISTED(name, __VA_ARGS__)

// Nodes or machines that this one makes, keyed by their constructor's first argument. nameIs(key, the other
// arguments) returns the key's node, new if there was none; other arguments raise the re-instantiation error.
#define ZEL_OWNED_MAP(name, K, T, ...)                                               \
 private:                                                                            \
  ::Zel::OwnedMap<K, T, ZEL_MODE(__VA_ARGS__)> name##_;                              \
                                                                                     \
 public:                                                                             \
  ZEL_READERS(name, K, Ptr<T>)                                                       \
  ZEL_REMOVERS(name, K, Ptr<T>)                                                      \
  template <class Made = T>                                                          \
  Ptr<T> name##Is(const K& zelKey, const auto&... zelArguments) {                    \
    return ::Zel::Instantiate<Made>::keyed(name##_, *this, zelKey, zelArguments...); \
  }                                                                                  \
  ZEL_LISTED(name, __VA_ARGS__)

// Nested reactors. nameIs(notifier) makes or re-points the one of the notifier's keyField(); nameDel(key)
// returns what it watched. Reactor::follow(source, name_) calls the two as `source` changes.
#define ZEL_REACTOR_MAP(name, K, Nested, keyField, ...)                                  \
 private:                                                                                \
  ::Zel::ReactorMap<K, Nested> name##_;                                                  \
                                                                                         \
 public:                                                                                 \
  ZEL_READERS(name, K, Ptr<Nested>)                                                      \
  void name##Is(const Ptr<const Nested::Notifier>& zelNotifier) {                        \
    name##_.is(*this, ::Zel::keyHolder(zelNotifier, #name).keyField(), zelNotifier);     \
  }                                                                                      \
  Ptr<const Nested::Notifier> name##Del(const K& zelKey) { return name##_.del(zelKey); } \
  void name##DelAll() { name##_.delAll(); }                                              \
  ZEL_RESERVER(name)                                                                     \
  ZEL_LISTED(name, __VA_ARGS__)                                                          \
  ZEL_FUNCTIONS(name##Is, name##Del, name##DelAll)
