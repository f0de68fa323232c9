/*
 * Follows in-LIF entries from the shadow in local memory to the chips, by single writes, by the
 * queued download and by the cache refill. The shadow turns a download into ranges on a queue, and
 * the downloader sends them one at a time on the vxlan ring, waiting for each to complete. The
 * mapping from entry to row differs by chip: on a Jericho, two entries of an extended bank share a
 * third row for their additional data. Other tests kill an agent and check what the next one
 * recovers from the state directory.
 */
#include <gmock/gmock.h>

#include "accessors/LifTable.h"
#include "base/zel/FastTrace.h"
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "commands/AradLifWriteCmd.h"
#include "sim/Agent.h"
#include "sim/LifTableSection.h"
#include "tables/LifTableCacheFiller.h"
#include "tests/support/Child.h"
#include "tests/support/Cmdlets.h"

namespace {

using namespace Hardware::VornTunnel;
using Hardware::ChipType;
using Quillix::Fapmask;
using testing::ElementsAre;

// Its banks have 16384 rows, half as many as those of Sim::jericho.
constexpr ChipType smallBankJericho = ChipType::bcm88470A0;
// A flag in word 2 of an entry. When the cache is refilled from lifIndexToEntry, the bits below it
// are a name to look up: external | 7 is sent as external | 0x1234 once 7 maps to 0x1234.
constexpr U64 external = U64{1} << 57;

AradLifEntry ac(U64 word0, U64 word2 = 0) { return AradLifAcMp({word0, 0, word2}); }

// A running agent with the in-LIF table, and a hand to write it with.
struct Switch {
  // Without options no state is kept and downloads are off, so a test sees only the writes it
  // causes. A test that passes a state directory gets the default for download instead.
  explicit Switch(const std::vector<ChipType>& faps,
                  const Sim::AgentOptions& options = {.stateDirectory = "", .download = false})
      : agent(faps, options) {
    agent.start();
  }

  Ptr<AradLifWriteCmd> cmd(bool isHwIndex, const VornLifIndex& index, const VornHwLifIndex& row,
                           const AradLifEntry& entry, LifUniqueKey key = {}) const {
    return aradLifWriteCmdFactory(Fapmask::allFaps(), agent.vornStatus, isHwIndex, index, row, entry, key,
                                  agent.fapRevProperties);
  }

  void write(const VornLifIndex& index, const AradLifEntry& entry, LifUniqueKey key = {}) {
    const auto write = cmd(false, index, {}, entry, key);
    // The shadow is updated before the command is queued, so a process killed before the ring runs
    // still leaves the entry in local memory.
    shadow().processWriteCmd(write);
    agent.rings.vt.config->send(Support::batchOf({write}));
  }

  AradIhpLifTable& shadow() const { return *table.shadow; }
  LifDownloadQueue& queue() const { return *shadow().lifDownloadQueue(); }

  // The ranges of one download, with nothing taking them off the queue.
  std::vector<LifDownloadCmd> ranges(const Fapmask& faps) {
    // The downloader stays off for the rest of the test; otherwise it could take ranges before
    // they are collected. The batch that download returns is empty because the work goes to the
    // queue.
    table.downloader->hasNotificationActiveIs(false);
    EXPECT_EQ(shadow().download("jericho", faps)->cmdCount(), 0);
    std::vector<LifDownloadCmd> result;
    while (!queue().downloadQueue().empty()) result.push_back(queue().downloadQueueDeq());
    return result;
  }

