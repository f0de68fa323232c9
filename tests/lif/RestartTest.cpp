/*
 * Checks which indices survive when the agent stops and starts, or is killed. After a stop the
 * same Switch still has its configurations and statuses, so unique keys can be matched with the
 * index their status names. After a kill a new Switch opens the same directory, and the shadow
 * records and chip contents found there are what is left. While startup mode lasts, the indices of
 * survivors are withheld from new entries, and an equal request claims its survivor's index back.
 * Ending the mode releases the unclaimed ones, to waiting unique keys first.
 */
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "tests/lif/Switch.h"
#include "tests/support/Child.h"
#include "tests/support/Traces.h"

namespace Hardware::VornTunnel {
namespace {

TEST(LifRestart, SurvivorsKeepTheirIndicesAndNewEntriesAvoidThem) {
  for (const ChipType chip : {Sim::jericho, Sim::jericho2}) {
    Switch s({chip});
    s.start();
    s.lif.config(appA);  // replayed first
    const VornLifIndex uniqueOfB = s.requestUnique(appB, 1, ac(1));
    const VornLifIndex dropped = s.request(appA, ac(2));
    const VornLifIndex shared = s.request(appB, ac(3));
    s.request(appA, ac(3));
    const VornLifIndex droppedUnique = s.requestUnique(appB, 2, ac(4));
    const VornLifIndex uniqueVtep = s.requestUnique(appB, 3, vtep(1));
    const Sim::Words sharedWords = s.onChip(0, shared);

    // The configurations are edited while no agent runs, so the next start meets the result as a
    // whole: three requests are gone and three are new.
    s.agent.stop();
    s.lif.config(appA)->reqCountDel(ac(2));
    s.lif.config(appA)->reqCountDel(ac(3));
    s.lif.config(appB)->uniqueReqDel(2);
    s.requestUnique(appA, 9, ac(9));
    s.request(appA, ac(10));
    s.request(appA, vtep(2));
    s.start();

    const auto a = s.lif.status(appA), b = s.lif.status(appB);
    EXPECT_EQ(b->uniqueLifEntry(1), uniqueOfB);
    EXPECT_EQ(b->uniqueLifEntry(3), uniqueVtep);
    EXPECT_EQ(b->lifEntry(ac(3)), shared);
    EXPECT_EQ(s.onChip(0, shared), sharedWords);
    EXPECT_FALSE(a->lifEntryHas(ac(2)) || a->lifEntryHas(ac(3)) || b->uniqueLifEntryHas(2));
    EXPECT_THAT(a->uniqueLifEntry(9),
                testing::Not(testing::AnyOf(VornLifIndex(), uniqueOfB, dropped, shared)));
    // The index of the dropped unique key is available at once and goes to ac(10). That of the
    // dropped shared entry is withheld, and ac(12) gets it once startup mode has ended.
    EXPECT_EQ(a->lifEntry(ac(10)), droppedUnique);
    EXPECT_EQ(a->lifEntry(vtep(2)).index(), uniqueVtep.index() + 1);
    // The one counted is ac(3), which appB still asks for. The two unique keys that return to
    // their indices are not part of this number.
    EXPECT_EQ(s.indexMgr().numEntriesReused(), 1u);
    const auto vtepBank = Pilko::dynamicCast<LifBankVtep>(s.indexMgr().lifBank(uniqueVtep.startingBank()));
    EXPECT_TRUE(vtepBank->looseAllocEntry().empty());

    // A survivor's index is withheld, even once freed, until startup mode ends.
    s.lif.config(appB)->reqCountDel(ac(3));
    EXPECT_GT(s.request(appA, ac(11)), droppedUnique);
    s.agent.endStartup();
    EXPECT_EQ(s.request(appA, ac(12)), dropped);
  }
}

TEST(LifRestart, TheWriterWritesAndFollowsWhatItsMapAlreadyHolds) {
  Switch s({Sim::jericho});
  s.start();
  AradLifEntry entry = ac(1);
  entry.hasExternalInLifDataIs(true);
  entry.additionalDataIs(7);
  const VornLifIndex lifIndex = s.requestUnique(appA, 1, entry);
  const Sim::Words words = s.onChip(0, lifIndex);

  s.agent.stop();
  // Without the wipe, the comparison below would also pass on rows left from before the stop.
  s.agent.chips->wipe(0);
  s.start();
  EXPECT_EQ(s.onChip(0, lifIndex), words);
  // The entry names its data by id 7, so a new value for that id has to reach the record without a
  // new request.
  s.lif.table.lifIndexToEntry->externalInLifDataIs(7, 5);
  EXPECT_EQ(s.lif.table.shadow->lifEntry(lifIndex).additionalData(), 5u);
}

// The shadow records such an entry with the data that its id named, which a start may publish only after the
// request. Two entries that differ only in their id leave records that a start cannot tell apart: the second
// to come back takes an index of its own.
TEST(LifRestart, AnEntryWithExternalDataKeepsItsIndexAcrossARestartAndAKilledStart) {
  const auto named = [](U64 n, U64 id) {
    AradLifEntry entry = ac(n);
    entry.hasExternalInLifDataIs(true);
    entry.additionalDataIs(id);
    return entry;
  };
  const auto ask = [&](Switch& s) {
    // Both ids lead to the same data, so the two entries leave equal records.
    s.lif.table.lifIndexToEntry->externalInLifDataIs(7, 0x1280);
    s.lif.table.lifIndexToEntry->externalInLifDataIs(8, 0x1280);
    const VornLifIndex first = s.request(appA, named(1, 7));
    return std::pair(first, s.request(appA, named(1, 8)));
  };
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch s({Sim::jericho, Sim::jericho2}, directory.path());
    s.start();
    const auto [first, second] = ask(s);
    ASSERT_EQ(first, VornLifIndex(0, 2));
    ASSERT_EQ(second, VornLifIndex(1, 2));
    s.agent.stop();
    s.start();
    // The first entry claims the record at 0. The second cannot claim the one at 1, which stays
    // withheld in startup mode, and gets 2.
    EXPECT_EQ(ask(s), std::pair(first, VornLifIndex(2, 2)));
    EXPECT_EQ(s.indexMgr().numEntriesReused(), 1u);
    s.agent.settle();
    Support::killSelf();
  });
  // Killed in startup mode, with every record still there and the data published late.
  Support::runUntilKilled([&] {
    Switch s({Sim::jericho, Sim::jericho2}, directory.path());
    s.start();
    // The request comes before the data for id 7 is published, and must still find its record at
    // 0.
    EXPECT_EQ(s.request(appA, named(1, 7)), VornLifIndex(0, 2));
    s.lif.table.lifIndexToEntry->externalInLifDataIs(7, 0x1280);
    s.agent.settle();
    Support::killSelf();
  });

