/*
 * Tests the out-AC shadows of both chip generations and what is built on them: the write command,
 * the downloader and the cache filler. Keys and formats go into a shadow, which keeps them in
 * local memory. A Jericho download only queues ranges; the downloader turns each range into a
 * batch of OutAcWriteCmd, and such a command reads the shadow again when it is filled. Jericho2
 * records carry their own index, so a restart can rebuild the status from memory.
 */
#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <map>

#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "sim/Agent.h"
#include "sim/OutAcTableSection.h"
#include "tables/J2EedbAcTable.h"
#include "tables/OutAcTableCacheFiller.h"
#include "tables/OutAcWriteCmd.h"
#include "tests/support/Child.h"
#include "tests/support/Cmdlets.h"

namespace {

using namespace Hardware::VornTunnel;
using enum OutAcPool;
using Hardware::ChipType;
using Hardware::Vorn::EedbBank;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

EedbAcFormat format(U32 word0, U32 word1 = 0) { return {EedbArrFormat::etpsAc, word0, word1, 0}; }
// The id becomes word 0 of the format, so key(0, 0x123) shows up in memory as the word 0x123, and
// indices() finds the id there again.
OutAcKey key(Quillix::FapId fap, U32 vid) { return {{fap}, format(vid), poolCommon, 3}; }

// A running agent with the EEDB shadows, whose banks have `entries` entries.
struct Eedb {
  // With a directory, local memory outlasts the agent: a second Eedb on the same path starts from
  // what the first one left. The bank size must be set before the start, since the shadow is laid
  // out by it.
  Eedb(const std::vector<ChipType>& faps, U32 entries, const Pilko::String& directory = "")
      : agent(faps, {.stateDirectory = directory, .download = false}) {
    table.entriesPerBank = entries;
    agent.start();
  }

  VornEedbAcTable& shadow() const { return table.acInfo->shadowOf(poolCommon); }
  // A cast of a reference throws std::bad_cast if the switch has the other kind of shadow. A
  // switch with a Jericho among its FAPs has this one, even next to a Jericho2; j2() is for
  // switches of Jericho2 alone.
  JerichoEedbAcTable& jericho() const { return dynamic_cast<JerichoEedbAcTable&>(shadow()); }
  J2EedbAcTable& j2() const { return dynamic_cast<J2EedbAcTable&>(shadow()); }

  // Only the empty key of the FAP frees a slot. A default OutAcKey() is stored like any other key
  // and keeps the slot taken.
  void release(Quillix::FapId fap, OutAcIndex index) {
    shadow().acKeyIs(fap, index, J2EedbAcTable::emptyKey(fap));
  }

  // Reads the raw bytes past the accessors, so that a test can pin the layout. The offset counts
  // bytes from the start of the shadow, the count is in units of Word.
  template <class Word>
  std::vector<Word> stored(U32 offset, U32 count) const {
    std::vector<Word> words(count);
    agent.localMemory->read(shadow().tolvaneOffset() + offset, words.data(), count * sizeof(Word));
    return words;
  }

  // The pointer cast gives null for a Jericho2 shadow, so only a Jericho command gets a shadow to
  // read its other half from. The next outlif is 0x77 in each of them.
  Ptr<OutAcWriteCmd> cmd(const Quillix::Fapmask& faps, OutAcIndex index, const EedbAcFormat& ac) const {
    return outAcWriteCmdFactory(faps, agent.vornStatus, index, ac, 0x77,
                                dynamic_cast<JerichoEedbAcTable*>(&shadow()));
  }

