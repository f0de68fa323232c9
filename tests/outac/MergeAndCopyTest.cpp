#include "base/zel/Reflection.h"
#include "tests/outac/Fixture.h"

namespace OutAcTest {
namespace {

using testing::HasSubstr;

constexpr Hardware::Vorn::VtAppId other = 4;

TEST(OutAcConfigSm, CopiesCountsAndDropsThoseOfAnApplicationThatLeaves) {
  const auto dir = outAcAppConfigDirFactory("dir");
  const auto config = outAcConfigFactory("config");
  const auto mine = dir->appConfigIs(app);
  mine->reqCountIs(key(1), 2);
  mine->reqCountIs(key(2), 0);
  const auto sm = outAcConfigSmFactory(dir, config, nullptr);
  EXPECT_EQ(config->acRequest().size(), 1);

  mine->reqCountIs(key(1), 3);
  EXPECT_EQ(config->acRequest(key(1))->reqCount(app), 3);
  Zel::Any(sm).call("handleAppConfig", {app});  // it is still in the directory
  EXPECT_EQ(config->acRequest(key(1))->reqCount(app), 3);
  mine->reqCountIs(key(1), 0);
  EXPECT_TRUE(config->acRequest().empty());
  dir->appConfigIs(other)->reqCountIs(key(1), 1);
  EXPECT_TRUE(config->acRequest().empty()) << "the key is another application's";

  mine->reqCountIs(key(1), 1);
  mine->reqCountIs(key(2), 1);
  config->acRequest(key(2))->reqCountIs(other, 1);
  dir->appConfigDel(app);
  mine->reqCountIs(key(3), 1);
  EXPECT_EQ(config->acRequest().size(), 1);
  EXPECT_FALSE(config->acRequest(key(2))->reqCountHas(app));
}

struct StatusCopy : testing::Test {
  bool has(Hardware::Vorn::VtAppId id, const OutAcKey& acKey) {
    return dir->appStatus(id)->acEntryHas(acKey);
  }

  const Ptr<OutAcStatus> status = outAcStatusFactory("status");
  const Ptr<OutAcConfig> config = outAcConfigFactory("config");
  const Ptr<OutAcAppStatusDir> dir = outAcAppStatusDirFactory("dir");
};

TEST_F(StatusCopy, AnApplicationHasAnEntryWhileItCountsTheKeyAndTheKeyIsAllocated) {
  const auto sm = outAcStatusSmFactory(status, config, dir);
  const auto request = config->acRequestIs(key(1));
  request->reqCountIs(app, 1);
  EXPECT_FALSE(has(app, key(1)));
  status->acEntryIs({key(1), 7});
  request->reqCountIs(other, 1);
  EXPECT_EQ(dir->appStatus(other)->acEntry(key(1)).acIndex(), 7);
  status->acEntryIs({key(1), 8});
  EXPECT_EQ(dir->appStatus(app)->acEntry(key(1)).acIndex(), 8);

  request->reqCountDel(app);
  EXPECT_FALSE(has(app, key(1)));
  EXPECT_TRUE(has(other, key(1)));
  status->acEntryDel(key(1));
  EXPECT_FALSE(has(other, key(1)));
}

TEST_F(StatusCopy, TheStartDropsStaleEntriesButKeepsOneThatNobodyRequests) {
  const OutAcKey unallocated = key(1), others = key(2), unrequested = key(3);
  for (const OutAcKey& acKey : {unallocated, others, unrequested}) {
    dir->appStatusIs(app)->acEntryIs({acKey, 1});
  }
  status->acEntryIs({others, 2});
  status->acEntryIs({unrequested, 3});
  config->acRequestIs(unallocated)->reqCountIs(app, 1);
  config->acRequestIs(others)->reqCountIs(other, 1);

  const auto sm = outAcStatusSmFactory(status, config, dir);
  EXPECT_FALSE(has(app, unallocated));
  EXPECT_FALSE(has(app, others));
  EXPECT_TRUE(has(app, unrequested));
  EXPECT_TRUE(has(other, others));
}

// A start whose copy finds every entry as the status has it still drops what is stale beside them.
TEST_F(StatusCopy, TheStartDropsStaleEntriesWhereTheCopyChangesNothing) {
  const OutAcKey kept = key(1), unallocated = key(2), uncounted = key(3);
  for (const OutAcKey& acKey : {kept, unallocated, uncounted}) dir->appStatusIs(app)->acEntryIs({acKey, 4});
  dir->appStatusIs(other)->acEntryIs({kept, 4});
  status->acEntryIs({kept, 4});
  status->acEntryIs({uncounted, 4});
  for (const auto id : {app, other}) config->acRequestIs(kept)->reqCountIs(id, 1);
  config->acRequestIs(unallocated)->reqCountIs(app, 1);
  config->acRequestIs(uncounted)->reqCountIs(other, 1);
  dir->appStatusIs(other)->acEntryIs({uncounted, 4});

  const auto sm = outAcStatusSmFactory(status, config, dir);
  EXPECT_TRUE(has(app, kept));
  EXPECT_TRUE(has(other, kept));
  EXPECT_FALSE(has(app, unallocated));
  EXPECT_FALSE(has(app, uncounted));
  EXPECT_TRUE(has(other, uncounted));
}

// After the start every request that it found is followed: one whose entry the status holds, counted or not,
// and one still waiting for its entry.
TEST_F(StatusCopy, TheStartFollowsEveryRequestThatItFinds) {
  const OutAcKey held = key(1), waiting = key(2), uncounted = key(3);
  status->acEntryIs({held, 5});
  status->acEntryIs({uncounted, 7});
  for (const OutAcKey& acKey : {held, waiting}) {
    for (const auto id : {app, other}) config->acRequestIs(acKey)->reqCountIs(id, 1);
  }
  config->acRequestIs(uncounted);

  const auto sm = outAcStatusSmFactory(status, config, dir);
  status->acEntryIs({waiting, 6});
  for (const OutAcKey& acKey : {held, waiting}) {
    EXPECT_TRUE(has(app, acKey));
    config->acRequest(acKey)->reqCountDel(app);
    EXPECT_FALSE(has(app, acKey));
    EXPECT_TRUE(has(other, acKey));
  }
  config->acRequest(uncounted)->reqCountIs(app, 1);
  EXPECT_EQ(dir->appStatus(app)->acEntry(uncounted).acIndex(), 7);
}

// A machine of another test of eligibility: a key's entry is copied while the status holds it and its twin in
// the common pool, which the test asks the status for after the key itself.
class TwinnedStatusSm : public OutAcStatusSm {
  ZEL_TYPE(TwinnedStatusSm)
  ZEL_CONSTRUCTOR(TwinnedStatusSm, Ptr<const OutAcStatus> status, Ptr<const OutAcConfig> config,
                  Ptr<OutAcAppStatusDir> appStatusDir)
      : OutAcStatusSm(std::move(status), std::move(config), std::move(appStatusDir)) {}