  Switch s({Sim::jericho, Sim::jericho2}, directory.path());
  // Taken before the start, so that the comparison at the end also covers the start itself:
  // recovering an unchanged entry must not touch the chips.
  const U64 changes = s.agent.chips->changes();
  s.start();
  s.lif.table.lifIndexToEntry->externalInLifDataIs(7, 0x1280);
  EXPECT_EQ(s.request(appA, named(1, 7)), VornLifIndex(0, 2));
  EXPECT_EQ(s.lif.table.shadow->lifEntry({0, 2}).additionalData(), 0x1280u);
  s.agent.settle();
  EXPECT_EQ(s.agent.chips->changes(), changes);
}

// The record keeps data words 0 to 4 alone. An entry is known by those, and of two that differ only past
// them the second to come back takes an index of its own.
TEST(LifRestart, AnEntryWithDataPastItsRecordKeepsItsIndex) {
  const auto wide = [](U64 word5) {
    AradLifEntry entry = ac(1);
    entry.dataWordIs(5, word5);
    return entry;
  };
  Switch s({Sim::jericho2});
  s.start();
  const VornLifIndex first = s.request(appA, wide(1));
  const VornLifIndex second = s.request(appA, wide(2));
  s.agent.stop();
  s.start();
  // appA's requests are still in its configuration and are replayed by the start. appB asks for
  // equal entries and so shares the indices that appA's got.
  EXPECT_EQ(s.request(appB, wide(1)), first);
  EXPECT_THAT(s.request(appB, wide(2)), testing::Not(testing::AnyOf(VornLifIndex(), first, second)));
  EXPECT_EQ(s.indexMgr().numEntriesReused(), 1u);
}