  // This must stay ahead of `table`, whose initializer already calls the agent; members are built
  // in the order of their declaration.
  Sim::Agent agent;
  Sim::OutAcTableSection& table = agent.add<Sim::OutAcTableSection>();
};

// The indices of a status, by the VLAN id of the key.
std::map<U32, U32> indices(const OutAcStatus& status) {
  // Keys with the same id would fall together here, even on different FAPs, so a test must give
  // each key an id of its own.
  std::map<U32, U32> result;
  for (const auto& [acKey, entry] : status.acEntry()) {
    result[acKey.acFormat().word0()] = entry.acIndex().value();
  }
  return result;
}

TEST(JerichoEedbAcTable, EachHalfHasAFixedPlaceAndLeavesTheOtherAlone) {
  Eedb box({Sim::jericho, Sim::jericho, Sim::jericho}, 4096);
  JerichoEedbAcTable& shadow = box.jericho();
  // Three FAPs times 4096 entries times 12 bytes.
  EXPECT_EQ(shadow.size(), 147456);
  for (U8 fap = 0; fap < 3; ++fap) shadow.acKeyIs(fap, 4, key(fap, 0x123));
  shadow.acFormatIs(1, 5, format(0xffffffff, 0xffffffff));
  // Indices 4 and 5 are the halves of entry 2, and FAP 1's region begins at entry 4096. A half has
  // 41 bits: word 0 and the low 9 bits of word 1. The second half therefore starts at bit 41,
  // filling word 1 from bit 9 up (0xfffffe00) and 18 bits of word 2 (0x3ffff). This is also why
  // 0xffffffff in word 1 reads back as 0x1ff.
  EXPECT_THAT(box.stored<U32>((4096 + 2) * 12, 3), ElementsAre(0x123, 0xfffffe00, 0x3ffff));
  EXPECT_EQ(shadow.acFormat(1, 5), format(0xffffffff, 0x1ff));

  // FAP 1 lies between the other two, so a clear that runs over either end of its region would hit
  // a neighbour.
  shadow.clearFapShadow(1);
  EXPECT_EQ(shadow.acValue(1, 4), OutAcValue());
  EXPECT_EQ(shadow.acFormat(0, 4), format(0x123));
  EXPECT_EQ(shadow.acFormat(2, 4), format(0x123));
  shadow.clearShadow();
  EXPECT_EQ(shadow.acValue(2, 4), OutAcValue());

  shadow.bankIdIs(EedbBank::notAllocated());
  EXPECT_DEATH(shadow.acValueIs(0, 0, {}), "Bank is not allocated, bypassing write.");
}

// Each function of the shadow that a host calls by name refuses a FAP without a region, an index or a byte
// offset that leaves the table, before anything changes. Index 8192 would lie in the next FAP's region.
TEST(JerichoEedbAcTable, AFapIndexOrOffsetPastTheTableIsRefusedByName) {
  Eedb box({Sim::jericho, Sim::jericho, Sim::jericho2}, 4096);
  JerichoEedbAcTable& shadow = box.jericho();
  shadow.acKeyIs(1, 4, key(1, 0x123));
  // A copy of the first 8 MiB, to show any write into them when it is compared after the calls.
  const auto memory = box.agent.localMemory->bytes(0, 8 << 20);
  const std::vector<U8> before(memory.begin(), memory.end());
  // A record takes 12 bytes, so end - 12 is the last offset that fits and end - 11 the first that
  // does not. In 32 bits ~0u + 12 wraps to 11, which a check that adds first would let through.
  const U32 end = shadow.size();
  const std::pair<const char*, std::vector<Zel::Any>> calls[] = {
      {"acValue", {3, 0}},
      {"acValue", {0, 8192}},
      {"acValueIs", {3, 0, OutAcValue()}},
      {"acValueIs", {1, 8192, OutAcValue()}},
      {"acFormat", {255, 0}},
      {"acFormatIs", {3, 0, format(1)}},
      {"acKeyIs", {0, ~0u, key(0, 1)}},
      {"clearFapShadow", {3}},
      {"readFromChipFormat", {end - 11}},
      {"readFromChipFormat", {~0u}},
      {"downloadTrigger", {"{0,3}"}},
      {"downloadTrigger", {"{2}"}},
  };
  const Zel::Any table{Ptr<JerichoEedbAcTable>(&shadow)};
  for (const auto& [function, arguments] : calls) {
    EXPECT_THROW(table.call(function, arguments), Zel::RangeError) << function << ' ' << arguments.size();
  }
  box.agent.settle();
  EXPECT_TRUE(std::ranges::equal(memory, before));
  EXPECT_TRUE(shadow.downloadQueue()->downloadQueue().empty());
  EXPECT_EQ(shadow.readFromChipFormat(end - 12), OutAcValue());
}

TEST(JerichoEedbAcTable, OnlyASimulationDoesWithoutBankAndMemory) {
  Sim::Agent agent({Sim::jericho});
  const auto make = [&](auto factory) { return factory("t", agent.vornStatus, agent.fapRevProperties, 8); };
  EXPECT_DEATH(make(jerichoEedbAcTableFactory)->clearShadow(), "has no block in local memory");
  // The base table does not implement the write, which is an exception and not the end of the
  // process.
  EXPECT_THROW(make(vornEedbAcTableFactory)->acKeyIs(0, 0, {}), Zel::NoImplementationError);

  // The variable counts when a shadow is made, not when it is used: it is gone again before the
  // first call below, and the calls are still bypassed.
  setenv("SIMULATION_VMID", "1", 1);
  const auto shadow = make(jerichoEedbAcTableFactory);
  const auto j2 = make(j2EedbAcTableFactory);
  unsetenv("SIMULATION_VMID");
  testing::internal::CaptureStderr();
  // This write is dropped without a word, while the next two calls leave one line each; the
  // comparison of the whole output pins both.
  shadow->acValueIs(0, 0, {1, 2, 3});
  shadow->clearShadow();
  EXPECT_EQ(shadow->download("jericho", {0}), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Bypassing JerichoEedbAcTable::clearShadow, because tolvaneOffset is not configured.\n"
            "Bypassing JerichoEedbAcTable::download, because tolvaneOffset is not configured.\n");
  // The bypass is Jericho's alone. A Jericho2 shadow made under the same variable still needs its
  // memory.
  EXPECT_DEATH(j2->clearShadow(), "has no block in local memory");
}

TEST(JerichoEedbAcTable, ADownloadQueuesClippedRangesPerFap) {
  Eedb box({Sim::jericho, Sim::jericho, Sim::jericho2}, 300);
  // With no downloader left, the ranges stay in the queue for the test to read.
  box.table.downloaders.clear();
  OutAcDownloadQueue& queue = *box.shadow().downloadQueue();

  // FAP 2 is a Jericho2, and a mask that includes it does not move the version.
  box.shadow().download("jericho", {0, 2});
  EXPECT_EQ(queue.downloadVersion(), 0);
  // The batch is empty because the entries travel through the queue. One step of the version
  // announces all the ranges of the call.
  EXPECT_EQ(box.shadow().download("jericho", {0, 1})->cmdCount(), 0);
  EXPECT_EQ(queue.downloadVersion(), 1);
  box.shadow().bankIdIs(EedbBank::notAllocated());
  box.shadow().download("jericho", {0});

  std::vector<OutAcDownloadCmd> ranges;
  while (!queue.downloadQueue().empty()) ranges.push_back(queue.downloadQueueDeq());
  // 300 entries are clipped into 256 and 44 for each FAP of the second call. The third call,
  // without a bank, has added nothing.
  EXPECT_EQ(ranges,
            (std::vector<OutAcDownloadCmd>{{{0}, 0, 256}, {{0}, 256, 44}, {{1}, 0, 256}, {{1}, 256, 44}}));
}

TEST(J2EedbAcTable, ASlotIsKeptByItsIndexAndFreedOnlyByTheEmptyKey) {
  // One entry per bank gives each FAP two slots of 32 bytes, so FAP 1's region starts at byte 64.
  Eedb box({Sim::jericho2, Sim::jericho2}, 1);
  J2EedbAcTable& shadow = box.j2();
  shadow.acKeyIs(0, 9, key(0, 9));
  shadow.acKeyIs(1, 700, key(1, 1));
  shadow.acKeyIs(1, 5, key(1, 2));
  shadow.acKeyIs(1, 700, key(1, 0x123));
  // The second write to index 700 has replaced its record in slot 0 instead of taking another
  // slot. The third word holds the index from bit 38 up: 700 is 0x2bc, and shifted by 6 it is the
  // 0xaf00 in 0xaf06; 5 gives the 0x140 in 0x146.
  EXPECT_THAT(box.stored<U64>(2 * 32, 8), ElementsAre(0x123, 0, 0xaf06ffffffff, 0, 2, 0, 0x146ffffffff, 0));

  box.release(1, 6);  // it has no slot
  shadow.acKeyIs(1, 700, OutAcKey());
  // Both slots are still taken, by 700 and 5, so a new index finds none and the check ends the
  // process.
  EXPECT_DEATH(shadow.acKeyIs(1, 6, key(1, 3)), "offset.value\\(\\) != Ulo::HBitmap::null");
  box.release(1, 700);
  // A release frees the slot but leaves its index in the record until the slot is used again, as
  // it is by index 6 below.
  EXPECT_EQ(shadow.acIndex(1, 0), 700);
  shadow.acKeyIs(1, 6, key(1, 3));
  EXPECT_EQ(shadow.acKey(1, 0), key(1, 3));
  // An index without a slot reads as an empty format, even though 700 once had one.
  EXPECT_EQ(shadow.acFormat(1, 700), format(0));

  shadow.clearFapShadow(1);
  EXPECT_THAT(box.stored<U64>(2 * 32, 8), testing::Each(0));
  EXPECT_TRUE(shadow.offsetMap(1)->offsetForOutlif().empty());
  EXPECT_EQ(shadow.acFormat(0, 9), format(9));

  // The slots must be freed along with the memory. If index 9 still held slot 0, index 10 would
  // land in slot 1.
  shadow.clearShadow();
  EXPECT_THAT(box.stored<U64>(0, 4), testing::Each(0));
  shadow.acKeyIs(0, 10, key(0, 10));
  EXPECT_EQ(shadow.acIndex(0, 0), 10) << "the first slot is free again";
}

TEST(J2EedbAcTable, AFapOrSlotPastTheTableIsRefusedByName) {
  Eedb box({Sim::jericho2, Sim::jericho2}, 1);
  J2EedbAcTable& shadow = box.j2();
  shadow.acKeyIs(1, 9, key(1, 9));
  const auto memory = box.agent.localMemory->bytes(0, 8 << 20);
  const std::vector<U8> before(memory.begin(), memory.end());
  // FAPs and slots both run from 0 to 1 here, so 2 is the first bad value of either.
  const std::pair<const char*, std::vector<Zel::Any>> calls[] = {
      {"shadowEntryOffset", {2, 0}},
      {"shadowEntryOffset", {0, 2}},
      {"shadowEntry", {1, ~0u}},
      {"shadowEntryIs", {2, J2OutAcShadowEntry()}},
      {"acIndex", {255, 0}},
      {"acKey", {0, 2}},
      {"acFormat", {2, 9}},
      {"acKeyIs", {2, 9, key(2, 9)}},
      {"recoverOutAcStatus", {outAcStatusFactory("found"), 2, 0, 2}},
      {"clearFapShadow", {2}},
  };
  const Zel::Any table{Ptr<J2EedbAcTable>(&shadow)};
  for (const auto& [function, arguments] : calls) {
    EXPECT_THROW(table.call(function, arguments), Zel::RangeError) << function;
  }
  EXPECT_TRUE(std::ranges::equal(memory, before));
  // A refused call must not leave an offset map behind for a FAP that does not exist.
  EXPECT_FALSE(shadow.offsetMapHas(2));
  EXPECT_EQ(shadow.acKey(1, 0), key(1, 9));
}

TEST(J2EedbAcTable, ExactlyTheLiveRecordsComeBackAfterEachKill) {
  const Sim::TemporaryDirectory directory;
  // SIGKILL lets no destructor run, so the next life has only what was already in the directory at
  // that moment.
  Support::runUntilKilled([&] {
    Eedb box({Sim::jericho2}, 3, directory.path());
    // Three entries make six slots, of which these keys take 0 to 4.
    for (U32 index = 0; index < 5; ++index) box.shadow().acKeyIs(0, index, key(0, 100 + index));
    // Index 3 moves to a lower slot than the released record that still names it.
    box.release(0, 1);
    box.release(0, 3);
    box.shadow().acKeyIs(0, 3, key(0, 203));
    Support::killSelf();
  });
  Support::runUntilKilled([&] {
    Eedb box({Sim::jericho2}, 3, directory.path());
    // Index 3 must come back with its new id 203 from slot 1, not with 103 from the released
    // record in slot 3.
    EXPECT_THAT(indices(*box.table.startupStatus),
                ElementsAre(Pair(100, 0), Pair(102, 2), Pair(104, 4), Pair(203, 3)));
    // Slots 3 and 5 are the free ones after the recovery. If the released records had kept their
    // slots, these two keys would not both find room.
    box.shadow().acKeyIs(0, 50, key(0, 350));
    box.shadow().acKeyIs(0, 51, key(0, 351));
    box.release(0, 0);
    box.release(0, 3);
    Support::killSelf();
  });

  const Eedb box({Sim::jericho2}, 3, directory.path());
  EXPECT_THAT(indices(*box.table.startupStatus),
              ElementsAre(Pair(102, 2), Pair(104, 4), Pair(350, 50), Pair(351, 51)));
  // Equal bounds find nothing, while 1 to 0, with its end before its start, finds all four live
  // records.
  for (const auto& [start, end, found] : {std::tuple{7u, 7u, 0u}, {10, 13, 1}, {1, 0, 4}}) {
    const auto status = outAcStatusFactory("range");
    box.j2().recoverOutAcStatus(status, 0, start, end);
    EXPECT_EQ(status->acEntry().size(), found) << start << " to " << end;
  }
}

// A start reads a region a block of slots at a time: each live record comes back from whichever block it lies
// in, and a bad one in a later block costs that record alone.
TEST(J2EedbAcTable, ARestartFindsTheLiveRecordsOfEveryBlockOfTheRegion) {
  Eedb box({Sim::jericho2}, 100);  // 200 slots, index n in slot n
  J2EedbAcTable& before = box.j2();
  for (U32 index = 0; index < 150; ++index) before.acKeyIs(0, index, key(0, 1000 + index));
  for (U32 index = 0; index < 150; index += 7) box.release(0, index);
  // Writes straight into local memory, past the slot map, as if the region had been damaged before
  // the start.
  const auto overwrite = [&](U32 slot, const J2OutAcShadowEntry& record) {
    box.agent.localMemory->write(before.tolvaneOffset() + before.shadowEntryOffset(0, slot).value(), &record,
                                 sizeof record);
  };
  overwrite(71, std::bit_cast<J2OutAcShadowEntry>(std::array<U64, 4>{~0ULL, ~0ULL, ~0ULL, ~0ULL}));
  // Slot 140 was released above, as 140 is 7 times 20. The copy claims index 3 a second time, and
  // the record in slot 3 has to win.
  overwrite(140, before.shadowEntry(0, 3));  // repeats index 3

  box.agent.restart();
  std::map<U32, U32> live;
  for (U32 index = 0; index < 150; ++index) {
    if (index % 7 != 0 && index != 71 && index != 140) live[1000 + index] = index;
  }
  // Of 150 indices, 22 are multiples of 7 and one was overwritten, which leaves 127.
  EXPECT_EQ(indices(*box.table.startupStatus), live);
  // The restart also blanks the records that it rejects, so they cannot come back at a later
  // start.
  EXPECT_EQ(box.j2().shadowEntry(0, 71), J2OutAcShadowEntry());
  EXPECT_EQ(box.j2().shadowEntry(0, 140), J2OutAcShadowEntry());
  EXPECT_EQ(box.j2().acKey(0, 149), key(0, 1149));
}

TEST(OutAcWriteCmd, TakesTheOtherHalfFromTheShadowWhenItIsFilled) {
  Eedb box({Sim::jericho, Sim::jericho}, 4096);
  // The command is made while the shadow is still empty. It must pick up index 6 when it is
  // filled, and its own 0x456 must win over the 0xfff that the shadow holds for index 7.
  const auto cmd = box.cmd({1}, 7, format(0x456));
  box.jericho().acFormatIs(1, 6, format(0x123));
  box.jericho().acFormatIs(1, 7, format(0xfff));

  const auto sent = Support::cmdletsOf(*cmd);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].buf.header().dataLen, 12);
  // The address counts entries, and index 7 lies in entry 3; the route keeps the full index.
  EXPECT_EQ(sent[0].buf.address(), 0x101003);
  // The chip's layout puts the pair 4 bits higher than the shadow does. 0x123 becomes 0x1230, and
  // the second half starts at bit 45, which is bit 13 of word 1: 0x456 shifted by 13 is 0x8ac000.
  EXPECT_THAT(sent[0].data(), ElementsAre(0x1230, 0x8ac000, 0));
  EXPECT_EQ(sent[0].route.entryIndex, 7);

  // The other half can differ from FAP to FAP, so one message cannot serve two of them.
  EXPECT_DEATH(Support::cmdletsOf(*box.cmd({0, 1}, 7, {})), "fapIds\\(\\) == 1");
  box.shadow().bankIdIs(EedbBank::notAllocated());
  EXPECT_DEATH(Support::cmdletsOf(*cmd), "Bank is not allocated.");
}

