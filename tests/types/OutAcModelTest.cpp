/*
 * Checks which changes the status and configuration collections publish, and how they are reached
 * by name, printed and walked. A listener subscribes to a collection and records each published
 * key, so the tests can compare the sequence of notifications with the calls that caused it.
 */
#include <gmock/gmock.h>

#include "base/zel/Reactor.h"
#include "base/zel/Reflection.h"
#include "types/FapIds.h"
#include "types/OutAcModel.h"

namespace Hardware::VornTunnel {
namespace {

// Notes the keys that a collection publishes, without keeping its owner alive.
template <class Key>
class Listener : public Zel::Reactor {
 public:
  explicit Listener(const Zel::Signal<Key>& collection) {
    watch(collection, [this](const Key& key) { keys.push_back(key); });
  }
  std::vector<Key> keys;
};

const OutAcKey key({1}, OutAcFormat(), OutAcPool::poolCommon, 4);

TEST(OutAcStatus, PublishesOnlyChanges) {
  const auto status = outAcStatusFactory("status");
  const auto listener = Zel::create<Listener<OutAcKey>>(status->acEntry());
  EXPECT_EQ(status->acEntry(key).acIndex(), OutAcIndex::invalid());
  // The second 5 changes nothing and stays silent, so two keys are published. The first delete
  // adds the third; the second finds no entry, returns a default one and publishes nothing.
  for (const U32 index : {5, 5, 6}) status->acEntryIs({key, index});
  EXPECT_EQ(listener->keys.size(), 2u);
  EXPECT_EQ(status->acEntryDel(key), OutAcEntry(key, 6));
  EXPECT_EQ(status->acEntryDel(key), OutAcEntry());
  EXPECT_THAT(listener->keys, testing::ElementsAre(key, key, key));
}

// Each request goes through both maps, so they run one copy of the map's code, and behave alike.
TEST(OutAcStatus, AndAnApplicationsStatusKeepTheirEntriesInOneKindOfMap) {
  static_assert(std::is_same_v<decltype(std::declval<OutAcStatus>().acEntry()),
                               decltype(std::declval<OutAcAppStatus>().acEntry())>);
  const auto status = outAcStatusFactory("status");
  const auto appStatus = outAcAppStatusFactory(4);
  status->acEntryIs({key, 5});
  appStatus->acEntryIs({key, 6});
  EXPECT_EQ(status->acEntry(key).acIndex(), OutAcIndex(5));
  EXPECT_EQ(appStatus->acEntry(key).acIndex(), OutAcIndex(6));
}

TEST(OutAcAppConfigDir, AnnouncesTheRemovalOfEachApplicationAsItGoes) {
  auto dir = outAcAppConfigDirFactory("dir");
  dir->appConfigIs(4);
  dir->appConfigIs(9);
  // Subscribing after both applications exist keeps their creation out of the recorded keys, so
  // what is left comes from the removal.
  const auto listener = Zel::create<Listener<Vorn::VtAppId>>(dir->appConfig());
  dir = nullptr;
  EXPECT_THAT(listener->keys, testing::UnorderedElementsAre(4, 9));
}

TEST(OutAcAppConfigDir, TakesRequestsByName) {
  const Zel::Any dir = Zel::construct("Hardware::VornTunnel::OutAcAppConfigDir", {"dir"});
  // The second set acts on what the first returns, the configuration of application 4. The key
  // travels as text and must parse back to the same key.
  dir.set("appConfig", {4}).set("reqCount", {key.stringValue(), 3});
  EXPECT_EQ(dir.as<Ptr<OutAcAppConfigDir>>()->appConfig(4)->reqCount(key), 3u);
}

TEST(FapIds, PrintsItsIdsInAscendingOrder) {
  const auto fapIds = fapIdsFactory();
  fapIds->allLiveIs(true);
  fapIds->fapIs(10, true);
  fapIds->fapIs(2, false);
  EXPECT_EQ(stringValue(fapIds), "FapIds: allLive:1 fap: 2 10");
  // A null pointer prints as well, instead of being followed.
  EXPECT_EQ(stringValue(Ptr<FapIds>()), "FapIds: None");
}

TEST(FapIds, DeletesTheIdAtWhichAWalkStands) {
  const auto fapIds = fapIdsFactory();
  for (const U16 fap : {2, 5, 9}) fapIds->fapIs(fap, fap != 5);
  auto at = fapIds->fap().begin();
  // fapDel returns the flag stored with the id, not whether it removed something: 5 was stored
  // with false and is still gone at the end. The iterator stays usable after the removal, and ++
  // moves it to the next id.
  EXPECT_TRUE(fapIds->fapDel(at));
  ++at;
  EXPECT_FALSE(fapIds->fapDel(at));
  ++at;
  ++at;  // the end, past 9
  // At the end there is nothing to remove, so the call returns false and 9 stays.
  EXPECT_FALSE(fapIds->fapDel(at));
  EXPECT_EQ(stringValue(fapIds), "FapIds: allLive:0 fap: 9");
}

}  // namespace
}  // namespace Hardware::VornTunnel