TEST(LifRestart, AnApplicationThatComesBackLateKeepsItsUniqueIndex) {
  Switch s({Sim::jericho});
  s.start();
  const VornLifIndex held = s.requestUnique(appB, 1, ac(1));
  s.agent.stop();
  // The configuration goes but appB's status stays. A start without the application must still
  // keep its index away from others, here from ac(2), until the key asks again.
  s.lif.appConfigDir->appConfigDel(appB);
  s.start();
  EXPECT_NE(s.request(appA, ac(2)), held);
  EXPECT_EQ(s.requestUnique(appB, 1, ac(1)), held);
}

// A killed start may have placed unique keys, after the end of startup mode, where survivors that nobody
// asked for again were, and written their records but not the chips. After a kill only those records tell
// where the keys were: until the mode ends their indices wait for them, and for nothing else.
TEST(LifRestart, AfterAKillUniqueKeysComeBackToTheirRecords) {
  for (const bool keysAskAgain : {true, false}) {
    SCOPED_TRACE(keysAskAgain ? "the keys ask again" : "nobody asks for the keys again");
    const Sim::TemporaryDirectory directory;
    Support::runUntilKilled([&] {
      Switch s({Sim::jericho}, directory.path());
      s.lif.table.bankSize = 40;
      s.start();
      for (U64 n = 0; n < 40; ++n) s.request(appA, ac(n));
      s.agent.settle();
      Support::killSelf();
    });
    // Two applications that use one key, for one entry.
    Support::runUntilKilled([&] {
      Switch s({Sim::jericho}, directory.path());
      s.lif.table.bankSize = 40;
      s.start();
      // ac(0) and ac(1) are not asked for again, so indices 0 and 1 are withheld for them and the
      // bank has no room for the two keys.
      for (U64 n = 2; n < 40; ++n) s.request(appA, ac(n));
      EXPECT_FALSE(s.requestUnique(appA, 7, ac(70)));
      EXPECT_FALSE(s.requestUnique(appB, 7, ac(70)));
      // Kills the process at its first chip write. By then endStartup() has given the keys 0 and 1
      // and their records are in the shadow, while the chip rows still hold ac(0) and ac(1).
      s.agent.chips->onWrite = [](const auto&...) { Support::killSelf(); };
      s.agent.endStartup();
      EXPECT_EQ(s.lif.status(appA)->uniqueLifEntry(7), VornLifIndex(0, 2));
      EXPECT_EQ(s.lif.status(appB)->uniqueLifEntry(7), VornLifIndex(1, 2));
      s.agent.settle();
      ADD_FAILURE() << "no chip write";
    });

    Switch s({Sim::jericho}, directory.path());
    s.lif.table.bankSize = 40;
    s.start();
    // The records at 0 and 1 now belong to the keys, so ac(80) has to wait although neither key
    // has asked yet.
    EXPECT_FALSE(s.request(appA, ac(80)));
    for (U64 n = 2; n < 40; ++n) s.request(appA, ac(n));
    if (keysAskAgain) {
      EXPECT_EQ(s.requestUnique(appA, 7, ac(70)), VornLifIndex(0, 2));
      EXPECT_EQ(s.requestUnique(appB, 7, ac(70)), VornLifIndex(1, 2));
    }
    s.agent.endStartup();
    // If the keys took 0 and 1, nothing is left for ac(80). If they did not, the end of startup
    // mode releases both indices and ac(80) gets the lower one.
    EXPECT_EQ(s.lif.lifSm->status()->lifEntry(ac(80)), keysAskAgain ? VornLifIndex() : VornLifIndex(0, 2));
    for (const U32 index : {0, 1}) {
      // With the keys back, both rows are written with 70. Without them, row 0 gets 80 from
      // ac(80), and row 1 still shows the 1 that ac(1) left in the first process.
      const U32 written = keysAskAgain ? 70 : index == 0 ? 80 : 1;
      EXPECT_EQ(s.onChip(0, VornLifIndex(index, 2)).at(0), written) << index;
    }
  }
}

