/*
 * Checks the mapper's keys, values and tables and the pool of counter indices, both by direct
 * calls and by name through reflection. The key tests build keys with the factories and compare
 * their text, order and hash. One test runs a whole request: a config write wakes a reactor, the
 * reactor writes the status, and a watcher on the status records which keys changed. Nothing waits
 * there, because the notifications run inside the write. The pool tests depend on the order of
 * their calls, since an index that was handed out stays taken until it is freed.
 */
#include <gmock/gmock.h>

#include "base/zel/Reflection.h"
#include "models/SubIntfCounterIndex.h"
#include "models/VlanMapping.h"
#include "models/VlanTagToVsiMapper.h"
#include "tests/Watcher.h"

namespace {

using namespace Hardware::VornTunnel;
using Qenet::IntfId;
using Key = VlanTagToVsiMapperKey;
using App = VlanTagToVsiMapperAppType;
using Error = VlanTagToVsiMapperErrorType;
using testing::ElementsAre;

const IntfId port("Ethernet1"), subIntf("Ethernet1.5");
// The factories' flag is true for untagged, so the names keep the rows below from being read the
// wrong way round.
constexpr bool tagged = false, untagged = true;

// An untagged ingress key shows its VLAN but neither outer tag nor TPIDs, while an untagged egress
// key still shows its outer tag: 5000 with outer tag 100 prints both. An inner tag of 0 is left
// out of the text.
TEST(MapperKey, TheFactoriesFillTheFields) {
  const std::pair<Key, const char*> cases[] = {
      {Key::newIngressKey(port, 10, 20, tagged, App::cpu),
       "< Ethernet1 ingress tagged 10 | app cpu | outerTag 10 | innerTag20 >"},
      {Key::newIngressKey(port, 100, 0, untagged, App::evpn),
       "< Ethernet1 ingress untagged 100 | app evpn >"},
      {Key::newEgressKey(port, 8192, 10, 20, tagged, App::pvlan),
       "< Ethernet1 egress tagged 8192 | app pvlan | outerTag 10 | innerTag20 >"},
      {Key::newEgressKey(port, 5000, 100, 0, untagged, App::sviEgress),
       "< Ethernet1 egress untagged 5000 | app sviEgress | outerTag 100 >"},
      {Key::newSubIntfIngressKey(port, subIntf, 4095, 0x88a8, 20, 0x9100, tagged, App::subIntf),
       "< Ethernet1 ingress tagged 4095 | app subIntf | subIntf Ethernet1.5 | outerTPID 0x88a8 | "
       "outerTag 4095 | innerTPID 0x9100 | innerTag20 >"},
      {Key::newSubIntfIngressKey(port, IntfId("Pseudowire3"), 10, 0x88a8, 0, 0x9100, untagged,
                                 App::l2SubIntf),
       "< Ethernet1 ingress untagged 10 | app l2SubIntf | subIntf Pseudowire3 >"},
      {Key::newSubIntfEgressKey(port, subIntf, 7, 10, 0x88a8, 20, 0x9100, untagged, App::portVlanOam),
       "< Ethernet1 egress untagged 7 | app portVlanOam | subIntf Ethernet1.5 | outerTPID 0x88a8 | "
       "outerTag 10 | innerTPID 0x9100 | innerTag20 >"},
  };
  for (const auto& [key, text] : cases) {
    EXPECT_EQ(key.stringValue(), text);
    EXPECT_EQ(Key(Zel::join({key})), key);
  }
  // The sub-interface factories end the process for a plain port and for an empty id alike. The
  // death checks run in a child process, so the test itself goes on.
  EXPECT_DEATH(Key::newSubIntfIngressKey(port, port, 1, 0x8100, 0, 0x8100, tagged, App::cpu), "isSubIntfId");
  EXPECT_DEATH(Key::newSubIntfEgressKey(port, {}, 1, 1, 0x8100, 0, 0x8100, tagged, App::cpu), "isSubIntfId");
}

TEST(MapperKey, ReadsWithAndWithoutItsApplication) {
  Key key = Key::newSubIntfEgressKey(port, subIntf, 7, 10, 0x88a8, 20, 0x8100, tagged, App::evpn);
  // The factories take no FAP, so it is set afterwards, and only then does the short text gain its
  // "fap 3" part.
  key.fapIdIs(3);
  const VlanTagToVsiMapperNoAppKey& base = key;
  const VlanTagToVsiMapperNoAppKey noApp = key.vlanTagToVsiMapperNoAppKey();
  const std::string fields =
      "< VlanTagToVsiMapperKey [ intf Ethernet1 | tagOrVsi 7 | outTag 10 | inTag 20 | dir egress"
      " | subIntf Ethernet1.5 | untagged 0 | fapId 3";
  // Asked through the base reference, the key still names its application. The separate key
  // without application has the same fields and ends before that part.
  EXPECT_EQ(base.longStringValue(), fields + " | app evpn ] >");
  EXPECT_EQ(noApp.longStringValue(), fields + " ] >");
  EXPECT_EQ(noApp.stringValue(),
            "< Ethernet1 egress tagged 7 | subIntf Ethernet1.5 | outerTPID 0x88a8 | outerTag 10 | innerTag20"
            " | fap 3 >");
  EXPECT_EQ(key.shortStringValue(), "(Ethernet1 egress tagged 7)");
  // For this egress key the pair is made of the tag-or-VSI number 7 and the inner tag 20; the
  // outer tag 10 is not in it.
  EXPECT_EQ(key.dot1qEncap(), Qenet::Dot1qEncap(7, 20));

  EXPECT_EQ(noApp.vlanTagToVsiMapperKey(App::evpn), key);
  Key later = noApp.vlanTagToVsiMapperKey(App::cpu);
  EXPECT_NE(later, key);
  EXPECT_NE(later.hash(), key.hash());
  // With all other fields equal, cpu sorts after evpn. Lowering the FAP from 3 to 2 then turns the
  // order round, so the FAP is compared before the application.
  EXPECT_GT(later, key);
  later.fapIdIs(2);
  EXPECT_LT(later, key) << "the application compares last";
}

TEST(MapperKey, OnlyIngressKeysOfSubInterfacesAreUnmatchedOrUntagged) {
  // The last two rows keep 4095 but have another application or the egress direction, and then
  // neither answer is true.
  const struct {
    Key key;
    bool unmatched, untagged;
  } cases[] = {{Key::newIngressKey(port, 4095, 0, tagged, App::l2SubIntf), true, false},
               {Key::newIngressKey(port, 4094, 0, untagged, App::subIntf), false, true},
               {Key::newIngressKey(port, 4095, 0, untagged, App::evpn), false, false},
               {Key::newEgressKey(port, 4095, 4095, 0, untagged, App::subIntf), false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.key.isUnmatchedSubIntf(), c.unmatched) << c.key.stringValue();
    EXPECT_EQ(c.key.isUntaggedSubIntf(), c.untagged) << c.key.stringValue();
  }
}

TEST(MapperValues, StartWithoutProfilesAndKnowSuccess) {
  const VlanTagToVsiMapperResult result;
  EXPECT_EQ(result.vsiOrTag().value(), 8192u);
  // 256 stands for no profile here, as the validity check on the next line shows.
  EXPECT_EQ(result.inLifProfile().value(), 256u);
  EXPECT_FALSE(result.inLifProfileValid());
  EXPECT_FALSE(result.features().iveProfileForSubIntfValid() ||
               result.features().eveProfileForSubIntfValid());
  EXPECT_THROW(result.hash(), Zel::UnhashableError);
  EXPECT_EQ(VlanMappingStatusKey().acIndex().value(), 0xffffffffu);
  // The errors are made from their numbers: 0 to 8 give false, 9 and 10 give true.
  for (int error = 0; error <= 10; ++error) {
    EXPECT_EQ(VlanTagToVsiMapperStatusType(Error(error), result).isSuccessOrResolverInactive(), error >= 9);
  }
}

// The features hold a cross-connect value of their own and sit inside a result or a config, so
// parsing has to find the end of each nested value correctly.
TEST(MapperValues, NestedValuesRoundTripThroughTheirText) {
  VlanTagToVsiMapperFeatures features(true, false, true);
  features.pwxAcRxTxInfoIs(PwxAcRxTxInfo(true));
  features.eveProfileForSubIntfIs(3);
  const VlanTagToVsiMapperStatusType status(Error::vlanTagToVsiMapLagMismatch, {5, 6, features, subIntf});
  const SviMappingConfigKey key(9, {port, 5, 6, App::pvlan, features, 200, subIntf});
  EXPECT_EQ(VlanTagToVsiMapperStatusType(status.stringValue()), status);
  EXPECT_EQ(SviMappingConfigKey(key.stringValue()), key);
}

// Answers a config key with success and the config's own value, or removes the status once the
// config is gone. The callback keeps both tables by reference, so they have to outlive the
// reactor; the test declares them before it for that reason.
class FakeMapper : public Zel::Reactor {
 public:
  FakeMapper(const VlanTagToVsiMapperConfig& config, VlanTagToVsiMapperStatus& status) {
    watch(config.config(), [&config, &status](const Key& key) {
      // The notification carries only the key, so a look into the table tells a write from a
      // removal.
      if (config.configHas(key)) {
        status.statusIs(key, {Error::vlanTagToVsiMapSuccess, config.config(key)});
      } else {
        status.statusDel(key);
      }
    });
  }
};

TEST(Mapper, AnswersEachChangedRequestAtOnce) {
  const auto config = vlanTagToVsiMapperConfigFactory("config");
  const auto status = VlanTagToVsiMapperStatus::VlanTagToVsiMapperStatusIs("status");
  const auto mapper = Zel::create<FakeMapper>(*config, *status);
  const auto requester = watcherOf(status->status());
  const Key key = Key::newIngressKey(port, 10, 0, tagged, App::cpu);
  Key onFap = key;
  onFap.fapIdIs(1);
  VlanTagToVsiMapperFeatures features;

  config->configIs(key, {10, 0, features, {}});
  EXPECT_TRUE(status->status(key).isSuccessOrResolverInactive());
  config->configIs(key, {10, 0, features, {}});
  // The second write repeats the same value and wakes nobody, so the key is recorded once for two
  // writes.
  EXPECT_THAT(requester->keys, ElementsAre(key));
  // Raising the bump makes the value differ, which gets an otherwise unchanged request answered
  // again.
  features.bumpInc(1);
  config->configIs(key, {10, 0, features, {}});
  config->configIs(onFap, {10, 0, features, {}});
  // The key with FAP 1 is an entry of its own. The exchange empties the list, so that the next
  // check sees only the removals.
  EXPECT_THAT(std::exchange(requester->keys, {}), ElementsAre(key, key, onFap));

  config->configDelAll();
  EXPECT_THAT(requester->keys, testing::UnorderedElementsAre(key, onFap));
  EXPECT_TRUE(status->status().empty());
}

TEST(SubIntfMapping, AHostKeepsTheKeysOfEachDirectionByName) {
  const Zel::Any tables = Zel::construct("Hardware::VornTunnel::SubIntfIdToMapperKey");
  const Key key = Key::newIngressKey(port, 10, 0, tagged, App::subIntf);
  tables.set("inMapperKey", {"Ethernet1.5"}).set("mapperKey", {key});
  // Setting the same name again returns the table that is already there, with the key stored above
  // still in it.
  EXPECT_TRUE(tables.set("inMapperKey", {"Ethernet1.5"}).call("mapperKeyHas", {key}).as<bool>());
  EXPECT_TRUE(tables.get("outMapperKey", {"Ethernet1.5"}).isNull());
  // Filling the ingress table does not fill the lookup from key to sub-interface, which answers
  // with an empty id.
  EXPECT_EQ(tables.get("subIntfId", {key}).as<IntfId>(), IntfId());
}

TEST(CounterIndex, EachIsHandedOutOnceUntilItIsFreed) {
  const auto manager = SubIntfCounterIndexManager::SubIntfCounterIndexManagerIs();
  // The lowest free index comes first, from 0 to 4095, and 65535 reports that none is left.
  for (int index = 0; index < 4096; ++index) ASSERT_EQ(manager->allocIndex(), index);
  EXPECT_EQ(manager->allocIndex(), 65535);
  manager->free(77);
  // Initializing again must not refill the pool: only the freed 77 comes back, then 65535 again.
  manager->handleInitialized();
  EXPECT_EQ(manager->allocIndex(), 77);
  EXPECT_EQ(manager->allocIndex(), 65535);
}

// As the agent calls it. An index that is not allocated is refused, the pool is not made again while it is
// there, and one that a host makes after dropping it gives no index past 4095, nor one that it lacks.
TEST(CounterIndex, AHostCanNeitherFreeWhatIsNotAllocatedNorGetWhatThePoolLacks) {
  const Zel::Any manager = Zel::construct("Hardware::VornTunnel::SubIntfCounterIndexManager");
  const auto alloc = [&] { return manager.call("allocIndex").as<U32>(); };
  EXPECT_EQ(alloc(), 0);
  // Only 0 is taken at this point. 1 and 4095 belong to the pool but are free, 4096 and 65535 lie
  // outside it, and all four are refused.
  for (const U32 index : {1, 4095, 4096, 65535}) {
    EXPECT_THROW(manager.call("free", {index}), Zel::RangeError) << index;
  }
  manager.call("free", {0});
  EXPECT_THROW(manager.call("free", {0}), Zel::RangeError);

  for (int index = 0; index < 3; ++index) ASSERT_EQ(alloc(), index);
  const Zel::Any pool = manager.get("bitmap");
  // Each list differs in one place from the pool that is there, which has the arguments 0, 4096
  // and "allSet".
  for (const Zel::Any::List& arguments :
       {Zel::Any::List{0, 5000, "allSet"}, Zel::Any::List{1, 4096, "allSet"}, Zel::Any::List{0, 4096, 1}}) {
    EXPECT_THROW(manager.call("bitmapIs", arguments), Zel::RangeError);
  }
  manager.call("handleInitialized");
  EXPECT_EQ(manager.call("bitmapIs", {0, 4096, "allSet"}).as<Ptr<const Pilko::Node>>(),
            pool.as<Ptr<const Pilko::Node>>());
  // 0, 1 and 2 are still marked as taken, so neither call above touched the pool.
  EXPECT_EQ(alloc(), 3);

  manager.call("bitmapDel");
  EXPECT_EQ(alloc(), 65535);
  EXPECT_THROW(manager.call("free", {0}), Zel::RangeError);
  // The pool made here has 5000 places, yet the manager stops after index 4095.
  manager.call("bitmapIs", {0, 5000, "allSet"});
  for (int index = 0; index < 4096; ++index) ASSERT_EQ(alloc(), index);
  EXPECT_EQ(alloc(), 65535);
  EXPECT_THROW(manager.call("handleInitialized"), Zel::RangeError);
  manager.call("bitmapDel");
  manager.call("bitmapIs", {0, 10, "allSet"});
  for (int index = 0; index < 10; ++index) ASSERT_EQ(alloc(), index);
  EXPECT_EQ(alloc(), 65535);
  EXPECT_THROW(manager.call("free", {10}), Zel::RangeError);
  manager.call("bitmapDel");
  manager.call("handleInitialized");
  EXPECT_EQ(alloc(), 0);
}

// A host that clears `initialized` gets no index and frees none, and the pool stays as it was.
TEST(CounterIndex, ClearingInitializedByNameStopsTheManagerWithoutLosingAnIndex) {
  const Zel::Any manager = Zel::construct("Hardware::VornTunnel::SubIntfCounterIndexManager");
  EXPECT_EQ(manager.call("allocIndex").as<U32>(), 0);
  manager.call("initializedIs", {false});
  // This throws, unlike an empty pool, which answers 65535.
  EXPECT_THROW(manager.call("allocIndex"), Zel::RangeError);
  EXPECT_THROW(manager.call("free", {0}), Zel::RangeError);
  manager.call("handleInitialized");
  // 0 was taken before the flag was cleared and still is, so 1 comes next and 0 can be freed
  // below.
  EXPECT_EQ(manager.call("allocIndex").as<U32>(), 1);
  EXPECT_THROW(manager.call("free", {2}), Zel::RangeError);
  manager.call("free", {0});
}

}  // namespace