  bool eligibleInAppStatus(const OutAcKey& acKey) const override {
    OutAcKey twin = acKey;
    twin.poolIs(poolCommon);
    return OutAcStatusSm::eligibleInAppStatus(acKey) && OutAcStatusSm::eligibleInAppStatus(twin);
  }
};

// Each key is copied with its own entry, not with the one that the test found last.
TEST_F(StatusCopy, AMachineOfAnotherTestCopiesWhatItAdmitsWithTheKeysOwnEntry) {
  const auto sm = Zel::create<TwinnedStatusSm>(status, config, dir);
  const OutAcKey svi = key(1, 0, poolSviEgress), twin = key(1);
  config->acRequestIs(svi)->reqCountIs(app, 1);
  status->acEntryIs({svi, 6});
  EXPECT_FALSE(has(app, svi)) << "its twin is not allocated";
  status->acEntryIs({twin, 5});
  status->acEntryIs({svi, 7});
  EXPECT_EQ(dir->appStatus(app)->acEntry(svi).acIndex(), 7);
  status->acEntryDel(twin);
  status->acEntryIs({svi, 8});
  EXPECT_FALSE(has(app, svi));
}

TEST(OutAcSm, TheWriteIsCachedAndQueuedBeforeTheIndexIsPublished) {
  struct Watcher : Zel::Reactor {
    Watcher(const OutAcStatus& status, const std::function<void()>& told) {
      watch(status.acEntry(), [&told](const OutAcKey&) { told(); });
    }
  };
  for (const Hardware::ChipType chip : {Sim::jericho, Sim::jericho2}) {
    Switch box({chip});
    const Quillix::CmdRingConfig& ring = *box.allocSm().cmdRingConfig();
    const U64 version = ring.enqueueVersion();
    std::vector<U64> queued;
    const std::function<void()> told = [&] { queued.push_back(ring.enqueueVersion() - version); };
    const auto watcher = Zel::create<Watcher>(*box.outAc.table.status, told);
    box.request(key(1));
    EXPECT_THAT(queued, testing::ElementsAre(1));
    EXPECT_EQ(box.allocSm().mdbEedbTable()->cacheSize(), chip == Sim::jericho2 ? 1 : 0);
  }
}

TEST(FapOutAcManager, SplitsThePoolsAndGuardsItsIndices) {
  OutAcIndexSet reserved;
  reserved.acIndexIs(1, true);
  const auto set = fapOutAcManagerSetFactory();
  const auto manager = set->managerIs(0, 3, reserved);

  constexpr OutAcIndex any = OutAcIndex::anyIndex(), none = OutAcIndex::invalid();
  const std::tuple<OutAcPool, OutAcIndex, OutAcIndex> steps[] = {
      {poolCommon, 1, none},        {poolCommon, 3, none},           {poolCommon, 2, 2},
      {poolCommon, any, 0},         {poolCommon, any, none},         {poolL3Subinterface, 2, none},
      {poolL3Subinterface, any, 1}, {poolL3Subinterface, any, none}, {poolSviEgress, 1, 1}};
  for (const auto& [pool, wanted, got] : steps) {
    EXPECT_EQ(manager->allocIndex(pool, wanted), got) << pool << " " << wanted;
  }

  EXPECT_EQ(set->managerIs(0, 3, reserved), manager);
  EXPECT_THAT([&] { set->managerIs(0, 4, {}); },
              testing::ThrowsMessage<Zel::ReinstantiationError>(HasSubstr("nAcs")));
  EXPECT_THROW(set->managerIs(0, 3, {}), Zel::ReinstantiationError);

  manager->free(poolCommon, 2);
  EXPECT_EQ(manager->allocIndex(poolCommon, 2), 2);
}

// What a manager cannot serve, asked by name, raises the range error and leaves every pool as it was. A
// bitmap that it did not make serves nothing.
TEST(FapOutAcManager, RefusesByNameWhatItCannotServe) {
  OutAcIndexSet reserved;
  reserved.acIndexIs(1, true);
  const auto set = fapOutAcManagerSetFactory();
  const Zel::Any manager(set->managerIs(0, 3, reserved));
  manager.call("allocIndex", {poolCommon, 2});
  manager.call("allocIndex", {poolL3Subinterface, 1});
  manager.call("bitmapDel", {poolSviEgress});
  const Zel::Any tampered(set->managerIs(1, 3, reserved));
  Zel::Any(set->manager(1)->bitmap(poolCommon)).call("availableIs", {9, 3, "allSet"});
  Zel::Any(set->manager(1)->bitmap(poolSviEgress)).call("availableDel");

  const auto inPool = [&](OutAcPool pool, OutAcIndex index) { return Zel::Any::List{pool, index.value()}; };
  const std::tuple<const Zel::Any*, const char*, Zel::Any::List, const char*> calls[] = {
      {&manager, "free", inPool(poolCommon, 0), "(0)::free poolCommon outAC 0 is not in use"},
      {&manager, "free", inPool(poolCommon, 3), "outAC 3 is not within range"},
      {&manager, "free", inPool(poolCommon, OutAcIndex::invalid()), "outAC 4294967295 is not within range"},
      {&manager, "isFree", inPool(poolCommon, 3), "outAC 3 is not within range"},
      {&manager, "isFree", inPool(poolSviEgress, 0), "(0):: Invalid pool poolSviEgress"},
      {&manager, "free", inPool(poolSviEgress, 0), "Invalid pool poolSviEgress"},
      {&manager, "allocIndex", inPool(poolSviEgress, OutAcIndex::anyIndex()), "Invalid pool poolSviEgress"},
      {&tampered, "allocIndex", inPool(poolCommon, OutAcIndex::anyIndex()), "(1):: Invalid pool poolCommon"},
      {&tampered, "allocIndex", inPool(poolSviEgress, 0), "(1):: Invalid pool poolSviEgress"},
  };
  for (const auto& [target, operation, arguments, why] : calls) {
    EXPECT_THAT([&] { target->call(operation, arguments); },
                testing::ThrowsMessage<Zel::RangeError>(HasSubstr(why)))
        << operation << " " << why;
  }
  EXPECT_EQ(tampered.call("allocIndex", {poolL3Subinterface, 1}).as<OutAcIndex>(), 1);
  for (const auto& [nAcs, indices] : {std::pair{0U, OutAcIndexSet()}, {1U, reserved}}) {
    EXPECT_THAT([&] { set->managerIs(2, nAcs, indices); },
                testing::ThrowsMessage<Zel::RangeError>(HasSubstr("does not hold reservedAcs")));
  }
  EXPECT_FALSE(set->managerHas(2));

  // Made again, the bitmaps would free what is in use.
  manager.call("initializedIs", {false});
  manager.call("handleInitialized");
  const std::tuple<OutAcPool, OutAcIndex, OutAcIndex> left[] = {
      {poolCommon, 0, 0},
      {poolCommon, 2, OutAcIndex::invalid()},
      {poolL3Subinterface, 1, OutAcIndex::invalid()}};
  for (const auto& [pool, wanted, got] : left) {
    EXPECT_EQ(manager.call("allocIndex", {pool, wanted.value()}).as<OutAcIndex>(), got)
        << pool << " " << wanted;
  }
}

}  // namespace
}  // namespace OutAcTest
