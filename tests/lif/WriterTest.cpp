/*
 * Follows in-LIF entries from a request through the writer and its command ring to the shadow, the
 * managed tables and the chips. Entries may name external data by an id, which the writer resolves
 * when the data arrives and forgets when the entry is released. Other tests pause the writer,
 * count the commands of a batch and read the profile rows. Batches are taken from the ring before
 * anything settles, and chip rows are read after it.
 */
#include <filesystem>
#include <fstream>

#include "accessors/LifProfileAttributes.h"
#include "base/zel/Reflection.h"
#include "tests/lif/Switch.h"
#include "tests/support/Cmdlets.h"

namespace Hardware::VornTunnel {
namespace {

using testing::ElementsAre;

// The additional data field carries the id here, and the flag marks it as something to look up:
// naming(7, 1) is circuit 1 whose data will be whatever arrives for id 7.
AradLifEntry naming(InLifId id, U64 n) {
  AradLifEntry entry = ac(n);
  entry.hasExternalInLifDataIs(true);
  entry.additionalDataIs(id.value());
  return entry;
}

TEST(LifWriter, ExternalDataIsWrittenAsZeroUntilItArrives) {
  Switch s({Sim::jericho});
  s.start();
  const auto& map = s.lif.table.lifIndexToEntry;
  const auto& shadow = s.lif.table.shadow;
  const VornLifIndex even = s.requestUnique(appA, 1, naming(7, 1));
  const VornLifIndex odd = s.request(appA, AradLifAcMp({2, 0, /*additional data=*/0x55}));
  // On the Jericho a pair of indexes takes three rows: index 0 has row 0, index 1 has row 2, and
  // row 1 holds the additional data of both.
  const VornHwLifIndex sharedRow(1, 2);
  EXPECT_EQ(shadow->lifEntry(even).additionalData(), 0u);
  EXPECT_THAT(s.onChip(0, sharedRow), ElementsAre(0x55, 0, 0, 0));

  map->externalInLifDataIs(7, 0x1280);
  EXPECT_EQ(shadow->lifEntry(even).additionalData(), 0x1280u);
  EXPECT_EQ(shadow->lifEntryRaw(sharedRow), AradLifEntry::additionalDataEntry(0x1280, 0x55));
  // The odd index has the low 57 bits of the row and the even one the next 57. In 32-bit words,
  // 0x1280 starting at bit 57 leaves 0x1280 >> 7 = 0x25 in the third word.
  EXPECT_THAT(s.onChip(0, sharedRow), ElementsAre(0x55, 0, 0x25, 0));

  // A download gives the same rows.
  const std::vector rows{s.onChip(0, even), s.onChip(0, sharedRow), s.onChip(0, odd)};
  // Without the wipe, the old rows would satisfy the comparison even if the download wrote
  // nothing.
  s.agent.chips->wipe(0);
  s.agent.bringUp(0);
  EXPECT_THAT(rows, ElementsAre(s.onChip(0, even), s.onChip(0, sharedRow), s.onChip(0, odd)));

  // The index follows its entry to another id, and a release ends the association.
  s.requestUnique(appA, 1, naming(9, 1));
  const U64 version = s.ring().enqueueVersion();
  // Nothing names id 7 any more, so dropping its data must not enqueue a write.
  map->externalInLifDataDel(7);
  EXPECT_EQ(s.ring().enqueueVersion(), version);
  map->externalInLifDataIs(9, 0xfc00000000000003);  // only the low 57 bits count
  // Bits 58 to 63 of the value are cut off, which leaves 3. Bit 57 in the expected word is not
  // from the value, where it is clear.
  EXPECT_EQ(shadow->lifEntry(even).dataWord(2), 0x0200000000000003u);
  s.lif.config(appA)->uniqueReqDel(1);
  EXPECT_TRUE(s.lif.writer->lifIdToLifIndexSet().empty() && s.lif.writer->lifIndexToLifId().empty());
  // The release clears the even half of the row and must keep 0x55, which belongs to the odd
  // neighbour.
  EXPECT_THAT(s.onChip(0, sharedRow), ElementsAre(0x55, 0, 0, 0));

  EXPECT_EQ(s.request(appA, naming(0, 1)), VornLifIndex());  // an id is needed to resolve it
}

// A host that clears `initialized` pauses the writer; handleInitialized writes what came meanwhile.
TEST(LifWriter, AWriterPausedByNameWritesOnceItStartsAgain) {
  Switch s({Sim::jericho, Sim::jericho2});
  s.start();
  const Zel::Any writer = s.lif.writer;
  writer.call("initializedIs", {false});
  const VornLifIndex index = s.request(appA, ac(1));
  writer.call("handleLifEntryWrite", {index});
  EXPECT_TRUE(s.onChip(0, index).empty() && s.onChip(1, index).empty());
  writer.call("handleInitialized");
  EXPECT_FALSE(s.onChip(0, index).empty() || s.onChip(1, index).empty());
}

TEST(LifWriter, EachBankGoesToItsManagedTables) {
  Switch s({Sim::jericho, Sim::jericho2});
  s.start();
  using enum VornMdb::ManagedTableId;
  const auto cached = [&] {
    const auto& manager = *s.agent.mdbTableManager;
    return std::array{manager.table(managedTableInLif1).cacheSize(),
                      manager.table(managedTableInLif2).cacheSize(),
                      manager.table(managedTableInLif3).cacheSize()};
  };
  EXPECT_THAT(cached(), ElementsAre(12, 24, 24));  // six well-known entries are for the first generation only
  s.request(appA, ac(1));
  s.request(appA, vtep(1));
  // Two requests add three rows, because the VTEP's entry is stored twice.
  EXPECT_THAT(cached(), ElementsAre(13, 25, 25));

  const auto batches = Support::takeBatches(s.ring());
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0]->cmdCount(), 2u);  // the entry, and its additional data
  ASSERT_EQ(batches[1]->cmdCount(), 2u);  // the entry, and its copy
  EXPECT_EQ(batches[1]->cmd(0)->fapmask(), (Quillix::Fapmask{0, 1}))
      << "a FAP that comes later is downloaded";
  // The copy is meant for the Jericho2 alone, while the entry itself is addressed to both FAPs.
  EXPECT_EQ(batches[1]->cmd(1)->fapmask(), Quillix::Fapmask{1});
}

