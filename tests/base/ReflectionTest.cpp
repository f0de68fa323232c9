// This file sees none of the sample model's headers: it is a host that knows names only.
#include <dlfcn.h>
#include <gmock/gmock.h>

#include "base/zel/Reflection.h"

namespace {

using Pilko::String;
using Zel::Any;

class ReflectionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlopen(SAMPLE_PLUGIN, RTLD_NOW)) << dlerror();
    config = Zel::construct("Sample::Directory", {"config"});
    sm = Zel::construct("Sample::Root").set("sumSm", {config, config});
  }

  Any config, sm;
};

TEST_F(ReflectionTest, AHostDrivesAMachineByName) {
  config.set("count", {1, 5});
  EXPECT_EQ(config.call("countInc", {2, 3}).as<int>(), 3);
  sm.set("hasNotificationActive", {true});
  EXPECT_EQ(sm.get("total").as<int>(), 0);  // its root has gone, and switched it off
  sm.call("handleCount");
  EXPECT_EQ(sm.call("scaled", {2}).as<int>(), 16);
  EXPECT_EQ(config.del("count", {1}).as<int>(), 5);
  EXPECT_EQ(sm.get("total").as<int>(), 3);

  const String route = "Sample::Route(port=2, colour=red, label='x', word=0)";
  config.set("route", {route});
  EXPECT_EQ(config.get("route", {2}).as<String>(), route);
  config.set("colour", {"blue"});
  EXPECT_TRUE(config.call("colourHas", {6}).as<bool>());
  config.set("peer", {config.set("item", {4, 40})});
  EXPECT_EQ(config.get("peer").get("size").as<int>(), 40);
  EXPECT_EQ(sm.count("item"), 1u);
  EXPECT_TRUE(config.get("item", {5}).isNull());

  const Zel::TypeRecord& type = Zel::findType("Sample::Config");
  EXPECT_EQ(type.module, "SampleTypes");
  EXPECT_EQ(type.data->index, 8);
  EXPECT_EQ(std::ranges::find(type.members, "count", &Zel::TypeRecord::Member::name)->id, 258);
}

TEST_F(ReflectionTest, MistakesAreNamedAndChangeNothing) {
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
  };
  for (const auto& [mistake, message] : cases) {
    EXPECT_THAT(mistake, testing::ThrowsMessage<Zel::Error>(testing::HasSubstr(message)));
  }
  EXPECT_EQ(config.count("count"), 0u);
}

}  // namespace
