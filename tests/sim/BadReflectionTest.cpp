// Wrong names, types and counts for every registered type, and for every node that can be reached by name in
// a running switch or made from a name alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/zel/Reflection.h"
#include "sim/WholeSwitch.h"
#include "tables/HwTableAccess.h"
#include "vlanedit/VlanTrans.h"

namespace {

using Pilko::Node;
using Pilko::String;
using Zel::Any;
using Zel::TypeRecord;

// No parameter takes either.
struct StrangeValue {};
struct StrangeNode : Node {};

template <class T>
std::optional<T> tryAs(const Any& any) {
  try {
    return any.as<T>();
  } catch (const Zel::Error&) {
    return std::nullopt;
  }
}

class BadReflection : public testing::Test {
 protected:
  BadReflection() {
    agent.start();
    agent.lif.config(1)->reqCountIs(Hardware::VornTunnel::AradLifAcMp({1}), 1);
    agent.settle();

    for (const Any& root :
         Any::List{agent.root, agent.tableAccess, agent.stateDirectory, agent.ivec.ivecSm,
                   agent.ivec.profileSm, agent.sem.isemA.sm, agent.sem.mapper, agent.lem.sm,
                   agent.features.suppression, agent.features.inspection, agent.features.etree,
                   agent.features.bumFilter, agent.lif.table.downloader}) {
      reach(root);
    }
    for (const auto& [name, table] : agent.hwShadow->table()) reach(table);
    for (const TypeRecord* type : Zel::registeredTypes()) makeUnlessReached(*type);
  }

  // Calls `visit` with each operation that only reads an attribute or a collection.
  static void forEachReader(Node& node, const auto& visit) {
    for (const TypeRecord::Operation& operation : Zel::findType(node.typeData().name).operations) {
      if (!operation.mutates && operation.locate(node) != &node) visit(operation);
    }
  }

  static Any tryCall(Node& node, const String& name, const Any::List& arguments = {}) {
    try {
      return Any(Ptr<Node>(&node)).call(name, arguments);
    } catch (const Zel::Error&) {
      return {};
    }
  }

  void reach(const Any& any) {
    const Ptr<const Node> found = tryAs<Ptr<const Node>>(any).value_or(nullptr);
    if (!found || !registered.contains(found->typeData().name)) return;
    Node& node = const_cast<Node&>(*found);
    if (!nodes.try_emplace(node.typeData().name, &node).second) return;
    forEachReader(node, [&](const auto& reader) {
      if (reader.arity == 0) reach(tryCall(node, reader.name));
    });
  }

  void makeUnlessReached(const TypeRecord& type) {
    if (!type.construct || type.constructorArity > 1 || nodes.contains(type.data->name)) return;
    for (const Any& key : Any::List{1, "Ethernet1"}) {
      try {
        return reach(Zel::construct(type.data->name, Any::List(type.constructorArity, key)));
      } catch (const Zel::Error&) {
        continue;  // it takes something else
      }
    }
  }

  // Every attribute and the size of every collection, of all the nodes.
  std::vector<String> state() {
    agent.settle();
    std::vector<String> lines{Zel::join({Pilko::liveNodes, " nodes, ", agent.chips->writes(), " writes"})};
    for (const auto& [type, node] : nodes) {
      forEachReader(*node, [&](const auto& reader) {
        if (reader.arity != 0) return;
        const Any value = tryCall(*node, reader.name);
        lines.push_back(Zel::join({type, "::", reader.name, ' ', tryAs<String>(value).value_or(""), ' ',
                                   tryAs<U64>(value).value_or(0), ' ', tryAs<bool>(value).value_or(false),
                                   ' ', value.isNull()}));
      });
    }
    return lines;
  }

