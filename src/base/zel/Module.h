// Registers model types when their library is loaded. In one source file, at namespace scope:
//
//   ZEL_MODULE(PwxTypes, PwxDirectionType, PwxAcDirection, PwxAcConfigColl)
//
// Node types, value types, enumerations, integer types and values that travel as objects go side by side;
// each one's index is its place in the list, which an index that ZEL_TYPE states must match. This is the only
// place where the types' slots are walked and their operations by name are compiled.
#pragma once

#include "base/zel/Enum.h"
#include "base/zel/Owned.h"
#include "base/zel/Reflection.h"
#include "base/zel/Value.h"

namespace Zel {

// Calls a function with arguments converted from Any. All are converted before the call, so a bad one changes
// nothing.
template <class... P, class Function>
[[gnu::always_inline]] inline Any applyTo(const Any* arguments, const Function& function) {
  // Decaying each parameter type lets a `const String&` parameter be read as a `String` temporary.
  // The temporaries last until the whole call expression ends, so references into them stay valid
  // while the function runs and while its result is turned into an Any.
  return [&]<size_t... i>(std::index_sequence<i...>) -> Any {
    // An Any cannot be built from void, so a function without a result is called as a statement
    // and answers with an empty Any.
    if constexpr (std::is_void_v<decltype(function(arguments[i].as<std::decay_t<P>>()...))>) {
      function(arguments[i].as<std::decay_t<P>>()...);
      return {};
    } else {
      return function(arguments[i].as<std::decay_t<P>>()...);
    }
  }(std::index_sequence_for<P...>{});
}

// Adds the operations of one member to a record. They depend on the member's type alone, so equal members
// share them.
class Describer {
 public:
  Describer(TypeRecord& record, const char* name, U16 id, void* (*locate)(Pilko::Node&));

  // The function goes along twice: as a template argument, so that the call is fixed at compile
  // time and needs no stored pointer, and as a value, so that methodLike() can deduce its
  // signature.
  template <auto function, class T>
  void method() {
    methodLike<function, T>(function);
  }

  // The fallback for a plain field, such as ZEL_INPUT declares. The overloads below are more
  // specialized, so they win for the library's storage types. The pointer is used for its type
  // alone and is null.
  template <class T>
  void storage(T*) {
    add<false, T>("", [](const T& input, auto&) -> const T& { return input; });
  }

  // A write is given the node as well as the storage, as in the compiled mutators. By name, the
  // amount for Inc and Dec is converted to T, where the macro's accessor takes a U64.
  template <class T, Mode mode>
  void storage(Attribute<T, mode>*) {
    using S = Attribute<T, mode>;
    add<false, S>("", [](S& s, auto&) -> const T& { return s.get(); });
    add<true, S, T>("Is", [](S& s, auto& node, const T& value) { s.is(node, value); });
    if constexpr (isCounter<T>) {
      add<true, S, T>("Inc", [](S& s, auto& node, T amount) { return s.inc(node, amount); });
      add<true, S, T>("Dec", [](S& s, auto& node, T amount) { return s.dec(node, amount); });
    }
  }

  // Here the value type decides about Inc and Dec: a Map<String, U32> gets them, a Map<U32,
  // String> does not.
  template <class K, class V, Mode mode>
  void storage(Map<K, V, mode>*) {
    using S = Map<K, V, mode>;
    readersAndRemovers<S, K>();
    add<true, S, K, V>("Is", [](S& s, auto& node, const K& key, const V& value) { s.is(node, key, value); });
    if constexpr (isCounter<V>) {
      add<true, S, K, V>("Inc",
                         [](S& s, auto& node, const K& key, V amount) { return s.inc(node, key, amount); });
      add<true, S, K, V>("Dec",
                         [](S& s, auto& node, const K& key, V amount) { return s.dec(node, key, amount); });
    }
  }

  // No "Is" is added here, because the key comes from a getter of the value. ZEL_KEYED_MAP lists
  // its nameIs() in a slot of its own, which arrives through method().
  template <class K, class V, Mode mode, class KeyOf>
  void storage(KeyedMap<K, V, mode, KeyOf>*) {
    readersAndRemovers<KeyedMap<K, V, mode, KeyOf>, K>();
  }

