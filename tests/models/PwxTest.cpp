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

// Other processes hash these keys too, so each field goes in as one number of a stated width.
TEST(PwxValues, HashEachFieldAtItsWidthFromTheSeed) {
  constexpr U64 seed = 7;
  const Gondi::IntfEncap source = ac("Ethernet1", 10), dest = ac("Ethernet2", 20);
  Gondi::ServiceIntfFwdInfo fwdInfo;
  fwdInfo.networkEncapIs(dest.encap());
  const PwxAcDirection dir(source, pwxEgress);
  PwxAcConfigInfo config(dir);
  config.lagIdIs(IntfId("Port-Channel2"));
  config.fwdInfoIs(fwdInfo);
  config.retryCntIs(3);
  PwxPortAcInfo port(source, dest, fwdInfo, 0x123456789, true, false, true);
  port.bumpIs(4);
  Hardware::Vorn::DestinationId destId;
  destId.systemPortIs(5);
  PwxAcRxTxInfo rxTx(true);
  rxTx.destIdIs(destId);
  rxTx.counterIndexIs(9);
  rxTx.iveProfileIs(3);
  rxTx.ivecHwIndexIs(0x1234);
  rxTx.eveProfileIs(4);
  rxTx.editVid1Is(100);
  rxTx.editVid2Is(200);
  rxTx.useGlobalOutLifIs(true);

  const std::pair<U64, U64> cases[] = {
      {dir.hash(seed), Zel::Hash(seed).add(U32(source.hash())).add(U32{1}).result()},
      {config.hash(seed), Zel::Hash(seed)
                              .add(U32(dir.hash()))
                              .add(U32(IntfId("Port-Channel2").hash()))
                              .add(U32(fwdInfo.hash()))
                              .add(U32{3})
                              .result()},
      {port.hash(seed), Zel::Hash(seed)
                            .add(U32(source.hash()))
                            .add(U32(dest.hash()))
                            .add(U32(fwdInfo.hash()))
                            .add(U64{0x123456789})
                            .add(U8{1})
                            .add(U8{0})
                            .add(U8{1})
                            .add(U32{4})
                            .result()},
      {rxTx.hash(seed), Zel::Hash(seed)
                            .add(U8{1})
                            .add(U32(destId.hash()))
                            .add(U32{9})
                            .add(U32{3})
                            .add(U16{0x1234})
                            .add(U32{4})
                            .add(U16{100})
                            .add(U16{200})
                            .add(U8{1})
                            .result()},
  };
  for (size_t row = 0; row < std::size(cases); ++row) EXPECT_EQ(cases[row].first, cases[row].second) << row;
  EXPECT_EQ(Zel::hashOf(config), config.hash(0));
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