TEST(OutAcWriteCmd, AJericho2EntryTakesNothingFromTheSlotsLastMessage) {
  const Eedb box({Sim::jericho2}, 4);
  const auto plain = box.cmd({0}, 7, format(0x123));
  std::vector<U32> expected{0, 0, 0x8c000008, 0x200004};
  // All 20 data words are compared, because cmdletsOf() fills the slots with 0xdeadbeef first and
  // any word left unwritten would show it.
  expected.resize(20);
  const auto sent = Support::cmdletsOf(*plain).at(0);
  EXPECT_EQ(sent.data(), expected);
  EXPECT_EQ(sent.buf.address(), 3);
  EXPECT_EQ(plain->dwc_write(), 5);
  EXPECT_EQ(plain->mdbEedbEntrySize(), 120);

  const auto linked = box.cmd({0}, 7, EedbAcFormat(EedbArrFormat::etpsAcWithNextOutlif));
  // The plain format left this word 0 although its command was given the same next outlif.
  EXPECT_EQ(Support::cmdletsOf(*linked).at(0).data().at(0), 0x77);
  EXPECT_EQ(linked->mdbEedbEntrySize(), 150);
  EXPECT_DEATH(box.cmd({0}, 7, EedbAcFormat(EedbArrFormat{5}))->mdbEedbEntrySize(),
               "unsupported acFormatType");
}