  template <class K, Mode mode>
  void storage(Set<K, mode>*) {
    using S = Set<K, mode>;
    readersAndRemovers<S, K>();
    add<true, S, K>("Is", [](S& s, auto& node, const K& key) { s.add(node, key); });
  }

  // Positions serve as U32 keys for the readers. There is no "Del", as elements leave through
  // "Deq" or "DelAll".
  template <class T, Mode mode>
  void storage(Queue<T, mode>*) {
    using S = Queue<T, mode>;
    readers<S, U32>();
    add<false, S>("Front", [](S& s, auto&) { return s.front(); });
    add<false, S>("Back", [](S& s, auto&) { return s.back(); });
    add<true, S, T>("Enq", [](S& s, auto& node, const T& element) { s.enq(node, element); });
    add<true, S>("DelAll", [](S& s, auto& node) { s.delAll(node); });
    add<true, S>("Deq", [](S& s, auto& node) { return s.deq(node); });
  }

  // The size is part of the type, so "Count" answers n without touching the storage, and there is
  // nothing to remove.
  template <class T, U32 n, Mode mode>
  void storage(Array<T, n, mode>*) {
    using S = Array<T, n, mode>;
    add<false, S, U32>("", [](S& s, auto&, U32 index) { return s.get(index); });
    add<false, S>("Count", [](S&, auto&) { return n; });
    add<true, S, U32, T>("Is", [](S& s, auto& node, U32 index, const T& value) { s.is(node, index, value); });
  }

  // In a sealed mode the held node is handed out as Ptr<const T>, by "Del" and "Is" as well as by
  // the reader, so constness is not lost on the way through an Any.
  template <class T, Mode mode>
  void storage(Owned<T, mode>*) {
    using S = Owned<T, mode>;
    using Held = Ptr<std::conditional_t<mode.sealed, const T, T>>;
    add<false, S>("", [](S& s, auto&) -> Held { return s.get(); });
    add<true, S>("Del", [](S& s, auto& node) -> Held { return s.del(node); });
    instantiator<S>(typename T::ZelCreator{}, [](S& s, auto& node, const auto&... a) -> Held {
      return Instantiate<T>::one(s, node, a...);
    });
  }

  // The readers and removers are spelled out instead of shared, since each one that yields a node
  // must convert it to Held. "Is" takes the constructor's whole argument list, whose first
  // argument is the key: a constructor of (String, U32) gives an "Is" with two arguments.
  template <class K, class T, Mode mode>
  void storage(OwnedMap<K, T, mode>*) {
    using S = OwnedMap<K, T, mode>;
    using Held = Ptr<std::conditional_t<mode.sealed, const T, T>>;
    add<false, S, K>("", [](S& s, auto&, const K& key) -> Held { return s.get(key); });
    add<false, S, K>("Has", [](S& s, auto&, const K& key) { return s.has(key); });
    add<false, S>("Count", [](S& s, auto&) { return s.size(); });
    add<true, S, K>("Del", [](S& s, auto& node, const K& key) -> Held { return s.del(node, key); });
    add<true, S>("DelAll", [](S& s, auto& node) { s.delAll(node); });
    instantiator<S>(typename T::ZelCreator{}, [](S& s, auto& node, const auto&... a) -> Held {
      return Instantiate<T>::keyed(s, node, a...);
    });
  }

  // Only reading goes through the storage. The macro lists nameIs, nameDel and nameDelAll as
  // functions of the reactor class, and nameIs needs the reactor itself to make a nested one.
  template <class K, class Nested>
  void storage(ReactorMap<K, Nested>*) {
    readers<ReactorMap<K, Nested>, K>();
  }

 private:
  using Run = decltype(TypeRecord::Operation::run);

  // A non-const member function counts as mutating, whatever its body does. The subject is the
  // node itself, and the explicit result type R keeps a returned reference a reference until
  // applyTo() converts it.
  template <auto function, class T, class Class, class R, class... P>
  void methodLike(R (Class::*)(P...)) {
    add<true, Pilko::Node, P...>("", [](auto& node, auto&, auto&&... a) -> R {
      return (static_cast<T&>(node).*function)(std::forward<decltype(a)>(a)...);
    });
  }
  // Constness alone marks the operation as non-mutating, so dropping `const` from a listed
  // function changes how it is recorded.
  template <auto function, class T, class Class, class R, class... P>
  void methodLike(R (Class::*)(P...) const) {
    add<false, Pilko::Node, P...>("", [](auto& node, auto&, auto&&... a) -> R {
      return (static_cast<T&>(node).*function)(std::forward<decltype(a)>(a)...);
    });
  }
  // A static function ignores both subject and node, and is recorded as non-mutating.
  template <auto function, class T, class R, class... P>
  void methodLike(R (*)(P...)) {
    add<false, Pilko::Node, P...>(
        "", [](auto&, auto&, auto&&... a) { return function(std::forward<decltype(a)>(a)...); });
  }