TEST(LifWriter, Jericho2AloneHasNoRowForAdditionalData) {
  Switch s({Sim::jericho2});
  s.start();
  s.request(appA, ac(1));
  EXPECT_EQ(Support::takeBatches(s.ring()).at(0)->cmdCount(), 1u);
}

// Rows that are absent are skipped, so the length of the result tells how many were written.
// Reading core 1 shows that the writes went beyond the first core.
std::vector<U8> profileRows(Switch& s) {
  s.start();
  std::vector<U8> values;
  for (const U32 profile : {64, 65, 67, 28}) {
    const Sim::Words row = s.agent.chips->row<Hardware::LifProfileAttributes>(0, profile, {.core = 1});
    if (!row.empty()) values.push_back(static_cast<U8>(row[0]));
  }
  return values;
}

TEST(LifProfiles, FourRowsReachEveryCore) {
  Switch s({Sim::jericho2});
  EXPECT_THAT(profileRows(s), ElementsAre(1, 1, 1, 2));
}

TEST(LifProfiles, TheFourthRowFollowsItsToggle) {
  const Sim::TemporaryDirectory toggles;
  std::ofstream(toggles.path() + "/Vorn.json") << R"({"J2L2EvpnMplsMultiHomed": false})";
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process that has not yet read the toggle
  // The child reports its row count as its exit code: 3 means that one of the four is missing. It
  // removes its directory by hand because _exit runs no destructors.
  EXPECT_EXIT(
      {
        setenv("VORN_TOGGLE_DIR", toggles.path().c_str(), 1);
        const size_t rows = profileRows(*std::make_unique<Switch>(std::vector{Sim::jericho2})).size();
        std::filesystem::remove_all(toggles.path());
        _exit(static_cast<int>(rows));
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace Hardware::VornTunnel