TEST(EedbAcInfo, TwoPoolsShareABankAndAQueueOutlastsItsShadow) {
  const Sim::Agent agent({Sim::jericho});
  const auto first = jerichoEedbAcTableFactory("first", agent.vornStatus, agent.fapRevProperties, 8);
  const auto second = jerichoEedbAcTableFactory("second", agent.vornStatus, agent.fapRevProperties, 8);
  const auto info = eedbAcInfoFactory();
  // An entry made for poolCommon also serves poolL3Subinterface, but not poolSviEgress.
  const auto entry = info->acInfoIs(poolCommon, 3, first);
  EXPECT_EQ(info->acInfo(poolL3Subinterface), entry);
  EXPECT_EQ(info->acInfo(poolSviEgress), nullptr);

  // A new shadow goes into the existing entry. It takes over the bank and the queue of the old
  // one, so ranges that are already queued are not lost.
  EXPECT_EQ(info->acInfoIs(poolCommon, 4, second), entry);
  EXPECT_EQ(entry->shadow(), second);
  EXPECT_EQ(second->bankId(), 4);
  EXPECT_EQ(second->downloadQueue(), first->downloadQueue());
  EXPECT_DEATH(info->acInfoIs(poolL3Subinterface, 3, first), "Invalid bank; use poolCommon");

  // A pool's shadow follows its entry as the map changes.
  EXPECT_EQ(&info->shadowOf(poolL3Subinterface), second.get());
  info->entryDel(poolCommon);
  EXPECT_DEATH(info->shadowOf(poolCommon), "No EEDB bank serves");
  EXPECT_EQ(info->acInfoIs(poolSviEgress, 5, first)->shadow(), first);
  EXPECT_EQ(&info->shadowOf(poolSviEgress), first.get());
  info->acInfoIs(poolCommon, 3, second);
  EXPECT_EQ(&info->shadowOf(poolL3Subinterface), second.get());
}