  const std::set<std::string_view> registered = [] {
    std::set<std::string_view> names;
    for (const TypeRecord* type : Zel::registeredTypes()) names.insert(type->data->name);
    return names;
  }();
  const Any::List strangers{StrangeValue(), Zel::create<StrangeNode>()};
  Sim::WholeSwitch agent{{Sim::jericho, Sim::jericho2}, {.download = false}};
  std::map<std::string_view, Ptr<Node>> nodes;  // one of each type
};

TEST_F(BadReflection, NoTypeIsMadeFromWrongArguments) {
  const auto before = state();
  for (const TypeRecord* type : Zel::registeredTypes()) {
    const String name(type->data->name);
    SCOPED_TRACE(name);
    EXPECT_THROW(Zel::construct(name + '?'), Zel::ReflectionError);
    EXPECT_THROW(Zel::construct(name, Any::List(type->constructorArity + 1, 0)), Zel::Error);
    if (type->constructorArity == 0) continue;
    for (const Any& stranger : strangers) {
      EXPECT_THROW(Zel::construct(name, Any::List(type->constructorArity, stranger)), Zel::ReflectionError);
    }
  }
  EXPECT_EQ(state(), before);
}

TEST_F(BadReflection, AMachineWithoutItsInputsIsRefused) {
  const auto before = state();
  for (const String name : {"AradLifSm", "LifHwWriterSm", "OutAcSm", "GlemSm", "LifStatusSm"}) {
    const TypeRecord& type = Zel::findType("Hardware::VornTunnel::" + name);
    EXPECT_THROW(Zel::construct(type.data->name, Any::List(type.constructorArity)), Zel::NullArgumentError)
        << name;
  }
  EXPECT_EQ(state(), before);
}

// Reading such a set from a text would end the process.
TEST_F(BadReflection, AnOutAcIndexSetTravelsAsAnObject) {
  constexpr std::string_view manager = "Hardware::VornTunnel::FapOutAcManager";
  EXPECT_THROW(Zel::construct(manager, {0, 8192, "{1}"}), Zel::ReflectionError);
  const Any reserved = Any(agent.outAc.outAcSm->allocSm()).get("reservedAcs");
  const Any made = Zel::construct(manager, {0, 8192, reserved});
  EXPECT_TRUE(made.get("reservedAcs").as<Hardware::VornTunnel::OutAcIndexSet>());
}

TEST_F(BadReflection, NoOperationRunsWithAWrongNameTypeOrCount) {
  constexpr size_t tooMany = 30;
  ASSERT_GT(nodes.size(), registered.size() / 2);
  const auto before = state();
  for (const auto& [type, node] : nodes) {
    const Any writable = node, readOnly = Ptr<const Node>(node);
    for (const TypeRecord::Operation& operation : Zel::findType(type).operations) {
      const String& name = operation.name;
      const Any::List zeros(operation.arity, 0);
      SCOPED_TRACE(Zel::join({type, "::", name}));
      EXPECT_THROW(writable.call(name + '?', zeros), Zel::ReflectionError);
      EXPECT_THROW(writable.call(name, Any::List(tooMany, 0)), Zel::ReflectionError);
      if (operation.mutates) {
        EXPECT_THROW(readOnly.call(name, zeros), Zel::ReflectionError);
      }
      if (operation.arity == 0) continue;
      for (const Any& stranger : strangers) {
        EXPECT_THROW(writable.call(name, Any::List(operation.arity, stranger)), Zel::ReflectionError);
      }
    }
    // Whatever the key, a read answers or raises.
    forEachReader(*node, [&](const auto& reader) {
      for (const Any& key : Any::List{nullptr, true, -1, 0, 200, ~U32{0}, ~U64{0}, 0.5, "", "?"}) {
        tryCall(*node, reader.name, Any::List(reader.arity, key));
      }
    });
  }
  EXPECT_EQ(state(), before);
}

// Values and enumerations, made by name as their defaults, answer or raise.
TEST_F(BadReflection, NoValueAnswersAWrongNameTypeOrCount) {
  constexpr size_t tooMany = 30;
  size_t values = 0;
  for (const TypeRecord* type : Zel::registeredTypes()) {
    if (type->functions.empty()) continue;  // an integer travels as its number
    ++values;
    const String name(type->data->name);
    SCOPED_TRACE(name);
    const Any value = Zel::construct(name);
    // A text with any one field spoilt is refused. A value without a text travels as itself.
    const String text = type->construct ? value.as<String>() : "";
    if (type->construct) {
      EXPECT_EQ(Zel::construct(name, {value}).as<String>(), text);
    }
    for (size_t field = text.find('='); field != text.npos; field = text.find('=', field + 1)) {
      for (const char* spoilt : {"?", "-1", "99999999999999999999", "'", "("}) {
        const String bad = text.substr(0, field + 1) + spoilt + text.substr(field + 1);
        EXPECT_THROW(Zel::construct(name, {bad}), Zel::Error) << bad;
      }
    }
    for (const TypeRecord::Member& member : type->members) {
      EXPECT_THROW(value.set(member.name, {value}), Zel::ReflectionError);
    }
    for (const TypeRecord::Function& function : type->functions) {
      const Any::List zeros(function.arity, 0);
      EXPECT_THROW(value.call(function.name + '?', zeros), Zel::ReflectionError);
      EXPECT_THROW(value.call(function.name, Any::List(tooMany, 0)), Zel::ReflectionError);
      if (function.arity == 0) continue;
      for (const Any& stranger : strangers) {
        EXPECT_THROW(value.call(function.name, Any::List(function.arity, stranger)), Zel::ReflectionError);
      }
      for (const Any& key : Any::List{nullptr, true, -1, 0, 200, ~U32{0}, ~U64{0}, 0.5, "", "?", value}) {
        try {
          value.call(function.name, Any::List(function.arity, key));
        } catch (const Zel::Error&) {
          continue;
        }
      }
    }
  }
  EXPECT_GT(values, 40u);
}

// Each node type of the library in a switch of its own: every operation, with each of these arguments in
// every place, answers or raises, and the switch then settles and comes up again. The chip properties are
// left out: the agent gives them, as it gives the chip status, and the library trusts them.
class EveryCall : public BadReflection, public testing::WithParamInterface<std::string_view> {};

TEST_P(EveryCall, AnswersOrRaises) {
  const auto found = nodes.find(GetParam());
  ASSERT_NE(found, nodes.end());
  Any::List arguments{0,       1,       2,  3,    7,     255, 4095, 4096,       65535,
                      ~U32{0}, ~U64{0}, -1, true, false, "",  "0",  "Ethernet1"};
  for (const TypeRecord* type : Zel::registeredTypes()) {
    if (!type->functions.empty()) arguments.push_back(Zel::construct(type->data->name));  // a value's default
  }
  const Any node = found->second;
  for (const TypeRecord::Operation& operation : Zel::findType(GetParam()).operations) {
    for (const Any& argument : operation.arity == 0 ? Any::List{nullptr} : arguments) {
      try {
        node.call(operation.name, Any::List(operation.arity, argument));
      } catch (const Zel::Error&) {
        continue;  // refused
      }
    }
    agent.settle();
  }
  agent.restart();
  agent.settle();
}

constexpr std::string_view library = "Hardware::VornTunnel::";

// Those that a running switch holds. Commands and the like, which it holds only in passing, are not among
// them.
std::vector<std::string_view> libraryNodeTypes() {
  struct Reached : BadReflection {
    std::vector<std::string_view> types() const {
      std::vector<std::string_view> names;
      for (const auto& [name, node] : nodes) {
        if (name.starts_with(library) && !name.starts_with(Zel::join({library, "FapRevProperties"}))) {
          names.push_back(name);
        }
      }
      return names;
    }
    void TestBody() override {}
  };
  return Reached().types();
}

INSTANTIATE_TEST_SUITE_P(Library, EveryCall, testing::ValuesIn(libraryNodeTypes()), [](const auto& info) {
  String name(info.param.substr(library.size()));
  std::ranges::replace(name, ':', '_');
  return name;
});

}  // namespace
