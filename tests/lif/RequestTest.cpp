/*
 * Drives LIF index allocation through a simulated Switch. An application asks either with a
 * counted entry in reqCount, where equal entries share one index, or with a key in uniqueReq,
 * where the key has an index to itself. The tests compare the places where an answer shows: the
 * application's status, the shared status, the use counts, the shadow table and the chip rows.
 * Requests are answered once the Switch is started, and it then stays in startup mode until that
 * is ended, which affects whether a freed index is given out again.
 */
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "lif/InLifUtils.h"
#include "tests/lif/Switch.h"

namespace Hardware::VornTunnel {
namespace {

using testing::ElementsAre;

TEST(LifRequest, EqualEntriesShareAnIndexUntilTheLastApplicationLetsGo) {
  Switch s({Sim::jericho});
  s.start();
  const U64 version = s.ring().enqueueVersion();
  s.request(appA, ac(7));
  EXPECT_EQ(s.request(appA, ac(7)), VornLifIndex(0, 2));
  EXPECT_EQ(s.request(appB, ac(7)), VornLifIndex(0, 2));
  EXPECT_EQ(s.requestUnique(appB, 5, ac(7)), VornLifIndex(1, 2));
  // Four requests queue two writes: the three for the shared ac(7) need one row at index 0, and
  // key 5 needs its own at index 1.
  EXPECT_EQ(s.ring().enqueueVersion(), version + 2);
  EXPECT_EQ(s.lif.lifSm->config()->lifRequest(ac(7))->reqCount(appA), 2u);
  s.lif.config(appB)->reqCountIs(ac(7), 5);  // copied, not added; no index moves
  EXPECT_EQ(s.lif.lifSm->config()->lifRequest(ac(7))->reqCount(appB), 5u);
  EXPECT_EQ(s.lif.status(appB)->lifEntry(ac(7)), VornLifIndex(0, 2));
  EXPECT_THAT(s.onChip(0, VornLifIndex(0, 2)), testing::Contains(7));

  // appB's count drops from 5 to 0 in one step, which ends its request. appA's goes from 2 to 1,
  // so the entry keeps index 0.
  s.lif.config(appB)->reqCountIs(ac(7), 0);
  doDecrementRefCountOnLif(ac(7), s.lif.config(appA));
  EXPECT_FALSE(s.lif.status(appB)->lifEntryHas(ac(7)));
  EXPECT_EQ(s.lif.status(appA)->lifEntry(ac(7)), VornLifIndex(0, 2));

  // The first call takes appA's count from 1 to 0 and ends the entry. The second finds no count
  // and must leave the map empty.
  doDecrementRefCountOnLif(ac(7), s.lif.config(appA));
  doDecrementRefCountOnLif(ac(7), s.lif.config(appA));
  EXPECT_TRUE(s.lif.config(appA)->reqCount().empty() && s.lif.status(appA)->lifEntry().empty());
  EXPECT_THAT(s.onChip(0, VornLifIndex(0, 2)), ElementsAre(0, 0, 0, 0));
  EXPECT_FALSE(s.lif.table.shadow->lifEntry({0, 2}));
  // The freed index 0 goes to ac(8). When ac(7) returns, 0 is taken by ac(8) and 1 by key 5, so it
  // gets 2.
  EXPECT_EQ(s.request(appA, ac(8)), VornLifIndex(0, 2));
  EXPECT_EQ(s.request(appA, ac(7)), VornLifIndex(2, 2));

  // The end of a shared entry takes its value out of every status, whoever wrote it there.
  s.requestUnique(appB, 5, ac(8));
  s.lif.config(appA)->reqCountDel(ac(8));
  EXPECT_FALSE(s.lif.status(appB)->lifEntryHas(ac(8)));

  EXPECT_EQ(s.requestUnique(appB, 5, ac(9)), VornLifIndex(1, 2));
  EXPECT_THAT(s.onChip(0, VornLifIndex(1, 2)), testing::Contains(9));
  s.lif.config(appB)->uniqueReqDel(5);
  EXPECT_TRUE(s.lif.status(appB)->uniqueLifEntry().empty());
  // Index 0 was freed with ac(8) and index 1 with key 5. The one still in use is 2, held by ac(7).
  EXPECT_EQ(s.inUse(2), 1u);
}

// An entry of another kind may start in another bank: the key then moves there, and its old index is
// cleared. One of the same bank keeps the index.
TEST(LifRequest, AUniqueKeyWhoseEntryChangesBankMovesToIt) {
  Switch s({Sim::jericho});
  s.start();
  const VornLifIndex circuit = s.requestUnique(appA, 1, ac(1));
  EXPECT_EQ(circuit, VornLifIndex(0, AradLifBank::lifBankAc()));
  const VornLifIndex tunnel = s.requestUnique(appA, 1, vtep(1));
  // 32768 - 4095 = 28673, the first index of the range at the top of the bank.
  EXPECT_EQ(tunnel, VornLifIndex(32768 - 4095, AradLifBank::lifBankWellKnown()));
  EXPECT_EQ(s.inUse(AradLifBank::lifBankAc()), 0u);
  EXPECT_FALSE(s.lif.table.lifIndexToEntry->lifEntryAndUniqueKeyHas(circuit));
  EXPECT_FALSE(s.lif.table.shadow->lifEntry(circuit));
  EXPECT_THAT(s.onChip(0, circuit), ElementsAre(0, 0, 0, 0));
  EXPECT_THAT(s.onChip(0, tunnel), testing::Contains(1));
  // vtep(2) starts in the same bank as vtep(1), so the key stays put and its row is rewritten.
  EXPECT_EQ(s.requestUnique(appA, 1, vtep(2)), tunnel);
  EXPECT_THAT(s.onChip(0, tunnel), testing::Contains(2));
}

// Notes how many batches the ring holds when a status change is announced. An application may use
// an index as soon as it sees it, so the write of its row has to be queued by then.
TEST(LifRequest, TheWriteIsQueuedBeforeAnApplicationSeesTheIndex) {
  struct Application : Zel::Reactor {
    Application(Switch& s, std::vector<U32>& queued) {
      const auto count = [&](const AradLifEntry&) { queued.push_back(s.ring().cmdBatchCount()); };
      watch(s.lif.lifSm->status()->lifEntry(), count);
      watch(s.lif.status(appA)->lifEntry(), count);
    }
  };
  Switch s({Sim::jericho2});
  s.start();
  // The callback keeps references to s and queued, so both are declared before application and
  // destroyed after it.
  std::vector<U32> queued;
  const auto application = Zel::create<Application>(s, queued);
  s.request(appA, ac(1));
  s.requestUnique(appA, 1, ac(2));
  // ac(1) shows up in both watched maps with one batch queued, giving 1, 1. The unique request is
  // seen once, when its own batch makes it 2.
  EXPECT_THAT(queued, ElementsAre(1, 1, 2));
}

// Bank 2 has 21845 indices here, 0 to 21844, and the loop takes them all. A request refused after
// that stays refused until it is withdrawn, even if room appears.
TEST(LifRequest, AFullBankAnswersNothingAndDoesNotRetry) {
  Switch s({Sim::jericho});
  s.start();
  for (U32 n = 0; n < 21845; ++n) ASSERT_EQ(s.request(appA, ac(n)).index(), n);
  s.agent.settle();
  EXPECT_FALSE(s.request(appB, ac(30000)));
  EXPECT_TRUE(s.indexMgr().startupMode()) << "the one request is refused, not the mode ended";
  EXPECT_EQ(s.inUse(2), 21845u);
  // The refusal is kept as an entry of the shared status with an empty index; the application's
  // own status gets no entry.
  EXPECT_TRUE(s.lif.lifSm->status()->lifEntryHas(ac(30000)));
  EXPECT_FALSE(s.request(appB, ac(30000)) || s.lif.status(appB)->lifEntryHas(ac(30000)));

  // A unique request that fails records the failure in the shared status, but leaves an equal shared entry
  // alone.
  EXPECT_FALSE(s.requestUnique(appB, 2, ac(30001)));
  EXPECT_TRUE(s.lif.lifSm->status()->lifEntryHas(ac(30001)) && !s.lif.status(appB)->lifEntryHas(ac(30001)));
  // A key cannot share index 5 with appA, so it needs a free one and fails. The failure must not
  // replace the answer that appA already has for ac(5).
  EXPECT_FALSE(s.requestUnique(appB, 1, ac(5)));
  EXPECT_EQ(s.lif.status(appA)->lifEntry(ac(5)), VornLifIndex(5, 2));

  // Index 5 is free now, but repeating the request still meets the recorded refusal. Deleting
  // appB's count ends that entry, and the request after it counts as new and takes index 5.
  s.lif.config(appA)->reqCountDel(ac(5));
  EXPECT_FALSE(s.request(appB, ac(30000)));
  s.lif.config(appB)->reqCountDel(ac(30000));
  EXPECT_EQ(s.request(appB, ac(30000)), VornLifIndex(5, 2));
}

TEST(LifRequest, VtepsKeepToTheTopOfTheirBank) {
  Switch jericho({Sim::jericho});
  jericho.start();
  EXPECT_EQ(jericho.request(appA, vtep(1)), VornLifIndex(28673, 1));

  // The bank also holds well-known entries, so it gives out no freed index while startup mode lasts.
  jericho.lif.config(appA)->reqCountDel(vtep(1));
  // 28673 is free again but withheld, so the next VTEP gets 28674.
  EXPECT_EQ(jericho.request(appA, vtep(2)), VornLifIndex(28674, 1));
  EXPECT_TRUE(jericho.indexMgr().startupMode());
}

TEST(LifRequest, AVtepWhoseRangeIsFullTakesAnyIndexThatIsNotWellKnown) {
  setenv("SIMULATION_VMID", "1", 1);
  Switch s({Sim::jericho});
  // The size is set before start(). At 64 the VTEP range is just ten indices, 54 to 63, and the
  // eleventh VTEP has to go below it, to 30.
  s.lif.table.bankSize = 64;
  s.start();
  unsetenv("SIMULATION_VMID");
  for (U32 n = 0; n < 10; ++n) EXPECT_EQ(s.request(appA, vtep(n)), VornLifIndex(54 + n, 1));
  EXPECT_EQ(s.request(appA, vtep(10)), VornLifIndex(30, 1));

  const auto bank = Pilko::dynamicCast<LifBankVtep>(s.indexMgr().lifBank(1));
  // The bank remembers what it placed outside the range and forgets it once freed. With looseAlloc
  // off the same request gets nothing, because 54 to 63 are still taken.
  EXPECT_EQ(bank->looseAllocEntry().size(), 1u);
  s.lif.config(appA)->reqCountDel(vtep(10));
  EXPECT_TRUE(bank->looseAllocEntry().empty());
  bank->looseAllocIs(false);
  EXPECT_FALSE(s.request(appA, vtep(10)));
}

TEST(LifRequest, UnusableIndicesAreSkippedAndNotCounted) {
  Switch s({Sim::jericho2});
  s.start();
  const auto capacity = inLifCapacityFactory(s.agent.vornStatus, s.agent.mdbCapabilities, true, 64);
  capacity->unusableEntryIs({0, 2});
  const auto manager =
      lifIndexMgrSmFactory(s.agent.vornStatus, capacity, LifIndexToEntry::LifIndexToEntryIs());
  // Index 0 is passed over during startup mode and after it, so the entries get 1 and 2. The use
  // count is 2, not 3.
  EXPECT_EQ(manager->alloc(ac(1), false), VornLifIndex(1, 2));
  manager->startupModeIs(false);
  EXPECT_EQ(manager->alloc(ac(2), false), VornLifIndex(2, 2));
  EXPECT_EQ(capacity->numEntriesInUse(2), 2u);

  // Index 3 was never given out, a bank of 64 ends at index 63, and there is no bank 4.
  // EXPECT_DEATH runs its statement in a child process, so the manager here is unchanged. A null
  // map raises an exception instead.
  EXPECT_DEATH(manager->free({3, 2}), "LifMgrSm.*!freeBmp");
  EXPECT_DEATH(manager->mark({64, 2}, LifType::acMp), "lifIndex.index\\(\\) < size");
  EXPECT_DEATH(manager->mark({0, 4}, LifType::acMp), "Unknown lifBank 4");
  EXPECT_THROW(lifIndexMgrSmFactory(s.agent.vornStatus, capacity, nullptr), Zel::NullArgumentError);
}

// Kinds without a format on either generation, and data that names no id. The agent's text form of each.
constexpr std::string_view refused[] = {
    "Hardware::VornTunnel::AradLifEntry(lifType=kind3, dataWords=[1, 0, 0, 0, 0, 0, 0])",
    "Hardware::VornTunnel::AradLifEntry(lifType=kind5, dataWords=[2, 0, 0, 0, 0, 0, 0])",
    "Hardware::VornTunnel::AradLifEntry(lifType=kind6, dataWords=[3, 0, 0, 0, 0, 0, 0])",
    "Hardware::VornTunnel::AradLifEntry(lifType=acMp, dataWords=[4, 0, 144115188075855872, 0, 0, 0, 0])",
};

TEST(LifRequest, AnEntryThatNoChipCanWriteIsRefusedOnBothRoads) {
  for (const std::vector<ChipType>& faps :
       std::vector<std::vector<ChipType>>{{Sim::jericho}, {Sim::jericho2}, {Sim::jericho, Sim::jericho2}}) {
    Switch s(faps);
    s.start();
    const VornLifIndex held = s.requestUnique(appA, 1, ac(1));
    s.agent.settle();
    const U64 version = s.ring().enqueueVersion();
    const Zel::Any config(s.lif.config(appA));
    const Zel::Capture capture;
    Zel::traceSettingIs("LifMgrSm/0");
    for (U32 n = 0; n < std::size(refused); ++n) {
      // Key 1 is already held, so the refused entries use keys 2 to 5.
      config.call("reqCountIs", {refused[n], 1});
      config.call("uniqueReqIs", {2 + n, refused[n]});
      const auto entry = Zel::fromText<AradLifEntry>(refused[n]);
      EXPECT_FALSE(s.lif.status(appA)->lifEntryHas(entry)) << refused[n];
      EXPECT_EQ(s.lif.lifSm->status()->lifEntry(entry), VornLifIndex());
    }
    EXPECT_EQ(s.ring().enqueueVersion(), version);
    EXPECT_EQ(s.lif.status(appA)->uniqueLifEntry().size(), 1u);

    // A key that changes to such an entry lets go of its index, which is written empty.
    config.call("uniqueReqIs", {1, refused[0]});
    Zel::traceSettingIs("");
    EXPECT_FALSE(s.lif.status(appA)->uniqueLifEntryHas(1));
    EXPECT_FALSE(s.lif.table.lifIndexToEntry->lifEntryAndUniqueKeyHas(held));
    EXPECT_EQ(s.lif.table.shadow->lifEntry(held), AradLifEntry());
    EXPECT_EQ(s.inUse(2), 0u);
    // Four entries on two roads, and then the change of key 1, leave 2 * 4 + 1 = 9 traces.
    EXPECT_EQ(capture.traces().size(), 2 * std::size(refused) + 1);
    EXPECT_THAT(
        capture.traces().front(),
        testing::StartsWith("AradLifSm::accepts refused Hardware::VornTunnel::AradLifEntry(lifType=kind3"));
    EXPECT_THAT(capture.traces().back(), testing::EndsWith(": unsupported LIF type"));
    // With two traces per entry, the fourth entry's first is at 2 * 3 = 6. Its kind, acMp, is
    // supported; it is refused for its data.
    EXPECT_THAT(capture.traces()[6], testing::EndsWith(": external in-LIF data without an id"));
    s.agent.settle();

    // A kind beyond the last cannot even be formed.
    EXPECT_THROW(config.call("reqCountIs", {"Hardware::VornTunnel::AradLifEntry(lifType=kind32, "
                                            "dataWords=[1, 0, 0, 0, 0, 0, 0])",
                                            1}),
                 Zel::Error);
    // A refused request stays in the configuration, so the four entries are still there. The text
    // with kind32 throws and adds none.
    EXPECT_EQ(s.lif.config(appA)->reqCount().size(), std::size(refused));
  }
}

TEST(LifRequest, ApplicationsComeWithTheirRequestsAndLeaveThemBehind) {
  Switch s({Sim::jericho});
  s.start();
  const auto config = LifAppConfig::LifAppConfigIs(appA);
  config->reqCountIs(ac(1), 1);
  config->uniqueReqIs(1, ac(2));
  // The application's status has to exist before its configuration arrives, because the requests
  // inside are answered on arrival. The same call succeeds below, once the status has been asked
  // for.
  EXPECT_DEATH(s.lif.appConfigDir->appConfigIs(config), "appStatus does not exist for 1");

  const auto status = s.lif.status(appA);
  s.lif.appConfigDir->appConfigIs(config);
  EXPECT_TRUE(status->lifEntry(ac(1)) && status->uniqueLifEntry(1));
  // After the configuration has left the directory its changes are no longer followed: emptying it
  // frees nothing, and both indices stay in use.
  s.lif.appConfigDir->appConfigDel(appA);
  config->reqCountDelAll();
  config->uniqueReqDelAll();
  EXPECT_EQ(s.inUse(2), 2u);

  // Another configuration for an application that has one is refused, typed or by name, and changes nothing:
  // the directory holds the one that is served, and requests through it are answered.
  const VornLifIndex served = s.request(appB, ac(3));
  const Ptr<LifAppConfig> kept = s.lif.appConfigDir->appConfig(appB);
  EXPECT_THROW(s.lif.appConfigDir->appConfigIs(LifAppConfig::LifAppConfigIs(appB)),
               Zel::ReinstantiationError);
  EXPECT_THAT(
      [&] {
        Zel::Any(s.lif.appConfigDir)
            .set("appConfig", {Zel::construct("Hardware::VornTunnel::LifAppConfig", {appB})});
      },
      testing::ThrowsMessage<Zel::ReinstantiationError>(
          testing::HasSubstr("already exists for 2 with other arguments")));
  EXPECT_EQ(s.lif.appConfigDir->appConfig(appB), kept);
  EXPECT_EQ(s.lif.status(appB)->lifEntry(ac(3)), served);
  EXPECT_EQ(s.request(appB, ac(4)), VornLifIndex(served.index() + 1, 2));
  EXPECT_TRUE(s.lif.status(appB)->lifEntry(ac(4)));
}

TEST(LifRequest, TheHostDumpsWhatIsAllocatedAndEndsStartupModeByName) {
  Switch s({Sim::jericho});
  s.start();
  s.request(appA, ac(7));
  const auto context = Ulo::DumpContext::DumpContextIs();
  const Zel::Any root(s.lif.lifSm);
  root.call("dumpState", {context, 1});
  EXPECT_EQ(context->text(),
            " AradLifSm\n   num allocated lif entries: 1\n"
            "     Hardware::VornTunnel::VornLifIndex(index=0, startingBank=2) -> "
            "Hardware::VornTunnel::AradLifEntry(lifType=acMp, dataWords=[7, 0, 0, 0, 0, 0, 0])\n");

  const Zel::Capture capture;
  Zel::traceSettingIs("LifMgrSm/19");
  root.call("debugPrintAllocEntries", {});
  // Ending startup mode by name acts at once, as the last trace shows. This first start found no
  // survivors, so it reports 0 reused.
  root.get("lifIndexMgr").set("startupMode", {false});
  Zel::traceSettingIs("");
  EXPECT_THAT(capture.traces(), ElementsAre("debugPrintAllocEntries: num allocated entries: 1",
                                            testing::HasSubstr("startingBank=2) -> "),
                                            "LifIndexMgrSm::handleStartupMode() numEntriesReused=0"));
}

}  // namespace
}  // namespace Hardware::VornTunnel