// A downloader on a ring that the test completes by hand.
struct OutAcDownloader : testing::Test {
  // The section's own downloaders would take ranges off the same queue.
  OutAcDownloader() { box.table.downloaders.clear(); }

  void start() {
    sm = outAcHwDownloaderSmFactory(box.agent.vornStatus, entry, ring.config, ring.status,
                                    box.agent.mdbTableManager);
  }
  void enqueue(const OutAcDownloadCmd& range) { entry->downloadQueue()->downloadQueueEnq(range); }

  // The out-AC indices of the batches sent since the last call.
  using Batches = std::vector<std::vector<U32>>;
  Batches sent() {
    Batches batches;
    for (const auto& batch : Support::takeBatches(*ring.config)) {
      batches.emplace_back();
      for (const auto& cmd : batch->cmd()) {
        batches.back().push_back(dynamic_cast<OutAcWriteCmd&>(*cmd).acIndex().value());
      }
    }
    return batches;
  }

  Eedb box{{Sim::jericho, Sim::jericho, Sim::jericho2}, 300};
  const Ptr<EedbAcInfoEntry> entry = box.table.acInfo->acInfo(poolCommon);
  const Sim::Ring ring;
  Ptr<OutAcHwDownloaderSm> sm;
};

TEST_F(OutAcDownloader, SendsOneRangePerCompletionAndFollowsANewQueue) {
  enqueue({{0}, 10, 3});
  enqueue({{0}, 0, 0});
  enqueue({{1}, 1, 1});
  start();
  entry->downloadQueue()->downloadVersionInc();
  // A range counts entries and a command names the first index of its entry, so entries 10 to 12
  // become 20, 22 and 24. The next range waits for this batch to complete.
  EXPECT_EQ(sent(), (Batches{{20, 22, 24}}));
  ring.status->completedVersionIs(1);
  // A range of no entries still goes out, as a batch without commands, and needs its own
  // completion.
  EXPECT_EQ(sent(), Batches(1));
  ring.status->completedVersionIs(2);
  ring.status->completedVersionIs(3);
  EXPECT_EQ(sent(), (Batches{{2}}));

  const auto old = entry->downloadQueueDel();
  entry->downloadQueueIs();
  enqueue({{0}, 5, 1});
  // The old queue is kept alive here to show that the downloader no longer listens to it.
  old->downloadVersionInc();
  EXPECT_EQ(sent(), Batches());
  entry->downloadQueue()->downloadVersionInc();
  EXPECT_EQ(sent(), (Batches{{10}}));
}