TEST(LifRestart, AUniqueRequestThatFindsItsBankFullAtTheStartGoesUnanswered) {
  Switch s({Sim::jericho});
  s.lif.table.bankSize = 30;
  // These 31 requests are made before the start, which has 30 indices to give. Unlike a unique
  // request refused by a running agent, the one left over is not recorded in the shared status.
  for (U32 n = 1; n <= 31; ++n) s.requestUnique(appA, n, ac(n));
  s.start();
  EXPECT_EQ(s.lif.status(appA)->uniqueLifEntry().size(), 30u);
  EXPECT_TRUE(s.lif.lifSm->status()->lifEntry().empty());
}

TEST(LifRestart, AfterAKillSharedEntriesComeBackFromTheShadowInAnyOrder) {
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch s({Sim::jericho, Sim::jericho2}, directory.path());
    s.start();
    for (U32 n = 0; n < 5; ++n) s.request(appA, ac(n + 1));
    s.agent.settle();
    Support::killSelf();
  });

  Switch s({Sim::jericho, Sim::jericho2}, directory.path());
  const U64 changes = s.agent.chips->changes();
  s.start();
  // The loop runs n from 4 down to 0, the reverse of the order in which the indices were given
  // out. Survivors are matched by content, so ac(5) still gets 4 and ac(1) still gets 0.
  for (U32 n = 5; n-- > 0;) EXPECT_EQ(s.request(appB, ac(n + 1)), VornLifIndex(n, 2));
  s.agent.settle();
  EXPECT_EQ(s.agent.chips->changes(), changes);
}

TEST(LifRestart, ANoHitlessEntryLeavesAnOverflowedVtepItsIndex) {
  Switch s({Sim::jericho});
  s.start();
  // The 4095 VTEPs fill the range from 28673 to 32767, which pushes vtep(4095) out to index 30.
  for (U32 n = 0; n < 4095; ++n) s.request(appB, vtep(n));
  EXPECT_EQ(s.request(appB, vtep(4095)), VornLifIndex(30, 1));
  s.agent.stop();
  s.lif.config(appB)->reqCountDelAll();
  s.start();

  AradLifEntry flagged = AradLifIpTt({1});
  flagged.noHitlessFlagIs(true);
  // Index 30 is still withheld for vtep(4095), so the flagged entry has to take 31. Had it been
  // given 30, the next request could not return to its place.
  EXPECT_EQ(s.request(appA, flagged), VornLifIndex(31, 1));
  EXPECT_EQ(s.request(appB, vtep(4095)), VornLifIndex(30, 1));
}

