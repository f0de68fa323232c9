// Access by name, for a host that links only this library and loads the modules at run time:
//
//   const Zel::Any dir = Zel::construct("Hardware::VornTunnel::OutAcAppConfigDir", {"dir"});
//   dir.set("appConfig", {3}).set("reqCount", {keyText, 1});
//
//   const Zel::Any direction = Zel::construct("Hardware::VornTunnel::PwxAcDirection", {text});
//   direction.get("direction").as<Pilko::String>();   // "pwxEgress"
//
// A wrong name, a wrong type or number of arguments, or a write to what is read-only throws before anything
// changes.
#pragma once

#include <any>
#include <variant>
#include <vector>

#include "base/pilko/Node.h"
#include "base/zel/Text.h"

namespace Zel {

class EnumInfo;

// What has a text form travels as text, so that a host need not know its type. A class whose text cannot
// be read back declares `zelTravelsAsObject`: it travels as itself, with its type's name, so that a module
// that lists it answers its functions by name.
template <class T>
concept Textual =
    std::is_enum_v<T> || ValueType<T> || IntegerType<T> ||
    (std::is_constructible_v<T, std::string_view> && requires(std::ostream& out, T value) { out << value; } &&
 !requires { T::zelTravelsAsObject; });

using Pilko::isPtr;

// An argument or a result: nothing, a flag, a number, a text, a node, a value or an enumerator of a model
// type (its text, with its type's name), or a C++ object that has no text form.
class Any {
 public:
  using List = std::vector<Any>;

  Any();
  Any(const Any&);
  Any& operator=(const Any&);
  ~Any();

  template <class T>
  [[gnu::cold]] Any(const T& value) : Any() {
    if constexpr (std::is_same_v<T, bool>) {
      flagIs(value);
    } else if constexpr (std::is_integral_v<T>) {
      integerIs(value);
    } else if constexpr (IntegerType<T>) {
      integerIs(value.value());
    } else if constexpr (std::is_floating_point_v<T>) {
      realIs(value);
    } else if constexpr (isPtr<T>) {
      nodeIs(value.node());
    } else if constexpr (std::is_null_pointer_v<T>) {
      return;
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
      textIs(value);
    } else if constexpr (NamedEnum<T>) {
      valueIs(typeName<T>(), toText(value));
    } else if constexpr (ValueType<T>) {
      valueIs(typeName<typename T::ZelSelf>(), toText(value));
    } else if constexpr (Textual<T>) {
      textIs(toText(value));
    } else {
      objectIs(typeName<T>(), value);
    }
  }

  template <class T>
  [[gnu::cold, gnu::noinline]] T as() const {
    if constexpr (std::is_same_v<T, bool>) {
      return flag();
    } else if constexpr (std::is_integral_v<T>) {
      return static_cast<T>(integer(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(real());
    } else if constexpr (isPtr<T>) {
      using Target = std::remove_pointer_t<decltype(T().get())>;
      if (isNull()) return nullptr;
      if (auto* target = dynamic_cast<Target*>(&node(!std::is_const_v<Target>))) return target;
      mismatch(typeName<std::remove_const_t<Target>>());
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
      return text();
    } else if constexpr (Textual<T>) {
      return fromText<T>(std::is_enum_v<T> || IntegerType<T> ? textOrNumber() : text());
    } else {
      if (const T* value = std::any_cast<T>(object())) return *value;
      mismatch(typeName<T>());
    }
  }

  bool isNull() const;

  // On a node, or on a value, whose fields and functions only read. `key` is empty for a single attribute;
  // `arguments` are those of the attribute's setter.
  Any get(std::string_view attribute, const List& key = {}) const;
  Any set(std::string_view attribute, const List& arguments) const;
  Any del(std::string_view attribute, const List& key = {}) const;
  U32 count(std::string_view collection) const;
  // Any function or accessor, such as "handleInitialized" or "reqCountInc".
  Any call(std::string_view function, const List& arguments = {}) const;

 private:
  struct Held {
    Ptr<Pilko::Node> node;
    bool readOnly;
  };
  struct Valued {
    std::string_view type;
    String text;
  };
  struct Object {
    std::string_view type;
    std::any value;
  };

  void flagIs(bool value);
  void integerIs(__int128_t value);
  void realIs(double value);
  void textIs(std::string_view value);
  void nodeIs(Pilko::Node* value);
  void nodeIs(const Pilko::Node* value);
  void valueIs(std::string_view type, String text);
  void objectIs(std::string_view type, std::any value);

  bool flag() const;
  __int128_t integer(S64 min, U64 max) const;
  double real() const;
  const String& text() const;
  String textOrNumber() const;
  Pilko::Node& node(bool toWrite) const;
  const std::any* object() const;

  template <class T>
  const T& expect(std::string_view what) const;
  [[noreturn]] void mismatch(std::string_view expected) const;
  Any invoke(std::string_view attribute, std::string_view suffix, const List& arguments) const;

  std::variant<std::monostate, bool, __int128_t, double, String, Held, Valued, Object> value_;
};

// A model type, as its module registered it.
struct TypeRecord {
  // `subject` is what `locate` finds in the node: an attribute's storage, or the node itself.
  struct Operation {
    String name;
    size_t arity;
    bool mutates;
    void* (*locate)(Pilko::Node&);
    Any (*run)(void* subject, Pilko::Node&, const Any* arguments);
  };
  // Of a value type or an enumeration: it reads `self`, one of its values.
  struct Function {
    String name;
    size_t arity;
    Any (*run)(const Any& self, const Any* arguments);
  };
  struct Member {
    std::string_view name;
    U16 id;
  };

  std::string_view module;
  const Pilko::TypeData* data;
  std::vector<Member> members;        // in declaration order, those of its bases first
  std::vector<Operation> operations;  // likewise
  std::vector<Function> functions;
  const EnumInfo* enumeration = nullptr;
  size_t constructorArity = 0;
  Any (*construct)(const Any* arguments) = nullptr;
  Any (*initial)() = nullptr;  // a value's default, which construct makes without arguments
};

void registerType(TypeRecord record);

// Types go by their full names.
const TypeRecord& findType(std::string_view name);
Any construct(std::string_view type, const Any::List& arguments = {});
std::vector<const TypeRecord*> registeredTypes();

}  // namespace Zel
