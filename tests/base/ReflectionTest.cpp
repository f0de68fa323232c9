// This file sees none of the sample model's headers: it is a host that knows names only.
#include <dlfcn.h>
#include <gmock/gmock.h>

#include "base/zel/Enum.h"
#include "base/zel/Reflection.h"

namespace {

using Pilko::String;
using Zel::Any;

// Each test starts with the plugin open and two objects made by type name: a directory named
// config, and a machine given that directory for both of its arguments. RTLD_NOW makes an
// undefined symbol fail at once, and a failed ASSERT in SetUp keeps the test body from running.
class ReflectionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlopen(SAMPLE_PLUGIN, RTLD_NOW)) << dlerror();
    config = Zel::construct("Sample::Directory", {"config"});
    // The Root is a temporary that dies at the end of this statement, while sm keeps the machine
    // it made.
    sm = Zel::construct("Sample::Root").set("sumSm", {config, config});
  }

  Any config, sm;
};

TEST_F(ReflectionTest, AHostDrivesAMachineByName) {
  // Key 1 holds 5, and countInc takes key 2 from nothing to 3, so the sum to expect later is 8.
  config.set("count", {1, 5});
  EXPECT_EQ(config.call("countInc", {2, 3}).as<int>(), 3);
  sm.set("hasNotificationActive", {true});
  EXPECT_EQ(sm.get("total").as<int>(), 0);  // its root has gone, and switched it off
  // The flag alone leaves total at 0; this call makes the machine catch up, so scaled(2) gives 2 *
  // 8 = 16. The deletion after it reaches total without another call: 8 - 5 = 3.
  sm.call("handleCount");
  EXPECT_EQ(sm.call("scaled", {2}).as<int>(), 16);
  EXPECT_EQ(config.del("count", {1}).as<int>(), 5);
  EXPECT_EQ(sm.get("total").as<int>(), 3);

  const String route = "Sample::Route(port=2, colour=red, label='x', word=0)";
  // No key is passed: the entry is read back under 2, the port in its own text.
  config.set("route", {route});
  EXPECT_EQ(config.get("route", {2}).as<String>(), route);
  // An enumerator is accepted by name here and by number in the next line, where 6 is blue.
  config.set("colour", {"blue"});
  EXPECT_TRUE(config.call("colourHas", {6}).as<bool>());
  // The inner set returns the item it made, so item 4 of size 40 can be handed on as the peer at
  // once.
  config.set("peer", {config.set("item", {4, 40})});
  EXPECT_EQ(config.get("peer").get("size").as<int>(), 40);
  EXPECT_EQ(sm.count("item"), 1u);
  EXPECT_TRUE(config.get("item", {5}).isNull());

  const Zel::TypeRecord& type = Zel::findType("Sample::Config");
  EXPECT_EQ(type.module, "SampleTypes");
  // The index is the type's place, counted from 0, in the plugin's ZEL_MODULE list.
  EXPECT_EQ(type.data->index, 5);
  EXPECT_EQ(std::ranges::find(type.members, "count", &Zel::TypeRecord::Member::name)->id, 258);
}

TEST_F(ReflectionTest, AValueIsMadeFromItsTextAndReadByName) {
  const String route = "Sample::Route(port=2, colour=blue, label='x', word=0)";
  const String text = "Sample::Hop(route=" + route + ", weight=3)";
  const Any hop = Zel::construct("Sample::Hop", {text});
  EXPECT_EQ(hop.as<String>(), text);

  const Zel::TypeRecord& type = Zel::findType("Sample::Hop");
  EXPECT_EQ(type.module, "SampleTypes");
  EXPECT_EQ(type.data->index, 3);
  std::vector<std::pair<std::string_view, U16>> members;
  for (const auto& [name, id] : type.members) members.emplace_back(name, id);
  // ElementsAre fixes the order as well as the ids, so a member put in between or moved breaks
  // this check.
  EXPECT_THAT(members, testing::ElementsAre(testing::Pair("route", 2), testing::Pair("maxWeight", 3),
                                            testing::Pair("weight", 4), testing::Pair("heavier", 5)));
  EXPECT_EQ(hop.get(members[0].first).as<String>(), route);
  EXPECT_EQ(hop.get("route").get("colour").as<String>(), "blue");
  EXPECT_EQ(hop.get("weight").as<int>(), 3);
  EXPECT_EQ(hop.call("maxWeight").as<int>(), 9);
  // The comparison is strict: a weight of 3 is heavier than 2 but not heavier than 3.
  EXPECT_TRUE(hop.call("heavier", {2}).as<bool>());
  EXPECT_FALSE(hop.call("heavier", {3}).as<bool>());
  EXPECT_EQ(hop.call("stringValue").as<String>(), text);
  // The text is turned into a Hop before comparing, so a text can stand in for a value argument.
  EXPECT_TRUE(hop.call("isEq", {text}).as<bool>());
  EXPECT_FALSE(hop.call("isEq", {Zel::construct("Sample::Hop")}).as<bool>());
  // hash can be called by name on a Hop but throws, while operator<=> is not even a member of it,
  // as the table of mistakes below shows.
  EXPECT_THROW(hop.call("hash", {0}), Zel::UnhashableError);

  // A value goes wherever its type is taken, and a hashable, ordered one answers those too.
  const Any other = Zel::construct("Sample::Route");
  config.set("route", {hop.get("route")});
  EXPECT_EQ(config.get("route", {2}).as<String>(), route);
  // Equal values hash alike for the same seed, whether taken out of a hop or parsed from text;
  // another seed gives another hash.
  EXPECT_EQ(hop.get("route").call("hash", {7}).as<U64>(),
            Zel::construct("Sample::Route", {route}).call("hash", {7}).as<U64>());
  EXPECT_NE(hop.get("route").call("hash", {7}).as<U64>(), hop.get("route").call("hash", {8}).as<U64>());
  // The order comes back as -1, 0 or 1. Here port 2 stands against the default port 1, which gives
  // 1.
  EXPECT_EQ(hop.get("route").call("operator<=>", {other}).as<int>(), 1);
  EXPECT_EQ(other.call("operator<=>", {route}).as<int>(), -1);
  EXPECT_EQ(other.call("operator<=>", {other}).as<int>(), 0);
}