  // Enumerations and class types are not integral, so they get no Inc or Dec; bool is, and has to
  // be excluded by name.
  template <class T>
  static constexpr bool isCounter = std::is_integral_v<T> && !std::is_same_v<T, bool>;

  // The one signature behind which all operations are stored. `subject` must be the address of a
  // Subject, since the cast from void* checks nothing; the describer's `locate` has to agree with
  // it. Function is a lambda without captures, so a fresh one can be made here from its type and a
  // plain function pointer is enough for the record.
  template <class Function, class Subject, class... P>
  [[gnu::cold]] static Any run(void* subject, Pilko::Node& node, const Any* arguments) {
    return applyTo<P...>(arguments, [&](auto&&... a) -> decltype(auto) {
      return Function{}(*static_cast<Subject*>(subject), node, std::forward<decltype(a)>(a)...);
    });
  }

  // The lambda's value is dropped and its type kept. The arity is the number of types in P, so
  // add<true, S, K, V> records two arguments; P must match what the lambda takes after the subject
  // and the node.
  template <bool mutates, class Subject, class... P, class Function>
  void add(const char* suffix, Function) {
    add(suffix, sizeof...(P), mutates, run<Function, Subject, P...>);
  }

  void add(const char* suffix, size_t arity, bool mutates, Run run);

  template <class S, class K>
  void readers() {
    add<false, S, K>("", [](S& s, auto&, const K& key) { return s.get(key); });
    add<false, S, K>("Has", [](S& s, auto&, const K& key) { return s.has(key); });
    add<false, S>("Count", [](S& s, auto&) { return s.size(); });
  }

  // For storages whose del() can return its result as it is. OwnedMap does not use this, because
  // its results need the sealed conversion first.
  template <class S, class K>
  void readersAndRemovers() {
    readers<S, K>();
    add<true, S, K>("Del", [](S& s, auto& node, const K& key) { return s.del(node, key); });
    add<true, S>("DelAll", [](S& s, auto& node) { s.delAll(node); });
  }

  // The creator is an empty-handed argument: it is passed so that P, the constructor's parameter
  // types, can be deduced from it.
  template <class S, class T, class... P, class Function>
  void instantiator(Creator<T, void(P...)>, Function function) {
    add<true, S, P...>("Is", function);
  }

