/*
 * Lets types be made, and their members read, set and called, by name at run time. A registry maps
 * type names to records, which Describer fills with members and operations. An Any holds a value
 * from which its record can be found. Its get, set, del, count and call all go through invoke,
 * which joins a name and a suffix, finds the operation of that name and argument count, and runs
 * it.
 */
#include "base/zel/Reflection.h"

#include <algorithm>
#include <map>

#include "base/zel/Clock.h"
#include "base/zel/Module.h"

namespace Zel {
namespace {

// A local static is built at the first call, whatever the order in which other static objects are
// initialised. The keys are views, so the names they refer to must outlive the entries.
std::map<std::string_view, TypeRecord>& registry() {
  static std::map<std::string_view, TypeRecord> types;
  return types;
}

// Exact from the least S64 to the greatest U64, which is why the sign chooses the conversion:
// std::to_string has no 128-bit overload.
String decimal(__int128_t number) {
  return number < 0 ? std::to_string(S64(number)) : std::to_string(U64(number));
}

// The last of that name, so that a class's own overrides its base's; counts whether the name exists at all.
template <class Operation>
const Operation* find(const std::vector<Operation>& operations, std::string_view name, size_t arity,
                      bool& named) {
  for (auto operation = operations.rbegin(); operation != operations.rend(); ++operation) {
    if (operation->name != name) continue;
    named = true;
    // A match by name alone does not end the search, so operations that differ only in their
    // number of arguments can share a name.
    if (operation->arity == arity) return &*operation;
  }
  return nullptr;
}

}  // namespace

ZEL_MODULE(Zel, Clock)

void describeReactor(TypeRecord& record) {
  Describer(record, "hasNotificationActive", 0, wholeNode).method<&Reactor::hasNotificationActive, Reactor>();
  Describer(record, "hasNotificationActiveIs", 0, wholeNode)
      .method<&Reactor::hasNotificationActiveIs, Reactor>();
  Describer(record, "zelDoZombieReactors", 0, wholeNode).method<&Reactor::zelDoZombieReactors, Reactor>();
}

// The name is put together just as invoke does it: a member "level" with the suffix "Is" is found
// as "levelIs".
void Describer::add(const char* suffix, size_t arity, bool mutates, Run run) {
  record_.operations.push_back({String(name_) + suffix, arity, mutates, locate_, run});
}

Describer::Describer(TypeRecord& record, const char* name, U16 id, void* (*locate)(Pilko::Node&))
    : record_(record), name_(name), locate_(locate) {
  record.members.push_back({name, id});
}

void registerType(TypeRecord record) {
  // Read before the record is moved from in the next statement.
  const std::string_view name = record.data->name;
  // For a name already present, emplace keeps the first record and returns false, which the
  // assertion then reports.
  const bool added = registry().emplace(name, std::move(record)).second;
  ZEL_SASSERT(added, name, " is in two modules");
}

const TypeRecord& findType(std::string_view name) {
  const auto found = registry().find(name);
  if (found == registry().end()) raise<ReflectionError>("no loaded module has a type ", name);
  return found->second;
}

std::vector<const TypeRecord*> registeredTypes() {
  std::vector<const TypeRecord*> types;
  // A std::map never moves its elements, so these pointers stay good when more types are
  // registered. They come in order of name.
  for (const auto& entry : registry()) types.push_back(&entry.second);
  return types;
}

Any construct(std::string_view type, const Any::List& arguments) {
  const TypeRecord& record = findType(type);
  // This comes first, so a type with an initial value can be made from no arguments even if it has
  // no construct function.
  if (arguments.empty() && record.initial) return record.initial();
  if (!record.construct) raise<ReflectionError>(type, " cannot be constructed by name");
  // construct gets a bare pointer without a length, so the count has to be checked before the
  // call.
  if (arguments.size() != record.constructorArity) {
    raise<NewEntityArgumentsError>(type, " takes ", record.constructorArity, " arguments, not ",
                                   arguments.size());
  }
  return record.construct(arguments.data());
}

Any::Any() = default;
Any::Any(const Any&) = default;
Any& Any::operator=(const Any&) = default;
Any::~Any() = default;

void Any::flagIs(bool value) { value_.emplace<bool>(value); }
void Any::integerIs(__int128_t value) { value_.emplace<__int128_t>(value); }
void Any::realIs(double value) { value_.emplace<double>(value); }
void Any::textIs(std::string_view value) { value_.emplace<String>(value); }
void Any::objectIs(std::string_view type, std::any value) {
  value_.emplace<Object>(Object{type, std::move(value)});
}

void Any::nodeIs(Pilko::Node* value) {
  // Null stores nothing: a fresh Any stays empty and isNull() holds, while one already in use
  // keeps its former value.
  if (value) value_.emplace<Held>(Held{value, false});
}

void Any::nodeIs(const Pilko::Node* value) {
  // The const is cast away for storage and lives on as the read-only mark, which node(true)
  // checks.
  if (value) value_.emplace<Held>(Held{const_cast<Pilko::Node*>(value), true});
}

void Any::valueIs(std::string_view type, String text) {
  value_.emplace<Valued>(Valued{type, std::move(text)});
}

void Any::mismatch(std::string_view expected) const {
  // Indexed by the variant's alternative, so the order must follow that of value_'s types. The
  // blanks are not reached, because a Held or a Valued gives the name of its own type.
  constexpr std::string_view kinds[] = {"nothing", "a flag", "an integer", "a real number",
                                        "a text",  "",       "",           "an object"};
  const Held* held = std::get_if<Held>(&value_);
  const Valued* valued = std::get_if<Valued>(&value_);
  raise<ReflectionError>("expected ", expected, ", not ",
                         held     ? held->node->typeData().name
                         : valued ? valued->type
                                  : kinds[value_.index()]);
}

template <class T>
const T& Any::expect(std::string_view what) const {
  if (!std::holds_alternative<T>(value_)) mismatch(what);
  return std::get<T>(value_);
}

bool Any::isNull() const { return std::holds_alternative<std::monostate>(value_); }
bool Any::flag() const { return expect<bool>("a flag"); }
const String& Any::text() const {
  // A Valued passes for a text too, by its text form. The reference returned points into this Any
  // and lasts only until its value is replaced.
  const Valued* valued = std::get_if<Valued>(&value_);
  return valued ? valued->text : expect<String>("a text");
}
const std::any* Any::object() const {
  const Object* object = std::get_if<Object>(&value_);
  return object ? &object->value : nullptr;
}

__int128_t Any::integer(S64 min, U64 max) const {
  const __int128_t number = expect<__int128_t>("an integer");
  // Both bounds widen to __int128_t, so signed and unsigned limits compare without wrapping: for 0
  // to 255, both -1 and 256 raise the error.
  if (number < min || number > max) raise<RangeError>(decimal(number), " is not from ", min, " to ", max);
  return number;
}

double Any::real() const {
  // An integer is accepted as a real number, but beyond 2 to the 53rd it may be rounded.
  const auto* number = std::get_if<__int128_t>(&value_);
  return number ? double(*number) : expect<double>("a number");
}

String Any::textOrNumber() const {
  const auto* number = std::get_if<__int128_t>(&value_);
  if (number) return decimal(*number);
  const Valued* valued = std::get_if<Valued>(&value_);
  return valued ? valued->text : expect<String>("a text or an integer");
}

Pilko::Node& Any::node(bool toWrite) const {
  const Held& held = expect<Held>("a node");
  if (toWrite && held.readOnly) raise<ReflectionError>("this ", held.node->typeData().name, " is read-only");
  return *held.node;
}

Any Any::get(std::string_view attribute, const List& key) const { return invoke(attribute, "", key); }
Any Any::set(std::string_view attribute, const List& arguments) const {
  return invoke(attribute, "Is", arguments);
}
Any Any::del(std::string_view attribute, const List& key) const { return invoke(attribute, "Del", key); }
// The collection's name gets the suffix, so count("child") runs "childCount" without arguments.
U32 Any::count(std::string_view collection) const { return invoke(collection, "Count", {}).as<U32>(); }
Any Any::call(std::string_view function, const List& arguments) const {
  return invoke(function, "", arguments);
}

Any Any::invoke(std::string_view attribute, std::string_view suffix, const List& arguments) const {
  const Valued* valued = std::get_if<Valued>(&value_);
  const Object* object = std::get_if<Object>(&value_);
  // An Any that holds neither a Valued, an Object nor a node raises in node(false), before any
  // look-up and without the prefix added below.
  const TypeRecord& type = findType(valued   ? valued->type
                                    : object ? object->type
                                             : node(false).typeData().name);
  const String name = join({attribute, suffix});
  const String where = join({type.data->name, "::", name});

  bool named = false;
  try {
    if (valued || object) {
      // Values and objects use the record's functions, which take the Any itself; nodes use its
      // operations, which take the located member and the node.
      if (const auto* function = find(type.functions, name, arguments.size(), named)) {
        return function->run(*this, arguments.data());
      }
    } else if (const auto* operation = find(type.operations, name, arguments.size(), named)) {
      // The reference keeps the node alive while the operation runs, even if that drops the
      // others. A mutating operation on a read-only node is refused here, inside the try, so the
      // error names the operation.
      const Ptr<Pilko::Node> subject(&node(operation->mutates));
      return operation->run(operation->locate(*subject), *subject, arguments.data());
    }
  } catch (const ReflectionError& error) {
    raise<ReflectionError>(where, ": ", error.what());
  }
  // Reached only when nothing ran. find has set named if the name exists with another number of
  // arguments.
  if (named) raise<ReflectionError>(where, " does not take ", arguments.size(), " arguments");
  // The member is known but has no operation with the suffix "Is", so it has no setter.
  if (suffix == "Is" && std::ranges::count(type.members, attribute, &TypeRecord::Member::name)) {
    raise<ReflectionError>(type.data->name, "::", attribute, " is read-only");
  }
  raise<ReflectionError>(where, " does not exist");
}

}  // namespace Zel