TEST_F(ReflectionTest, AnEnumerationAndAnIntegerAreMadeByName) {
  const Zel::EnumInfo* colours = Zel::findType("Sample::Colour").enumeration;
  ASSERT_TRUE(colours);
  std::vector<std::pair<std::string_view, U64>> names;
  for (const auto& [name, value] : colours->enumerators()) names.emplace_back(name, value);
  // The values have a gap between 0 and 5, so a number cannot be taken for a position in this
  // list.
  EXPECT_THAT(names, testing::ElementsAre(testing::Pair("red", 0), testing::Pair("green", 5),
                                          testing::Pair("blue", 6)));
  const Any blue = Zel::construct("Sample::Colour", {6});
  EXPECT_EQ(blue.as<String>(), "blue");
  EXPECT_EQ(blue.call("stringValue").as<String>(), "blue");
  // The result comes from the argument and not from the object called on: blue answers green.
  EXPECT_EQ(blue.call("sequenceToValue", {"green"}).as<String>(), "green");
  EXPECT_EQ(Zel::construct("Sample::Colour").as<String>(), "red");
  config.set("colour", {blue});
  EXPECT_TRUE(config.call("colourHas", {"blue"}).as<bool>());

  // 48 is the highest port allowed, and the default is the lowest, 1, not 0.
  EXPECT_EQ(Zel::construct("Sample::Port", {"48"}).as<int>(), 48);
  EXPECT_EQ(Zel::construct("Sample::Port").as<int>(), 1);
  EXPECT_EQ(Zel::findType("Sample::Port").data->index, 1);
}

TEST_F(ReflectionTest, MistakesAreNamedAndChangeNothing) {
  const Any hop = Zel::construct("Sample::Hop");
  // Each entry pairs a call that must throw with a part of its message. The lambdas that use
  // config, sm or hop capture them by reference, so they act on the very objects checked
  // afterwards. Note that config itself is writable, while the same directory reached through sm
  // is read-only.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[] { Zel::construct("Sample::Nothing"); }, "no loaded module has a type Sample::Nothing"},
      {[] { Zel::construct("Sample::Config", {"a", "b"}); }, "takes 1 arguments, not 2"},
      {[] { Zel::construct("Sample::SumSm", {nullptr, nullptr}); },
       "null where a const Sample::Config is needed"},
      {[&] { config.get("counts"); }, "Sample::Directory::counts does not exist"},
      {[&] { config.set("count", {1}); }, "countIs does not take 1 arguments"},
      {[&] { config.set("count", {1, "one"}); }, "countIs: expected an integer, not a text"},
      {[&] { config.set("count", {1, 65536}); }, "65536 is not from 0 to 65535"},
      {[&] { config.set("count", {-1, 1}); }, "-1 is not from 0"},
      {[&] { config.set("peer", {config}); }, "expected Sample::Item, not Sample::Directory"},
      {[&] { config.set("name", {"other"}); }, "name is read-only"},
      {[&] { sm.get("config").set("count", {1, 1}); }, "this Sample::Directory is read-only"},
      {[] { Any(3).get("name"); }, "expected a node, not an integer"},
      {[&] { hop.set("weight", {4}); }, "Sample::Hop::weight is read-only"},
      {[&] { hop.call("heavier"); }, "Sample::Hop::heavier does not take 0 arguments"},
      {[&] { hop.call("heavier", {"x"}); }, "Sample::Hop::heavier: expected an integer, not a text"},
      {[&] { hop.call("operator<=>", {hop}); }, "Sample::Hop::operator<=> does not exist"},
      {[&] { hop.get("route").get("hop"); }, "Sample::Route::hop does not exist"},
      {[&] { config.set("count", {hop, 1}); }, "expected an integer, not Sample::Hop"},
      {[&] { hop.get("route").call("isEq", {hop}); }, "expected Sample::Route("},
      {[] { Zel::construct("Sample::Hop", {"Sample::Hop(weight=3)"}); }, "Sample::Hop(route): missing"},
      {[] { Zel::construct("Sample::Hop", {1}); }, "expected a text, not an integer"},
      {[] { Zel::construct("Sample::Colour", {"purple"}); }, "'purple' is not a value of Colour"},
      {[] { Zel::construct("Sample::Port", {49}); }, "Sample::Port::value < 1 or > 48 not allowed"},
  };
  for (const auto& [mistake, message] : cases) {
    EXPECT_THAT(mistake, testing::ThrowsMessage<Zel::Error>(testing::HasSubstr(message)));
  }
  // Several of the failed calls had a good key and a bad value, such as {1, 65536}. The count of 0
  // shows that arguments are checked before an entry is made.
  EXPECT_EQ(config.count("count"), 0u);
}

}  // namespace