// Only the entry whose survivor lies in another bank loses its claim: it is served as a new one, around the
// others.
TEST(LifRestart, ASurvivorInAnotherBankCostsThatEntryAlone) {
  Switch s({Sim::jericho});
  s.start();
  const auto survivors = LifIndexToEntry::LifIndexToEntryIs();
  // ac(1) is recorded in bank 3 although its requests are served from bank 2. The record of ac(2)
  // is where it belongs.
  survivors->lifEntryAndUniqueKeyIs({9, 3}, {ac(1), 0});
  survivors->lifEntryAndUniqueKeyIs({0, 2}, {ac(2), 0});
  const auto manager = lifIndexMgrSmFactory(s.agent.vornStatus, s.lif.table.capacity, survivors);
  // A request by unique key does not claim the survivor of an equal shared entry: it goes around
  // the withheld index 0 and gets 1. The shared request at the end then finds 0 still waiting.
  EXPECT_EQ(manager->alloc(ac(2), /*byUniqueKey=*/true), VornLifIndex(1, 2));
  const auto traces = Support::tracesOf(
      "LifMgrSm/0", [&] { EXPECT_EQ(manager->alloc(ac(1), /*byUniqueKey=*/false), VornLifIndex(2, 2)); });
  EXPECT_THAT(traces, testing::ElementsAre("A dynamic entry bank assignment is inconsistent. VornTunnel is "
                                           "unable to perform hitless InLif recovery for " +
                                           ac(1).stringValue()));
  EXPECT_TRUE(manager->startupMode());
  EXPECT_EQ(manager->alloc(ac(2), /*byUniqueKey=*/false), VornLifIndex(0, 2));
}

// A bank full of survivors has no room for a new entry until startup mode ends: the new requests wait for it
// without an index, and every survivor keeps its own. Then the survivors that nobody asked for again leave
// theirs, unique keys take them first, and a request that still finds none stays unanswered.
TEST(LifRestart, RequestsThatFindRoomOnlyWhereSurvivorsWereWaitForTheEndOfStartupMode) {
  Switch s({Sim::jericho});
  s.lif.table.bankSize = 40;
  s.start();
  for (U64 n = 0; n < 40; ++n) ASSERT_EQ(s.request(appA, ac(n)), VornLifIndex(n, 2));
  s.agent.stop();
  s.lif.config(appA)->reqCountDel(ac(3));
  s.lif.config(appA)->reqCountDel(ac(7));
  s.start();
  const auto traces = Support::tracesOf("LifMgrSm/0", [&] {
    EXPECT_FALSE(s.request(appB, ac(100)));
    EXPECT_FALSE(s.requestUnique(appB, 1, ac(101)));
    EXPECT_FALSE(s.request(appB, ac(102)));
  });
  // One trace for each of the three requests that found no room.
  EXPECT_EQ(traces.size(), 3u);
  EXPECT_EQ(traces.back(),
            "VornTunnel is unable to perform hitless InLif recovery for " + ac(102).stringValue());
  EXPECT_TRUE(s.indexMgr().startupMode());
  for (U64 n = 0; n < 40; ++n) {
    if (n == 3 || n == 7) continue;
    EXPECT_EQ(s.lif.status(appA)->lifEntry(ac(n)), VornLifIndex(n, 2)) << n;
  }

  s.agent.endStartup();
  EXPECT_EQ(s.lif.status(appB)->uniqueLifEntry(1), VornLifIndex(3, 2));
  const auto status = s.lif.lifSm->status();
  // The key took 3, which leaves 7 for one of the two shared requests. Which of them gets it is
  // not fixed, so the answers are compared as a set.
  EXPECT_EQ(std::set({status->lifEntry(ac(100)), status->lifEntry(ac(102))}),
            std::set({VornLifIndex(7, 2), VornLifIndex()}));
  EXPECT_EQ(s.inUse(2), 40u);
  EXPECT_THAT(s.onChip(0, VornLifIndex(3, 2)), testing::Contains(101));
}

TEST(LifRestart, RefusedRequestsLeaveNothingThatStopsTheNextStart) {
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch s({Sim::jericho, Sim::jericho2}, directory.path());
    s.start();
    s.request(appA, ac(1));
    const Zel::Any config(s.lif.config(appA));
    for (const std::string_view kind : {"kind3", "kind5", "kind6"}) {
      const Pilko::String entry = Zel::join(
          {"Hardware::VornTunnel::AradLifEntry(lifType=", kind, ", dataWords=[9, 0, 0, 0, 0, 0, 0])"});
      config.call("reqCountIs", {entry, 1});
      config.call("uniqueReqIs", {7, entry});
    }
    s.agent.settle();
    Support::killSelf();
  });

  Switch s({Sim::jericho, Sim::jericho2}, directory.path());
  s.start();
  // Bringing the chip up downloads the shadow, which would trip over any record that a refused
  // request had left.
  s.agent.bringUp(0);
  EXPECT_EQ(s.request(appA, ac(1)), VornLifIndex(0, 2));
  EXPECT_FALSE(s.request(appA, AradLifEntry(LifType::kind5, {9})));
  s.agent.settle();
}

