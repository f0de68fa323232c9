/*
 * Checks the cross-connect values, the port table and what reflection tells about their types. The
 * value tests cover derived answers, defaults and the exact hash, which is built a second time by
 * hand, field by field. The port test writes one source repeatedly and counts the notifications.
 * The type tests go through the registry as a host does: they find a type by name, make a value
 * from text or a number, and read its members by id or name. Order and ids of types and members
 * are part of what is checked, so moving a declaration can break them.
 */
#include <gmock/gmock.h>

#include "base/zel/Reflection.h"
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
  // An empty LAG id and the interface's own id both mean that there is no LAG.
  for (const char* noLag : {"", "Ethernet1"}) {
    info.lagIdIs(IntfId(noLag));
    EXPECT_FALSE(info.isLagMember());
    EXPECT_EQ(info.parentIntfEncap(), ac("Ethernet1", 10));
  }
  info.lagIdIs(IntfId("Port-Channel2"));
  EXPECT_TRUE(info.isLagMember());
  // The parent takes the interface from the LAG and the tag from the member: Ethernet1 with VLAN
  // 10 becomes Port-Channel2 with VLAN 10. The direction still names the member, as the last check
  // shows.
  EXPECT_EQ(info.parentIntfEncap(), ac("Port-Channel2", 10));
  EXPECT_EQ(PwxAcConfigInfo(info.stringValue()), info);
  EXPECT_EQ(info.acDir().stringValue(), ac("Ethernet1", 10).stringValue() + "-pwxEgress");
}

TEST(PwxValues, EveryReasonButTwoIsAFailure) {
  for (int reason = 0; reason <= 19; ++reason) {
    const PwxAcStatusInfo info({}, PwxAcErrorReasonInstance(reason));
    // The status follows from the reason alone: reason 19 gives 2, reason 0 gives 1, and 1 to 18
    // give 0.
    EXPECT_EQ(Zel::valueOf(info.hwStatus()), reason == 19 ? 2 : reason == 0 ? 1 : 0) << reason;
  }
}

TEST(PwxValues, RxTxSettingsStartWithoutCounterAndProfiles) {
  PwxAcRxTxInfo info;
  EXPECT_EQ(info.counterIndex(), 0xffffffffu);
  EXPECT_FALSE(info.iveProfileValid());
  // Profile 0 is a real profile, so validity cannot be tested by comparing with zero.
  info.iveProfileIs(0);
  EXPECT_TRUE(info.iveProfileValid());
  EXPECT_FALSE(info.eveProfileValid());
}

// Other processes hash these keys too, so each field goes in as one number of a stated width.
TEST(PwxValues, HashEachFieldAtItsWidthFromTheSeed) {
  // With a seed other than 0, a hash that ignored its seed would not match.
  constexpr U64 seed = 7;
  const Gondi::IntfEncap source = ac("Ethernet1", 10), dest = ac("Ethernet2", 20);
  Gondi::ServiceIntfFwdInfo fwdInfo;
  fwdInfo.networkEncapIs(dest.encap());
  const PwxAcDirection dir(source, pwxEgress);
  PwxAcConfigInfo config(dir);
  config.lagIdIs(IntfId("Port-Channel2"));
  config.fwdInfoIs(fwdInfo);
  config.retryCntIs(3);
  // The number needs more than 32 bits, so a hash that cut it to 0x23456789 would not match. The
  // three flags are hashed as single bytes in this order.
  PwxPortAcInfo port(source, dest, fwdInfo, 0x123456789, true, false, true);
  port.bumpIs(4);
  Hardware::Vorn::DestinationId destId;
  destId.systemPortIs(5);
  // Neighbouring fields get different numbers, such as profiles 3 and 4 and VLANs 100 and 200, so
  // that two fields hashed in the wrong order show up.
  PwxAcRxTxInfo rxTx(true);
  rxTx.destIdIs(destId);
  rxTx.counterIndexIs(9);
  rxTx.iveProfileIs(3);
  rxTx.ivecHwIndexIs(0x1234);
  rxTx.eveProfileIs(4);
  rxTx.editVid1Is(100);
  rxTx.editVid2Is(200);
  rxTx.useGlobalOutLifIs(true);

  // A nested value goes in as its own hash, taken without the seed and cut to 32 bits. The seed
  // enters once, at the outermost value. Fields follow in a fixed order, and a changed order or
  // width breaks agreement with the other processes.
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
  // The general hash function is the same hash with seed 0.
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
  // Three writes give two notifications: the second changes destination and bump, the third
  // repeats it. The source is the key, so the new destination replaced the old one and the table
  // still has one entry.
  EXPECT_THAT(watcher->keys, testing::ElementsAre(source, source));
  EXPECT_EQ(config->config().size(), 1u);

  // The bump wraps from 0xffffffff to 0. That is still a change, so the next write is published
  // although nothing else differs.
  EXPECT_EQ(info.bumpInc(1), 0u);
  config->configIs(info);
  EXPECT_EQ(watcher->keys.size(), 3u);
  EXPECT_EQ(config->configDel(source).destIntfEncap(), ac("Ethernet3", 30));
}