TEST_F(OutAcDownloader, SendsTheFapsOwnFormatsAndLeavesOutTheTableManagersFaps) {
  box.jericho().acFormatIs(0, 20, format(0x123));
  box.jericho().acFormatIs(1, 20, format(0x456));
  start();
  // Entry 10 begins at index 20, where the two FAPs hold different formats, so reading the wrong
  // region would show.
  const auto own = sm->batchWrite({{1}, 10, 1})->cmd(0);
  EXPECT_EQ(own->fapmask(), Quillix::Fapmask{1});
  EXPECT_EQ(Pilko::checkedCast<OutAcWriteCmd>(*own).acFormat(), format(0x456));
  // FAP 2 is a Jericho2, whose entries the table manager writes, so the command is left with no
  // FAP.
  EXPECT_TRUE(sm->batchWrite({{2}, 10, 1})->cmd(0)->fapmask().empty());
}

TEST_F(OutAcDownloader, DropsARangeWhoseBankIsGoneAndRefusesABadOne) {
  enqueue({{0}, 0, 1});
  enqueue({{0}, 1, 1});
  box.shadow().bankIdIs(EedbBank::notAllocated());
  start();
  EXPECT_EQ(sent(), Batches());
  // One range has been taken and dropped; the other is still waiting.
  EXPECT_EQ(entry->downloadQueue()->downloadQueue().size(), 1);

  // A range that a host queued or sends by name, and that the shadow cannot send, is dropped or refused.
  box.shadow().bankIdIs(EedbBank(0));
  // Nothing may be outstanding on the ring, or the downloader would wait instead of taking the bad
  // ranges.
  ring.status->completedVersionIs(ring.config->enqueueVersion());
  struct Bad {
    OutAcDownloadCmd range;
    const char* why;
  };
  // Each range breaks one limit by the least amount: 257 is one over a download's 256, 299 + 2 =
  // 301 is one over the bank's 300, and two FAPs are one too many.
  for (const Bad& bad :
       {Bad{{{0}, 0, 257}, "Invalid numIndices (257) > numEntriesPerDownload(256)"},
        Bad{{{0}, 299, 2}, "Invalid baseHwIndex(299) + numIndices(2) > maxEntriesPerBank(300)"},
        Bad{{{0, 1}, 0, 1}, "Each download command must be for a single fap, instead we saw "}}) {
    SCOPED_TRACE(bad.why);
    try {
      sm->batchWrite(bad.range);
      ADD_FAILURE() << "sent";
    } catch (const Zel::RangeError& error) {
      EXPECT_THAT(error.what(), HasSubstr(bad.why));
    }
    // Removes what is left from before, so that the bad range is the next to be taken. A direct
    // call throws, but on this path the same error must end as a trace.
    entry->downloadQueue()->downloadQueueDelAll();
    enqueue(bad.range);
    const Zel::Capture capture;
    Zel::traceSettingIs("TableDownloadSm/0");
    entry->downloadQueue()->downloadVersionInc();
    Zel::traceSettingIs("");
    EXPECT_THAT(capture.traces(), Contains(HasSubstr(bad.why)));
    EXPECT_EQ(sent(), Batches());
    EXPECT_TRUE(entry->downloadQueue()->downloadQueue().empty());
  }
}