  Sim::Agent agent;
  Sim::LifTableSection& table = agent.add<Sim::LifTableSection>();
};

TEST(LifTable, ARecordHasAFixedPlaceAndFormat) {
  Switch box({Sim::jericho});
  // Seven words and a type go in, but a record keeps less. The type has the top 7 bits of word 1,
  // so 130 becomes 2 and the word keeps its low 57 bits: 2 << 57 over 0x0111111111111111 gives
  // 0x0511111111111111. Words 5 and 6 are dropped, and the unique key takes the sixth place.
  const AradLifEntry wide(LifType{130},
                          {0x10, 0xff11111111111111, 0xff22222222222222, 0x13, 0x14, 0x15, 0x16});
  box.shadow().lifEntryAndUniqueKeyIs({5, 2}, wide, 0x77);

  U64 stored[6];
  // Records start 240 bytes into local memory and take 48 bytes each. Bank 1 comes first, so bank
  // 2 begins after 32768 * 48 = 0x180000.
  box.agent.localMemory->read(240 + 0x180000 + 5 * 48, stored, sizeof stored);
  EXPECT_THAT(stored, ElementsAre(0x10, 0x0511111111111111, 0xff22222222222222, 0x13, 0x14, 0x77));
  EXPECT_EQ(box.shadow().lifEntry({5, 2}),
            AradLifEntry(LifType{2}, {0x10, 0x0111111111111111, 0xff22222222222222, 0x13, 0x14}));
  EXPECT_EQ(box.shadow().lifUniqueKey({5, 2}), 0x77);
  EXPECT_EQ(box.shadow().lifEntryOffset({32767, 3}), 0x480000 - 48);
  EXPECT_EQ(box.shadow().size(), 0x480000);
}

TEST(LifTable, WhatHasNoRecordEndsTheProcess) {
  Switch box({Sim::jericho});
  AradIhpLifTable& shadow = box.shadow();
  EXPECT_DEATH(shadow.lifEntry({}), "!!index");
  EXPECT_DEATH(shadow.lifEntryRaw({}), "!!hwIndex");
  // Bank 0 has no records, as the shadow covers banks 1 to 3 only.
  EXPECT_DEATH(shadow.lifUniqueKey({0, 0}), "managedByVornTunnel");
  EXPECT_DEATH(box.write({32768, 1}, ac(1)), R"(index\(\) < recordsPerBank)");
  EXPECT_DEATH(box.write({}, ac(1)), "swLifIndex must be valid for Lif shadow");
  EXPECT_DEATH(shadow.processWriteCmd(box.cmd(true, {1, 1}, {1, 1}, ac(1))), "must be in swIndex format");

  // Built with nullptr as its last argument, this table has no block, so clearing and reading it
  // both end the process.
  const auto early =
      aradIhpLifTableFactory("early", box.agent.vornStatus, box.agent.fapRevProperties, nullptr);
  EXPECT_DEATH(early->clearShadow(), "early has no block");
  EXPECT_DEATH(early->lifEntry({0, 1}), "early has no block");
}

TEST(LifTable, OnlyAnExtendedBankOfTheFirstGenerationSpreadsTwoEntriesOverThreeRows) {
  for (const ChipType chip : {Sim::jericho, Sim::jericho2}) {
    Switch box({chip});
    for (const U8 bank : {1, 2}) {
      // Bank 1 is not extended, so index and row agree there on both chips. In bank 2 they differ
      // on the Jericho.
      for (U32 i = 2; i < 6; ++i) box.write({i, bank}, ac(i, external | (0x100 + i)));
    }
    EXPECT_EQ(box.shadow().lifEntryRaw({4, 1}), ac(4, external | 0x104));

    const std::vector rows{box.shadow().lifEntryRaw({3, 2}), box.shadow().lifEntryRaw({4, 2}),
                           box.shadow().lifEntryRaw({5, 2})};
    if (chip == Sim::jericho) {
      // Entries 2 and 3 take rows 3 and 5, and row 4 between them holds both pieces of additional
      // data, the odd entry's first. In general even entry e is at row 3e / 2 and odd entry o at
      // (3o + 1) / 2.
      EXPECT_THAT(rows, ElementsAre(ac(2, external | 0x102), AradLifEntry(LifType{12}, {0x103, 0x102}),
                                    ac(3, external | 0x103)));
    } else {
      EXPECT_THAT(rows,
                  ElementsAre(ac(3, external | 0x103), ac(4, external | 0x104), ac(5, external | 0x105)));
    }
  }
}

// With its unique key, which a kill leaves nowhere else.
TEST(LifTable, TheNextAgentRecoversEveryEntryAndMakesGoodALostWrite) {
  const Sim::TemporaryDirectory state;
  Support::runUntilKilled([&] {
    Switch box({Sim::jericho}, {state.path()});
    box.write({32767, 1}, ac(1));
    box.write({21844, 2}, ac(2));
    box.write({7, 3}, ac(3), /*key=*/9);
    box.write({8, 3}, ac(4));
    // An empty entry erases the record, so {8, 3} is not recovered. Neither is {3, 0}, since bank
    // 0 has no records.
    box.write({8, 3}, AradLifEntry());
    box.write({3, 0}, ac(5));
    box.agent.settle();
    // Not settled before the kill, so this entry is in the shadow but never reached the chip.
    box.write({40, 1}, ac(6));
    Support::killSelf();
  });

  Switch box({Sim::jericho}, {state.path()});
  std::map<VornLifIndex, LifEntryAndUniqueKey> recovered;
  for (const auto& [index, held] : box.table.startupLifIndexToEntry->lifEntryAndUniqueKey()) {
    recovered[index] = held;
  }
  EXPECT_EQ(
      recovered,
      (decltype(recovered){
          {{32767, 1}, {ac(1), 0}}, {{21844, 2}, {ac(2), 0}}, {{7, 3}, {ac(3), 9}}, {{40, 1}, {ac(6), 0}}}));
  EXPECT_THAT(Blinklog::lines(), testing::Contains(testing::EndsWith("numEntriesRecovered=4")));

  // The download changes the one row, to what the write itself would have put there.
  const U64 changes = box.agent.chips->changes();
  box.agent.settle();
  EXPECT_EQ(box.agent.chips->changes(), changes + 1);
  // Writing the entry again changes nothing, which shows that the download had already put the
  // same words there.
  box.write({40, 1}, ac(6));
  box.agent.settle();
  EXPECT_EQ(box.agent.chips->changes(), changes + 1);

  Zel::Any(box.table.shadow).call("clearShadow");
  box.agent.restart();
  EXPECT_TRUE(box.table.startupLifIndexToEntry->lifEntryAndUniqueKey().empty());
}

TEST(LifTable, ADownloadQueuesTheRangesThatEachFapHas) {
  Switch box({Sim::jericho, smallBankJericho, Sim::jericho2});
  const auto mixed = box.ranges({0, 1, 2});
  // Three banks of 32768 rows in ranges of 1024 make 3 * 32 = 96. The Jericho2 adds none.
  ASSERT_EQ(mixed.size(), 96);
  EXPECT_EQ(mixed[15], LifDownloadCmd({0, 1}, {15360, 1}, 1024));
  // Range 16 starts at row 16384, past the end of the smaller bank, so FAP 1 drops out until bank
  // 2 begins at range 32.
  EXPECT_EQ(mixed[16], LifDownloadCmd({0}, {16384, 1}, 1024));
  EXPECT_EQ(mixed[32], LifDownloadCmd({0, 1}, {0, 2}, 1024));
  EXPECT_EQ(mixed[95], LifDownloadCmd({0}, {31744, 3}, 1024));
  EXPECT_EQ(Zel::fromText<LifDownloadCmd>(Zel::toText(mixed[15])), mixed[15]);

  const auto small = box.ranges({1});
  ASSERT_EQ(small.size(), 48);
  EXPECT_EQ(small.back(), LifDownloadCmd({1}, {15360, 3}, 1024));

  EXPECT_TRUE(box.ranges({2}).empty());
  // Each of the three downloads counted, even the one for the Jericho2 that queued no range.
  EXPECT_EQ(box.queue().downloadVersion(), 3);

  box.agent.fapRevProperties->typeProperties(Hardware::Vorn::fapTypeJericho2)
      ->supportedTableDel(TableType::inLif);
  // Once a FAP's type does not support the table, the whole mask is refused: FAP 0 gets no ranges
  // and the version stays at 3.
  EXPECT_TRUE(box.ranges({0, 2}).empty());
  EXPECT_EQ(box.queue().downloadVersion(), 3);

  const auto properties = box.agent.fapRevProperties->properties(Hardware::Vorn::majorBcm88375);
  properties->lifNumCmdsPerDownloadIs(1000);
  // Neither 32768 nor 16384 is a multiple of 1000, so a bank could not be cut into whole ranges.
  EXPECT_DEATH(box.ranges({1}), "lifEntriesPerBank % numCmdsPerDownload == 0");
  properties->lifEntriesPerBankIs(8192);
  EXPECT_DEATH(box.ranges({0}), "Unsupported InLif bank size");
}

TEST(LifDownloader, SendsARangeOnlyWhenWokenAndOnlyAfterTheLastHasCompleted) {
  Switch box({Sim::jericho, Sim::jericho2});
  const auto& [config, status] = box.agent.rings.vxlan;
  // Makes the ring look busy: four versions are enqueued and none has completed, so the downloader
  // has to wait for version 4.
  config->enqueueVersionIs(4);
  box.queue().downloadQueueEnq({{0, 1}, {10, 1}, 2});
  box.queue().downloadQueueEnq({{0}, {0, 2}, 0});
  box.queue().downloadQueueEnq({{0}, {20, 3}, 1});
  // Queued ranges alone do not wake the downloader; raising the download version does.
  EXPECT_EQ(config->cmdBatchCount(), 0);

  box.write({11, 1}, ac(1), /*key=*/9);
  box.queue().downloadVersionInc();
  // A second wake-up must not send a second range while the first is outstanding.
  box.queue().downloadVersionInc();
  status->completedVersionIs(4);
  ASSERT_EQ(config->cmdBatchCount(), 1);
  const auto batch = config->cmdBatchDeq();
  ASSERT_EQ(batch->cmdCount(), 2);
  const auto& last = Pilko::checkedCast<AradLifWriteCmd>(*batch->cmd(1));
  // The range names both FAPs, but its commands go to the Jericho only.
  EXPECT_EQ(last.fapmask(), Fapmask{0});
  EXPECT_EQ(last.hwLifIndex(), VornHwLifIndex(11, 1));
  EXPECT_EQ(last.lifEntry(), ac(1));

  // The test plays the ring here, completing one version at a time. The range of no rows still
  // makes a batch and uses up a version; without that, nothing would complete and release the next
  // range.
  for (const U32 count : {0, 1}) {
    status->completedVersionInc();
    ASSERT_EQ(config->cmdBatchCount(), 1);
    EXPECT_EQ(config->cmdBatchDeq()->cmdCount(), count);
  }
  status->completedVersionInc();
  // Versions 5, 6 and 7 are the three ranges, and the last completion adds nothing.
  EXPECT_EQ(config->enqueueVersion(), 7);
}

TEST(LifDownloader, BringsBackEveryRowOfWipedChipsOfBothBankSizes) {
  Switch box({Sim::jericho, smallBankJericho});
  box.write({16383, 1}, ac(1));
  box.write({10921, 3}, ac(2));
  box.write({6, 2}, ac(3, 0x66));
  box.write({7, 2}, ac(4, 0x77));
  // Entries 6 and 7 are at rows 9 and 11, and their additional data belongs in row 10. It is sent
  // here by hardware index, in the order odd, then even.
  box.agent.rings.vt.config->send(
      Support::batchOf({box.cmd(true, {}, {10, 2}, AradLifEntry(LifType{12}, {0x77, 0x66}))}));
  box.agent.settle();
  const Sim::Image written = box.agent.chips->image();
  // Five rows on each of two chips: one in bank 1, three in bank 2 and one in bank 3.
  ASSERT_EQ(written.size(), 10);

  const auto& [config, status] = box.agent.rings.vxlan;
  U64 rows[2]{}, mostOutstanding = 0;
  box.agent.chips->onCmdlet = [&, &config = config, &status = status](const Quillix::Route& route,
                                                                      const auto&) {
    ++rows[route.fap];
    mostOutstanding = std::max(mostOutstanding, config->enqueueVersion() - status->completedVersion());
  };
  for (const U8 fap : {0, 1}) box.agent.chips->wipe(fap);
  box.shadow().download("jericho", {0, 1});
  box.agent.settle();

  // Only the rows written before are compared, because the download also writes rows that had no
  // entry.
  for (const auto& [place, words] : written) EXPECT_EQ(box.agent.chips->read(place), words) << place;
  // The smaller bank's last row in banks 2 and 3 is an even entry whose additional data lies past the bank.
  EXPECT_THAT(rows, ElementsAre(3 * 32768, 3 * 16384 - 2));
  EXPECT_EQ(mostOutstanding, 1);
  EXPECT_EQ(status->completedVersion(), 96);
}

// An extended entry goes to a chip whole or not at all. A Jericho with half the rows that joins a switch of
// larger banks is sent neither the even entry of the last pair that its bank begins, whose additional data
// would lie in the row past the bank, nor that additional data: not by its download, and not by a later
// write. The odd entry before it, and its additional data, are whole there.
TEST(LifDownloader, AJoiningChipIsSentAnExtendedEntryWholeOrNotAtAll) {
  Switch box({Sim::jericho});
  // Entry 10922 is at row 3 * 10922 / 2 = 16383 with its data in 16384, one past the smaller bank.
  // Entry 10921 is at row 16382 with its data in 16381, so both fit.
  const VornLifIndex even(10922, 2), odd(10921, 2);
  box.write(even, ac(1));
  box.write(odd, ac(2));
  box.agent.settle();
  // Reads a hardware row of bank 2, whose place on the chip depends on the revision of the FAP. An
  // empty result means that nothing was written there.
  const auto rowOn = [&](Quillix::FapId fap, U32 row) {
    const VornHwLifIndex place(row, 2);
    const auto major = box.agent.vornStatus->fapRevision(fap).major();
    return box.agent.chips->read(box.agent.chips->placeOf<Hardware::LifTable>(
        fap, place.schanLifOffset(major, box.agent.fapRevProperties),
        {.arrayIndex = place.schanLifBank(major, box.agent.fapRevProperties)}));
  };
  ASSERT_FALSE(rowOn(0, 16383).empty());

  const Zel::Capture capture;
  Zel::traceSettingIs("HwTableAccess/0,SchanCmdTypes/0");
  box.agent.addFap(1, smallBankJericho);
  box.shadow().download("jericho", {1});
  box.agent.settle();
  EXPECT_TRUE(rowOn(1, 16383).empty());
  EXPECT_EQ(rowOn(1, 16382), rowOn(0, 16382));
  EXPECT_FALSE(rowOn(1, 16381).empty()) << "the odd entry's additional data";

  const Sim::Words before = rowOn(0, 16383);
  box.write(even, ac(3));
  box.agent.settle();
  Zel::traceSettingIs("");
  EXPECT_TRUE(rowOn(1, 16383).empty());
  // FAP 0 did take the later write, so the empty row on FAP 1 is not due to a command that never
  // ran.
  EXPECT_NE(rowOn(0, 16383), before);
  const std::string row = Zel::join({"of row ", VornHwLifIndex(16383, 2), " is not sent to FAP 1 (",
                                     smallBankJericho, "), which cannot hold it"});
  EXPECT_EQ(
      std::ranges::count_if(capture.traces(), [&](const Pilko::String& line) { return line.ends_with(row); }),
      2)
      << "one from the download, and one from the write";
}

TEST(LifCacheFiller, HandsOverTheWellKnownEntriesOfOneBankAndThenTheRegularOnesOfAnother) {
  Switch box({Sim::jericho2});
  // Both maps get an entry in each of the four banks, so a refill that took the wrong bank would
  // show in the rows below.
  for (U8 bank = 0; bank < 4; ++bank) {
    box.table.lifIndexToEntry->lifEntryAndUniqueKeyIs({50, bank}, {ac(50), 9});
    box.table.wellKnownLifIndexToEntry->lifEntryAndUniqueKeyIs({5, bank}, {ac(5, external | 7), 0});
  }
  auto& managed = box.agent.mdbTableManager->table(VornMdb::ManagedTableId::managedTableInLif1);
  const auto batch = managed.refill({0});

  std::vector<VornHwLifIndex> rows;
  // The commands belong to batch, so the rows are read from them while it is held.
  for (const auto& cmd : batch->cmd()) rows.push_back(Pilko::checkedCast<AradLifWriteCmd>(*cmd).hwLifIndex());
  EXPECT_THAT(rows, ElementsAre(VornHwLifIndex(5, 0), VornHwLifIndex(50, 2)));
  EXPECT_EQ(Pilko::checkedCast<AradLifWriteCmd>(*batch->cmd(0)).lifEntry(), ac(5, external | 7))
      << "a well-known entry names no external data";
  EXPECT_EQ(Pilko::checkedCast<LifTableCacheFiller>(*managed.cacheFiller()).fillCacheCount(), 1);
}

TEST(LifCacheFiller, AReloadedJericho2GetsExternalDataAndNotItsName) {
  for (const ChipType other : {Sim::jericho2, Sim::jericho}) {
    Switch box({Sim::jericho2, other});
    const AradLifBank vtepBank = vtepLifBank(box.agent.vornStatus->oldestFapInSystem());
    // The bank is chosen by the oldest FAP in the system, which is why the test runs with and
    // without a Jericho beside the reloaded chip.
    LifIndexToEntry& map = *box.table.lifIndexToEntry;
    map.externalInLifDataIs(7, 0x1234);
    // Each tuple has the index, word 2 as the map holds it and word 2 as the chip should get it.
    // Name 8 has no external data, so only the flag is sent; the last entry has no flag, so its 7
    // is sent as it is.
    const std::tuple<VornLifIndex, U64, U64> entries[] = {{{101, 2}, external | 7, external | 0x1234},
                                                          {{102, 3}, external | 8, external},
                                                          {{103, vtepBank}, 7, 7}};
    for (const auto& [index, held, sent] : entries) {
      map.lifEntryAndUniqueKeyIs(index, {ac(1, held), 0});
      // Writes the resolved words first to record the expected image. The reload has to reach the
      // same image from the names held in the map.
      box.write(index, ac(1, sent));
    }
    box.agent.settle();
    const Sim::Image written = box.agent.chips->image({0});
    ASSERT_EQ(written.size(), 3);

    box.agent.chips->wipe(0);
    box.agent.mdbTableManager->reload({0});
    box.agent.settle();
    EXPECT_EQ(box.agent.chips->image({0}), written);
  }
}

}  // namespace