using Pilko::String;
using Zel::Any;

// The type must have a member with this id, since the result of the search is used without a check
// for the end.
String nameOf(const Zel::TypeRecord& type, U16 id) {
  return String(std::ranges::find(type.members, id, &Zel::TypeRecord::Member::id)->name);
}

TEST(PwxTypes, AreListedInTheirModuleInOrder) {
  // Sorted by index, so the order in which the types were registered does not matter.
  std::map<int, std::string_view> types;
  for (const Zel::TypeRecord* type : Zel::registeredTypes()) {
    if (type->module == "PwxTypes") types.emplace(type->data->index, type->data->name);
  }
  std::vector<String> names;
  for (const auto& [index, name] : types) {
    // The number of names so far is the next index expected, so the indices have to run from 0
    // without a gap.
    EXPECT_EQ(index, int(names.size()));
    // Keeps what follows the last colon, so "Hardware::VornTunnel::PwxAcType" gives "PwxAcType".
    // Without a colon the search result plus one wraps to 0 and the whole name stays.
    names.emplace_back(name.substr(name.rfind(':') + 1));
  }
  EXPECT_THAT(names, testing::ElementsAre(
                         "PwxDirectionType", "PwxConnMode", "PwxAcType", "PwxAcDirection", "PwxAcErrorReason",
                         "PwxAcConfigInfo", "PwxAcConfigColl", "PwxAcStatusInfo", "PwxAcStatusColl",
                         "PwxAcDestCliInfo", "PwxAcDestCliInfoColl", "PwxPortAcInfo", "PwxPortConfig",
                         "PwxPortStatus", "PwxAcDecapInfo", "PwxAcDecapConfig", "PwxAcDecapStatus",
                         "PwxAcDestInfo", "PwxAcDestHwFec", "PwxAcDestConfig", "PwxAcDestStatus",
                         "PwxAcRxTxInfo", "PwxDecapQosProfile"));
}