TEST(OutAcTableCacheFiller, HandsOverTheAllocatedOutAcsOfTheMaskAndNoFailure) {
  Eedb box({Sim::jericho2, Sim::jericho2}, 4);
  // For FAP 1 only the third entry qualifies: the first belongs to FAP 0, and the second has no
  // valid index.
  box.table.status->acEntryIs({key(0, 1), 11});
  box.table.status->acEntryIs({key(1, 2), OutAcIndex::invalid()});
  OutAcKey linked({0, 1}, format(3), poolCommon, 3);
  linked.innerOutlifIs(0x77);
  box.table.status->acEntryIs({linked, 13});

  auto& eedb = box.agent.mdbTableManager->table(VornMdb::ManagedTableId::managedTableEedb);
  const auto batch = eedb.refill({1});
  ASSERT_EQ(batch->cmdCount(), 1);
  const auto& cmd = dynamic_cast<OutAcWriteCmd&>(*batch->cmd(0));
  // The key names FAPs 0 and 1, but the command is narrowed to the FAP that is refilled.
  EXPECT_EQ(cmd.fapmask(), Quillix::Fapmask{1});
  EXPECT_EQ(cmd.acIndex(), 13);
  EXPECT_EQ(cmd.acFormat(), format(3));
  EXPECT_EQ(cmd.nextOutlif(), 0x77);
  EXPECT_EQ(dynamic_cast<OutAcTableCacheFiller&>(*eedb.cacheFiller()).fillCacheCount(), 1);
}

}  // namespace