// What 0xff bytes over a record leave: the type 127, and every other bit set.
void damage(AradIhpLifTable& shadow, const VornLifIndex& index) {
  AradLifEntry::DataWords ones;
  ones.fill(~U64{0});
  shadow.lifEntryAndUniqueKeyIs(index, AradLifEntry(LifType{127}, ones), LifUniqueKey(~U64{0}));
}

TEST(LifRestart, ADamagedRecordIsNeitherRecoveredNorDownloaded) {
  const std::vector faps{Sim::jericho, Sim::jericho2};
  const auto ipTt = [](U64 n) -> AradLifEntry { return AradLifIpTt({n}); };
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch s(faps, directory.path());
    s.start();
    for (U64 n = 0; n < 4; ++n) s.request(appA, ac(n)), s.request(appA, ipTt(n));
    s.agent.settle();
    // Spoils every record of bank 2, including those of ac(0) to ac(3). In bank 3 the record of
    // ipTt(1) at index 1 is replaced by one of a kind that cannot be written.
    for (U32 i = 0; i < s.lif.table.capacity->logicalBankSize(2); ++i) damage(*s.lif.table.shadow, {i, 2});
    s.lif.table.shadow->lifEntryAndUniqueKeyIs({1, 3}, AradLifEntry(LifType::kind5, {1}), 0);
    s.lif.table.shadow->lifEntryAndUniqueKeyIs({9, 3}, ipTt(0), 0);  // a copy of the record at {0, 3}
    Support::killSelf();
  });

  // A switch without any history serves as the reference. It is started before the traces are
  // captured, so its own start does not add to them.
  Switch fresh(faps);
  fresh.start();
  Switch s(faps, directory.path());
  const Zel::Capture capture;
  Zel::traceSettingIs("HwTableAccess/0");
  s.start();
  Zel::traceSettingIs("");
  const auto traces = capture.traces();
  // The 21845 damaged rows of bank 2 and the kind5 record at {1, 3}.
  EXPECT_EQ(std::ranges::count_if(
                traces, [](const Pilko::String& line) { return line.ends_with(" is not recovered"); }),
            21845 + 1);
  EXPECT_THAT(traces, testing::Contains(
                          "AradIhpLifTable::recoverLifIndexToEntryFromShadow AradIhpLifTable record "
                          "Hardware::VornTunnel::VornLifIndex(index=1, startingBank=3) of LIF type kind5 is "
                          "not recovered"));

  // The download clears the damaged rows, and every entry asked for again is served by one index.
  s.agent.bringUp(0);
  EXPECT_THAT(s.onChip(0, VornLifIndex(21844, 2)), testing::Each(0u));
  EXPECT_THAT(s.onChip(0, VornLifIndex(1, 3)), testing::Each(0u));
  std::set<VornLifIndex> owned;
  for (U64 n = 0; n < 4; ++n) {
    for (const AradLifEntry& entry : {ac(n), ipTt(n)}) {
      const VornLifIndex lifIndex = s.request(appB, entry);
      // Records that are not recovered withhold nothing, so ac(0) to ac(3) and ipTt(1) get the
      // same indices as on a fresh switch. The remaining three return to their survivors, and the
      // copy at {9, 3} must not draw ipTt(0) away from 0.
      EXPECT_EQ(lifIndex, fresh.request(appB, entry)) << entry;
      EXPECT_EQ(s.onChip(0, lifIndex), fresh.onChip(0, lifIndex)) << entry;
      EXPECT_EQ(s.onChip(1, lifIndex), fresh.onChip(1, lifIndex)) << entry;
      owned.insert(lifIndex);
    }
  }
  EXPECT_EQ(owned.size(), 8u);
  // ipTt(0), ipTt(2) and ipTt(3); the record of ipTt(1) was overwritten.
  EXPECT_EQ(s.indexMgr().numEntriesReused(), 3u);
}