  // Held by reference, so a describer must not outlive the record. describeSlot() makes one as a
  // temporary for each member.
  TypeRecord& record_;
  const char* name_;
  void* (*locate_)(Pilko::Node&);
};

// The `locate` of functions. It yields a Pilko::Node*, the very type that run() casts back to; the
// step down to T happens afterwards, in methodLike().
inline void* wholeNode(Pilko::Node& node) { return &node; }

// Chosen for slot numbers that T does not declare, because an ellipsis loses to any other viable
// overload. It lets describeMembers() try every number.
inline void describeSlot(TypeRecord&, const void*, ...) {}

template <class T, int n>
  requires HasSlot<T, n>
void describeSlot(TypeRecord& record, const T*, Slot<n>) {
  // Static, so that the lambda below can use it without a capture and `locate` stays convertible
  // to a function pointer.
  static constexpr auto member = T::zelMember(Slot<n>{});
  if constexpr (std::is_member_object_pointer_v<decltype(member.pointer)>) {
    constexpr auto locate = [](Pilko::Node& node) -> void* {
      return &(static_cast<T&>(node).*member.pointer);
    };
    using Storage = std::remove_reference_t<decltype(std::declval<T&>().*member.pointer)>;
    // The null pointer picks the storage() overload and is never followed. The storage's address
    // is found at each call, from the node at hand.
    Describer(record, member.name, member.id, locate).storage(static_cast<Storage*>(nullptr));
  } else {
    Describer(record, member.name, member.id, wholeNode).method<member.pointer, T>();
  }
}

// Slots may have gaps, where a class is declared inside another.
template <class T>
[[gnu::cold]] void describeMembers(TypeRecord& record) {
  // Bases come first, so inherited members precede the class's own in the record. A void BaseOf
  // ends the recursion.
  if constexpr (!std::is_void_v<BaseOf<T>>) describeMembers<BaseOf<T>>(record);
  [&]<int... n>(std::integer_sequence<int, n...>) {
    (describeSlot(record, static_cast<const T*>(nullptr), Slot<n>{}), ...);
  }(std::make_integer_sequence<int, maxSlots>{});
}

// What every machine answers to.
void describeReactor(TypeRecord& record);

// As in instantiator(), the creator argument gives the parameter types. applyTo() converts them
// all before the creator runs, so a bad argument makes no node.
template <class T, class... P>
void describeConstructor(TypeRecord& record, Creator<T, void(P...)>) {
  record.constructorArity = sizeof...(P);
  record.construct = [](const Any* arguments) { return applyTo<P...>(arguments, Creator<T, void(P...)>{}); };
}

// A function of a value type: `function(value, arguments...)`. The value is read from `self`'s text.
template <class T, class Function, class... P>
[[gnu::cold]] Any runOnValue(const Any& self, const Any* arguments) {
  // A local copy that outlives the inner call, so a function may return a reference to one of its
  // fields: the Any is built from it before the copy goes.
  const T value = self.as<T>();
  return [&]<size_t... i>(std::index_sequence<i...>) -> Any {
    return Function{}(value, arguments[i].as<std::decay_t<P>>()...);
  }(std::index_sequence_for<P...>{});
}

// The arity leaves out the value itself: "isEq" has one argument, "stringValue" none.
template <class T, class... P, class Function>
void addFunction(TypeRecord& record, const char* name, Function) {
  record.functions.push_back({name, sizeof...(P), runOnValue<T, Function, P...>});
}

// A pointer to a non-const member function also matches this form, with F as a function type, and
// the assertion turns it away. Const functions go to the more specialized overload below.
template <auto field, class T, class Class, class F>
void describeValueMember(TypeRecord& record, const char* name, F Class::*) {
  static_assert(!std::is_function_v<F>, "a value type lists only const and static functions");
  addFunction<T>(record, name, [](const T& value) -> const F& { return value.*field; });
}
template <auto function, class T, class Class, class R, class... P>
void describeValueMember(TypeRecord& record, const char* name, R (Class::*)(P...) const) {
  addFunction<T, P...>(record, name,
                       [](const T& value, const auto&... a) -> R { return (value.*function)(a...); });
}
template <auto function, class T, class R, class... P>
void describeValueMember(TypeRecord& record, const char* name, R (*)(P...)) {
  addFunction<T, P...>(record, name, [](const T&, const auto&... a) -> R { return function(a...); });
}

// Fields, and the functions that the class lists, have ids from 2 upwards in declaration order, those of its
// bases first.
template <class T, class Self = T, int n = 0>
void describeValueMembers(TypeRecord& record) {
  // Self climbs to the base while T stays the full type, since the value is always read as a T.
  // The test for n == 0 visits the bases once, before the first slot.
  if constexpr (n == 0 && !std::is_void_v<BaseOf<Self>>) describeValueMembers<T, BaseOf<Self>>(record);
  if constexpr (HasSlot<Self, n>) {
    static constexpr auto member = Self::zelMember(Slot<n>{});
    // The id follows from what is already listed: with two members from the base, at 2 and 3, the
    // class's first gets 4. Reordering or inserting members therefore shifts the ids after them.
    record.members.push_back({member.name, U16(record.members.size() + 2)});
    describeValueMember<member.pointer, T>(record, member.name, member.pointer);
    // The walk ends at the first number without a slot, so unlike a node's slots these must run
    // from 0 without gaps.
    describeValueMembers<T, Self, n + 1>(record);
  }
}

// A value reached by name is read-only: what it answers, it reads.
template <class T>
void describeValue(TypeRecord& record) {
  // A class that leaves out the macro inherits its base's ZelSelf, and would otherwise be
  // described as if it were the base.
  static_assert(std::is_same_v<typename T::ZelSelf, T>, "a module's value types begin with ZEL_VALUE");
  addFunction<T, T>(record, "isEq", [](const T& value, const T& other) { return value.isEq(other); });
  addFunction<T, U64>(record, "hash", [](const T& value, U64 seed) { return U64(value.hash(seed)); });
  if constexpr (std::three_way_comparable<T>) {
    addFunction<T, T>(record, "operator<=>", [](const T& value, const T& other) {
      // The comparison's category type is reduced to a plain -1, 0 or 1 that an Any can carry. An
      // unordered result, which a partial ordering allows, also comes out as 0.
      const auto order = value <=> other;
      return order < 0 ? -1 : order > 0 ? 1 : 0;
    });
  }
  addFunction<T>(record, "stringValue", [](const T& value) { return value.stringValue(); });
  describeValueMembers<T>(record);
}

// A value without a text form: it is made only as its default, and answers isEq and hash.
template <class T>
void describeObject(TypeRecord& record) {
  record.initial = [] { return Any(T{}); };
  addFunction<T, T>(record, "isEq", [](const T& value, const T& other) { return value.isEq(other); });
  addFunction<T, U64>(record, "hash", [](const T& value, U64 seed) { return U64(value.hash(seed)); });
}

template <class E>
void describeEnum(TypeRecord& record) {
  // The address is kept in the record, so zelEnumInfo() has to return a reference to something
  // lasting.
  record.enumeration = &zelEnumInfo(E{});
  addFunction<E>(record, "stringValue", [](E value) { return stringValue(value); });
  // The value it is called on is ignored. The output parameter, which starts as E{}, becomes the
  // result.
  addFunction<E, String>(record, "sequenceToValue", [](E, const String& text) {
    E value{};
    sequenceToValue(text, value);
    return value;
  });
}

template <class T>
void describeNode(TypeRecord& record) {
  static_assert(std::is_same_v<typename T::ZelSelf, T>, "a module's node types begin with ZEL_TYPE");
  if constexpr (std::is_base_of_v<Reactor, T>) describeReactor(record);
  describeMembers<T>(record);
  // A class without a creator of its own inherits its base's, whose Type is the base. Comparing it
  // with T keeps such a class from being constructed by name as its base; an abstract class gets
  // no constructor either.
  if constexpr (requires {
                  requires std::is_same_v<typename T::ZelCreator::Type, T> && !std::is_abstract_v<T>;
                }) {
    describeConstructor(record, typename T::ZelCreator{});
  }
}

template <class T, int index>
[[gnu::cold]] void describeType(const char* module) {
  // A negative declared index means that the type states none, and then any place in the list will
  // do.
  static_assert(declaredIndex<T>() < 0 || declaredIndex<T>() == index,
                "a type's index is its place in its module");
  typeDataOf<T>.index = index;
  TypeRecord record{module, &typeDataOf<T>};
  if constexpr (NamedEnum<T> || ValueType<T> || IntegerType<T>) {
    // Made from its text (an enumeration's or an integer's also from its number), or as its default.
    record.constructorArity = 1;
    record.construct = [](const Any* arguments) { return Any(arguments[0].as<T>()); };
    record.initial = [] { return Any(T{}); };
    if constexpr (NamedEnum<T>) describeEnum<T>(record);
    if constexpr (ValueType<T>) describeValue<T>(record);
  } else if constexpr (requires { T::zelTravelsAsObject; }) {
    describeObject<T>(record);
  } else {
    // Whatever matched no earlier kind is taken for a node type, so a listed type of no supported
    // kind fails to compile here.
    describeNode<T>(record);
  }
  // Comes last, since the record is moved away and must be complete by then.
  registerType(std::move(record));
}

template <class... T>
struct Module {
  explicit Module(const char* name) {
    // The fold over the comma runs from left to right, so types are registered in list order. In
    // the example at the top, PwxDirectionType gets index 0 and PwxAcConfigColl index 2; inserting
    // a type in the middle renumbers those behind it.
    [&]<int... index>(std::integer_sequence<int, index...>) {
      (describeType<T, index>(name), ...);
    }(std::make_integer_sequence<int, sizeof...(T)>{});
  }
};

}  // namespace Zel

// The static object's constructor does the registering, during the initialization of the library
// that holds it. `name` becomes both part of the variable's name and the module's name, a literal
// that lasts as long as the records that point to it.
#define ZEL_MODULE(name, ...) static const ::Zel::Module<__VA_ARGS__> zelModule##name(#name);
