// The model modules as a host finds them: each type by its full name, in its module's order.
#include <gmock/gmock.h>

#include <map>

#include "base/zel/Reflection.h"
#include "sim/WholeSwitch.h"
#include "tables/HwTableAccess.h"

namespace {

using Pilko::String;
using Zel::Any;

// Each module's types by index, as their full names less the library's namespace.
std::vector<std::string_view> typesOf(std::string_view module) {
  // Keyed by index, the map yields module order whatever the order of registration. Of two types
  // with the same index only the first is kept, so the list comes out one name short.
  std::map<int, std::string_view> types;
  for (const Zel::TypeRecord* type : Zel::registeredTypes()) {
    if (type->module == module) types.emplace(type->data->index, type->data->name);
  }
  std::vector<std::string_view> names;
  for (const auto& [index, name] : types) {
    // The names gathered so far give the index due next, so indices must run from 0 without a gap:
    // with 0, 1 and 3, the third type is compared with 2 and fails.
    EXPECT_EQ(index, int(names.size())) << name;
    // This cuts 22 characters by length alone, without comparing them. A nested type keeps its
    // enclosing class, as in Ipv6AdditionalHeader::Item.
    names.push_back(name.substr(std::string_view("Hardware::VornTunnel::").size()));
  }
  return names;
}

// The whole list must match, so a type added, dropped or moved in a module needs the same edit
// here. A module name that no type carries gives an empty list and fails too.
TEST(Modules, HoldTheirTypesInOrder) {
  const std::pair<std::string_view, std::vector<std::string_view>> modules[] = {
      {"GlemTypes",
       {"GlemRequestL2SubIntf", "GlemRequestPwxSubIntf", "GlemRequestTapAgg", "GlemRequestOamPortVlan",
        "GlemConfig", "GlemStatus", "GlemAllocationResult"}},
      {"GlemSm",
       {"GlobalOutlifBitmap", "GlobalOutlifAllocSm", "PwxSubIntfEncap", "GlobalOutlifMappingL2SubIntf",
        "GlobalOutlifMappingPwxSubIntf", "GlobalOutlifMappingTapAgg", "GlobalOutlifMappingOamPortVlanIntf",
        "GlemSm"}},
      {"IvecSm", {"ReferenceKey", "IvecReferences", "IveProfileReferences", "IvecSm"}},
      {"SemTableSm", {"SemTableSm", "PendingSemConfigEntry"}},
      {"SemTableMapper",
       {"SemTableAddStatus", "SemTableStatusEntry", "SemTableConfig", "SemTableStatus", "GreIsemMergeConfig",
        "GreIsemMergeStatus", "ISemEntryType", "SemTableMapper"}},
      {"LemTableSm",
       {"LemTableConfig", "LemTableStatus", "LemTableStatusEntry", "LemTableAddStatus",
        "PendingLemConfigEntry", "LemConstants", "LemTableSm", "LemTable"}},
      {"TableDownload", {"LifDownloadCmd", "OutAcDownloadCmd", "LifDownloadQueue", "OutAcDownloadQueue"}},
      {"EvpnSubIntfInfo",
       {"EvpnSubIntfContext", "SubIntfToEvpnInfo", "EvpnSubIntfRefCount", "SubIntfToEvpnInfoMap"}},
      {"OutAcTypes",
       {"OutAcIndex",
        "OutAcPool",
        "OutAcFormat",
        "ArpAcTapAggDestFormat",
        "ArpAcTapAggDestAndSrcFormat",
        "OutAcKey",
        "OutAcIndexSet",
        "OutAcEntry",
        "OutAcReservedEntry",
        "OutAcReservedMdbEntry",
        "OutAcValue",
        "J2OutAcShadowEntry",
        "OutAcAppConfig",
        "OutAcAppConfigDir",
        "OutAcRequest",
        "OutAcConfig",
        "OutAcReservedConfig",
        "OutAcStatus",
        "OutAcAppStatus",
        "OutAcAppStatusDir",
        "FapIds"}},
      {"TcamTypes",
       {"AradTcamCmdType", "TcamEntryType", "Ipv6AdditionalHeader::Item", "TunnelTerminationVxlanTunnelType",
        "AradTcamKey", "AradV4TcamKey", "AradTcamIndex", "GreTcamHwEntryInfo", "Ip4TcamHwEntryInfo",
        "Ip6TcamHwEntryInfo", "TcamHwShadowEntry", "Ipv6AdditionalHeader", "TcamActionInfo",
        "Ip6VrfSelectionTcamHwEntryInfo", "Ip6VrfSelectionActionInfo"}},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports every module that differs.
  for (const auto& [module, types] : modules) EXPECT_EQ(typesOf(module), types) << module;
}

// A nested type goes by its full name, its enclosing class's included.
TEST(Modules, ANestedEnumerationIsMadeByItsFullName) {
  const Zel::TypeRecord& item = Zel::findType("Hardware::VornTunnel::Ipv6AdditionalHeader::Item");
  // The following line dereferences this, so the test has to stop here if the type is not an
  // enumeration.
  ASSERT_TRUE(item.enumeration);
  EXPECT_EQ(item.enumeration->enumerators().size(), 3u);
  EXPECT_EQ(Zel::construct(item.data->name, {2}).call("stringValue").as<String>(), "headerVxlan");
  // The value made without arguments serves only as the object to call on; the result comes from
  // the name passed in.
  EXPECT_EQ(Zel::construct(item.data->name).call("sequenceToValue", {"headerUdp"}).as<String>(), "headerUdp");
  // The separator before Item is part of the name: joined to its class without it, the name finds
  // nothing and throws.
  EXPECT_THROW(Zel::findType("Hardware::VornTunnel::Ipv6AdditionalHeaderItem"), Zel::ReflectionError);
}

// Neither has a hash; the set has no text either, so it travels as itself and is made only empty.
TEST(Modules, AValueWithoutAHashRefusesOneByName) {
  const Any set = Zel::construct("Hardware::VornTunnel::OutAcIndexSet");
  // The method is looked up and called by name, so the refusal shows only at run time, as an
  // UnhashableError and not as the ReflectionError that a failed construction from text gives
  // below.
  EXPECT_THROW(set.call("hash", {0}), Zel::UnhashableError);
  EXPECT_TRUE(set.call("isEq", {set}).as<bool>());
  EXPECT_THROW(Zel::construct("Hardware::VornTunnel::OutAcIndexSet", {"{}"}), Zel::ReflectionError);
  EXPECT_THROW(Zel::construct("Hardware::VornTunnel::GlemAllocationResult").call("hash", {0}),
               Zel::UnhashableError);
  const Any pending = Zel::construct("Hardware::VornTunnel::PendingSemConfigEntry");
  EXPECT_TRUE(pending.call("isEq", {pending}).as<bool>());
  // An enumeration can be made from its number or from an enumerator's name, and either way reads
  // back as the name.
  EXPECT_EQ(Zel::construct("Hardware::VornTunnel::SemTableAddStatus", {3}).as<String>(), "keysCollide");
  EXPECT_EQ(Zel::construct("Hardware::VornTunnel::ISemEntryType", {"greTunnel"}).as<String>(), "greTunnel");
}

// A setter that makes a node, given what the node's constructor refuses, raises and leaves the node in place,
// still working.
TEST(OwnedNodes, AMakeThatFailsByNameLeavesTheNodeInPlace) {
  Sim::WholeSwitch agent({Sim::jericho, Sim::jericho2});
  agent.start();
  const auto& outAcSm = agent.outAc.outAcSm;
  // Holders and attributes pair up by position: statusSm and configSm belong to outAcSm, which is
  // why it stands twice, and the filter belongs to tableAccess. An attribute added to one array
  // needs its holder at the same place in the other.
  const Any holders[] = {outAcSm, outAcSm, agent.tableAccess};
  const std::string_view attributes[] = {"statusSm", "configSm", "vornStatusCopStatusFilter"};
  for (size_t i = 0; i < std::size(holders); ++i) {
    const auto held = holders[i].get(attributes[i]).as<Ptr<const Pilko::Node>>();
    // Without a node here, the comparison after the failed set could pass by finding null on both
    // sides.
    ASSERT_TRUE(held) << attributes[i];
    EXPECT_THROW(holders[i].set(attributes[i], {nullptr, nullptr, nullptr}), Zel::NullArgumentError);
    // The same pointer as before shows that the throw came before the attribute was replaced, not
    // after the old node had been dropped.
    EXPECT_EQ(holders[i].get(attributes[i]).as<Ptr<const Pilko::Node>>(), held) << attributes[i];
  }
  EXPECT_TRUE(outAcSm->statusSm()->hasNotificationActive() && outAcSm->configSm()->hasNotificationActive());

  using namespace Hardware::VornTunnel;
  // The key is for FAP 0, the first chip in the list given to the switch. Serving it takes a real
  // request through the state machines whose setters have just thrown.
  const OutAcKey key({0}, {EedbArrFormat::etpsAc, 10, 0, 0}, OutAcPool::poolCommon, /*app=*/3);
  agent.outAc.request(key);
  agent.settle();
  const std::optional<OutAcIndex> index = agent.outAc.indexOf(key);
  ASSERT_TRUE(index);
  // An answer alone is not enough, since a refused key can be answered with the invalid index.
  EXPECT_NE(*index, OutAcIndex::invalid());
}

}  // namespace