TEST(PwxTypes, AValueIsMadeFromItsTextAndReadByIdAsTheAgentDoes) {
  const Zel::TypeRecord& type = Zel::findType("Hardware::VornTunnel::PwxAcDirection");
  // The inner tag is written out with VLAN 4095 even though only the outer tag was given, and
  // 33024 is 0x8100.
  const String encap =
      "Gondi::IntfEncap(intfId='Ethernet1', encap=Gondi::VlanTagEncap(outerTag=Gondi::VlanTag(vid=10, "
      "tpid=33024, flags=0), innerTag=Gondi::VlanTag(vid=4095, tpid=33024, flags=0)))";
  const String text = "Hardware::VornTunnel::PwxAcDirection(acIntfEncap=" + encap + ", direction=pwxEgress)";
  const Any direction = Zel::construct(type.data->name, {text});
  EXPECT_EQ(direction.as<String>(), text);
  // Ids 2 and 3 are the two fields in the order of the text. Id 4 gives the short form, which
  // joins encapsulation and direction with a dash, unlike the full text above.
  EXPECT_EQ(direction.get(nameOf(type, 2)).as<String>(), encap);
  EXPECT_EQ(direction.get(nameOf(type, 3)).as<String>(), "pwxEgress");
  EXPECT_EQ(direction.call(nameOf(type, 4)).as<String>(), encap + "-pwxEgress");
  const PwxAcDirection value(ac("Ethernet1", 10), pwxEgress);
  EXPECT_EQ(direction.call("hash", {5}).as<U64>(), value.hash(5));
  // The comparison comes back as a plain number, 1 for greater, since egress sorts after ingress.
  EXPECT_EQ(direction.call("operator<=>", {PwxAcDirection(ac("Ethernet1", 10), pwxIngress)}).as<int>(), 1);

  std::vector<std::pair<std::string_view, U16>> members;
  for (const auto& [name, id] : Zel::findType("Hardware::VornTunnel::PwxAcRxTxInfo").members) {
    members.emplace_back(name, id);
  }
  // Ids start at 2 and follow the order of declaration. Questions such as iveProfileValid take an
  // id too, so adding one in the middle would shift those after it.
  EXPECT_THAT(members,
              testing::ElementsAre(testing::Pair("isLocalLocal", 2), testing::Pair("destId", 3),
                                   testing::Pair("nullCounterIndex", 4), testing::Pair("counterIndex", 5),
                                   testing::Pair("iveProfile", 6), testing::Pair("iveProfileValid", 7),
                                   testing::Pair("ivecHwIndex", 8), testing::Pair("eveProfile", 9),
                                   testing::Pair("eveProfileValid", 10), testing::Pair("editVid1", 11),
                                   testing::Pair("editVid2", 12), testing::Pair("useGlobalOutLif", 13)));
  const Any info = Zel::construct("Hardware::VornTunnel::PwxAcRxTxInfo");
  EXPECT_EQ(info.call("nullCounterIndex").as<U32>(), 0xffffffffu);
  EXPECT_FALSE(info.call("iveProfileValid").as<bool>());

  const Any config =
      Zel::construct("Hardware::VornTunnel::PwxAcConfigInfo", {PwxAcConfigInfo(value).stringValue()});
  EXPECT_EQ(config.get("acDir").get("direction").as<String>(), "pwxEgress");
  EXPECT_FALSE(config.call("isLagMember").as<bool>());
  EXPECT_EQ(config.call("parentIntfEncap").as<String>(), encap);
}

TEST(PwxTypes, AnEnumerationAnswersItsNamesAndAValueWithoutHashRefusesOne) {
  const Zel::TypeRecord& type = Zel::findType("Hardware::VornTunnel::PwxAcErrorReason");
  ASSERT_TRUE(type.enumeration);
  const auto& reasons = type.enumeration->enumerators();
  ASSERT_EQ(reasons.size(), 20u);
  EXPECT_EQ(reasons[12].name, "outAcAllocationFailed");
  EXPECT_EQ(reasons[19].name, "acProgrammingSuccess");
  EXPECT_EQ(reasons[19].value, 19u);
  const Any reason = Zel::construct(type.data->name, {12});
  EXPECT_EQ(reason.call("stringValue").as<String>(), "outAcAllocationFailed");
  // The name is turned into a value of the type, whatever value it is called on: here 12 answers
  // for missingPortMap.
  EXPECT_EQ(reason.call("sequenceToValue", {"missingPortMap"}).as<String>(), "missingPortMap");

  const Any status = Zel::construct("Hardware::VornTunnel::PwxAcStatusInfo");
  EXPECT_EQ(status.call("hwStatus").as<String>(), "pending");
  // These types are registered with a hash like the others, but calling it throws.
  for (const char* name :
       {"PwxAcStatusInfo", "PwxAcDestCliInfo", "PwxAcDecapInfo", "PwxAcDestInfo", "PwxAcDestHwFec"}) {
    const Any value = Zel::construct(Zel::join({"Hardware::VornTunnel::", name}));
    EXPECT_THROW(value.call("hash", {0}), Zel::UnhashableError) << name;
  }
}

}  // namespace
