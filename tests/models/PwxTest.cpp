#include <gmock/gmock.h>

#include "models/PwxCollections.h"
#include "tests/Watcher.h"

namespace {

using namespace Hardware::VornTunnel;
using Qenet::IntfId;
using enum PwxAcErrorReason;
using enum PwxDirectionType;

Gondi::IntfEncap ac(const char* intf, U16 vlan) {
  return Gondi::IntfEncap(IntfId(intf), Gondi::VlanTagEncap(Gondi::VlanTag(vlan)));
}

TEST(PwxValues, ALagMemberHasItsTagsOnTheLag) {
  PwxAcConfigInfo info({ac("Ethernet1", 10), pwxEgress});
  for (const char* noLag : {"", "Ethernet1"}) {
    info.lagIdIs(IntfId(noLag));
    EXPECT_FALSE(info.isLagMember());
    EXPECT_EQ(info.parentIntfEncap(), ac("Ethernet1", 10));
  }
  info.lagIdIs(IntfId("Port-Channel2"));
  EXPECT_TRUE(info.isLagMember());
  EXPECT_EQ(info.parentIntfEncap(), ac("Port-Channel2", 10));
  EXPECT_EQ(PwxAcConfigInfo(info.stringValue()), info);
  EXPECT_EQ(info.acDir().stringValue(), ac("Ethernet1", 10).stringValue() + "-pwxEgress");
}

TEST(PwxValues, EveryReasonButTwoIsAFailure) {
  for (int reason = 0; reason <= 19; ++reason) {
    const PwxAcStatusInfo info({}, PwxAcErrorReasonInstance(reason));
    EXPECT_EQ(Zel::valueOf(info.hwStatus()), reason == 19 ? 2 : reason == 0 ? 1 : 0) << reason;
  }
}

TEST(PwxValues, RxTxSettingsStartWithoutCounterAndProfiles) {
  PwxAcRxTxInfo info;
  EXPECT_EQ(info.counterIndex(), 0xffffffffu);
  EXPECT_FALSE(info.iveProfileValid());
  info.iveProfileIs(0);
  EXPECT_TRUE(info.iveProfileValid());
  EXPECT_FALSE(info.eveProfileValid());
}

TEST(PwxPortConfig, KeepsOneCrossConnectForEachSourceAndPublishesABump) {
  const auto config = pwxPortConfigFactory("ports");
  const auto watcher = watcherOf(config->config());
  const auto source = ac("Ethernet1", 10);
  PwxPortAcInfo info(source, ac("Ethernet2", 20), {}, 5, true, false, true);
  config->configIs(info);
  info.destIntfEncapIs(ac("Ethernet3", 30));
  info.bumpIs(0xffffffff);
  config->configIs(info);
  config->configIs(info);
  EXPECT_THAT(watcher->keys, testing::ElementsAre(source, source));
  EXPECT_EQ(config->config().size(), 1u);

  EXPECT_EQ(info.bumpInc(1), 0u);
  config->configIs(info);
  EXPECT_EQ(watcher->keys.size(), 3u);
  EXPECT_EQ(config->configDel(source).destIntfEncap(), ac("Ethernet3", 30));
}

}  // namespace