TEST(LifRestart, ASurvivorWhoseIndexHasBecomeUnusableIsServedElsewhere) {
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch s({Sim::jericho2}, directory.path());
    s.start();
    for (U64 n = 0; n < 3; ++n) s.request(appA, ac(n));
    s.agent.settle();
    Support::killSelf();
  });

  Switch s({Sim::jericho2}, directory.path());
  // Index 0 is reserved already. Three entries of the table hold one in-LIF, after the 256 that the bank
  // leaves out.
  s.agent.mdbCapabilities->tableCapabilities(VornMdb::PhysicalTableId::physicalTableInLif1)
      ->reservedEntryByEntryWidthIs(180)
      ->entryIndexIs(3 * (2 + 256));
  // The reservation is in place before the start. Table entry 3 * (2 + 256) = 774 belongs to index
  // 2, where ac(1) was: with index 0 reserved, the three entries had 1, 2 and 3.
  s.start();
  EXPECT_EQ(s.request(appA, ac(0)), VornLifIndex(1, 2));
  EXPECT_EQ(s.request(appA, ac(2)), VornLifIndex(3, 2));
  // Its old index 2 can no longer be used, and 1 and 3 have gone back to their owners, so the next
  // one is 4.
  EXPECT_EQ(s.request(appA, ac(1)), VornLifIndex(4, 2));
}

TEST(LifRestart, AUniqueIndexThatTheStatusCannotHoldIsServedAnew) {
  Switch s({Sim::jericho});
  s.start();
  const VornLifIndex survivor = s.request(appA, ac(50));
  const VornLifIndex held = s.requestUnique(appA, 1, ac(1));
  s.agent.stop();
  const auto status = s.lif.status(appB);
  // Five claims that must fail: an index held by appA's key, one that belongs to the shared
  // ac(50), one past the 21845 of bank 2, one in a bank that does not serve these entries, and one
  // in a bank that does not exist.
  const VornLifIndex claims[] = {held, survivor, {40000, 2}, {0, 1}, {5, 4}};
  for (U32 key = 1; key <= std::size(claims); ++key) {
    // Written straight into the status while the agent is stopped, because the start takes a key's
    // earlier index from there.
    status->uniqueLifEntryIs(key, claims[key - 1]);
    s.lif.config(appB)->uniqueReqIs(key, ac(10 + key));
  }
  const Zel::Capture capture;
  Zel::traceSettingIs("LifMgrSm/0");
  s.start();
  Zel::traceSettingIs("");
  EXPECT_EQ(capture.traces().size(), std::size(claims));
  EXPECT_EQ(capture.traces().front(),
            "AradLifSm::doInit app 2 uniqueKey 1 cannot keep "
            "Hardware::VornTunnel::VornLifIndex(index=1, startingBank=2)");

  EXPECT_EQ(s.lif.status(appA)->lifEntry(ac(50)), survivor);
  EXPECT_EQ(s.lif.status(appA)->uniqueLifEntry(1), held);
  std::set<VornLifIndex> owned{survivor, held};
  for (const auto& [key, lifIndex] : status->uniqueLifEntry()) {
    EXPECT_EQ(lifIndex.startingBank(), 2);
    owned.insert(lifIndex);
  }
  // The two rightful owners and five newly served keys make 7 different indices; a claim wrongly
  // kept would make the set smaller or fail the bank check.
  EXPECT_EQ(owned.size(), 2 + std::size(claims));
  EXPECT_EQ(s.inUse(2), 2 + std::size(claims));
}

}  // namespace
}  // namespace Hardware::VornTunnel
