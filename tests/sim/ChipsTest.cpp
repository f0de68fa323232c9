/*
 * Sends raw commands through an agent to two simulated chips and compares what the chips then hold
 * with what the commands should have left. FAP 0 is a first-generation chip and FAP 1 a
 * second-generation one, and exact-match requests are laid out differently for each. Most tests go
 * through the fixture's helpers, which build one command for one FAP and send it at once, then
 * read the chips back as rows found by their place. Others queue commands themselves, to change
 * memory before they run, or write chip memory from a process that gets killed.
 */
#include <gmock/gmock.h>
#include <sys/time.h>

#include <set>

#include "accessors/EpniIsidTable.h"
#include "accessors/EsemMgmtReq.h"
#include "accessors/IsemMgmtReq.h"
#include "platform/memory/DmaMemory.h"
#include "tests/support/Child.h"
#include "tests/support/RawCommands.h"

namespace {

using namespace Support;
using Hardware::ChipType;
using Hardware::EsemMgmtReq;
using Hardware::IsemMgmtReq;
using Quillix::Opcode;
using Quillix::SchanCmdletBuf;
using Sim::Words;
using testing::IsEmpty;
using testing::SizeIs;
using enum VornMdb::PhysicalTableId;

class Chips : public testing::Test {
 protected:
  Chips() { agent.start(); }

  void write(Quillix::FapId fap, U32 address, const Words& data, Opcode opcode = Opcode::memoryWrite) {
    sendNow(agent, rawCmd(agent, {fap}, rowWrite(address, data, opcode)));
  }

  void request(Quillix::FapId fap, VornMdb::PhysicalTableId table, U32 words, const Fill& fill) {
    sendNow(agent, Zel::create<RawCmd<VornMdb::EmTableSchanCmdlet>>(fill, words, Quillix::Fapmask{fap},
                                                                    agent.vornStatus, table));
  }

  // A request in the accessor's layout, as the FAP's generation takes it.
  template <class Request>
  void request(Quillix::FapId fap, VornMdb::PhysicalTableId table, U32 selector, U8 variant,
               const std::function<void(Request&)>& setFields) {
    // The accessor's bytes fill the rest of the command: 2 words before them and 12 bytes make 5
    // words, or 7 words and 24 bytes make 13.
    const bool first = chips.chipType(fap) == Sim::jericho;
    // The lambda holds this call's locals and arguments by reference, so it must have run before
    // the call returns.
    request(fap, table, first ? 5 : 13, [&](SchanCmdletBuf& buf, ChipType chipType, U8 core) {
      buf.clear();
      rowWrite(selector, {}, first ? Opcode::exactMatchWrite : Opcode::exactMatchRequest)(buf, chipType,
                                                                                          core);
      Request fields(chipType, buf.data(first ? 2 : 7), first ? 12 : 24, false, variant);
      setFields(fields);
    });
  }

  // The table argument stays the same whichever table is meant: on this generation the selector
  // picks it, 0 for isemA and 1 for isemB. Command 1 adds the key and 0 deletes it.
  void firstGenerationIsem(U32 selector, U8 command, U64 key, U32 payload) {
    request<IsemMgmtReq>(0, physicalTableIsem3, selector, 0, [&](IsemMgmtReq& fields) {
      fields.isemTypeIs(command);
      fields.isemKeyIs(key);
      fields.isemPayloadIs(payload);
    });
  }

  // The position in the list is the FAP number. The agent must be declared before the reference
  // below, which is bound to its chips.
  Sim::Agent agent{{Sim::jericho, Sim::jericho2}, {.stateDirectory = "", .download = false}};
  Sim::Chips& chips = *agent.chips;
};

TEST_F(Chips, KeepsUnwrittenZeroAndRegistersApartAndCountsWhatChanges) {
  // Writing zeros to a row never written counts as a change, since the row now exists; the same
  // write again does not. With the register and the row on FAP 1 that makes 4 writes and 3
  // changes.
  write(0, 5, {0, 0});
  write(0, 5, {0, 0});
  write(0, 5, {7}, Opcode::registerWrite);
  write(1, 5, {1, 2});
  const auto reg = Sim::Place::at(0, Sim::Space::registers, testBlock, 0, 5);
  EXPECT_EQ(chips.image(), (Sim::Image{{testRow(0, 5), {0, 0}}, {reg, {7}}, {testRow(1, 5), {1, 2}}}));
  EXPECT_THAT(chips.read(testRow(0, 6)), IsEmpty());
  EXPECT_EQ(chips.writes(), 4u);
  EXPECT_EQ(chips.changes(), 3u);

  std::vector<std::pair<Words, Words>> seen;
  chips.onWrite = [&](auto, const Words& before, const Words& after) { seen.emplace_back(before, after); };
  // Only FAP 0 is emptied, its register included. Its next write therefore reports nothing before
  // it, while FAP 1 still reports {1, 2}, and the shorter {4} replaces that whole row.
  chips.wipe(0);
  write(0, 5, {3});
  write(1, 5, {4});
  EXPECT_EQ(chips.image(), (Sim::Image{{testRow(0, 5), {3}}, {testRow(1, 5), {4}}}));
  EXPECT_EQ(seen, (decltype(seen){{{}, {3}}, {{1, 2}, {4}}}));
}

TEST_F(Chips, RowsAreFoundAndDecodedByTheirAccessor) {
  const Sim::Place place = chips.placeOf<Hardware::EpniIsidTable>(0, 9, {.core = 1});
  sendNow(agent, rawCmd(agent, {0}, [&](SchanCmdletBuf& buf, auto, auto) {
            Quillix::SchanCmdBase::fillCmdletHeader(&buf, Opcode::memoryWrite, place.instance, place.table,
                                                    4);
            buf.addressIs(place.index);
            // The ISID is the low 24 bits, 0x123456. The 0x77 above them must not show in the
            // decoded field.
            buf.words[2] = 0x77123456;
          }));
  EXPECT_EQ(chips.fields<Hardware::EpniIsidTable>(0, 9, {.core = 1}).isid(), 0x123456u);
  EXPECT_THAT(chips.row<Hardware::EpniIsidTable>(0, 9), IsEmpty());
}

TEST_F(Chips, ADownloadReadsItsSourceWhenItRuns) {
  const U32 rows[] = {1, 2, 3, 4};
  agent.localMemory->write(64, rows, sizeof rows);
  const U64 source = agent.localMemory->dmaAddr() + 64;
  // Queued without running, unlike sendNow(), so that the source can still change. Each download
  // takes 2 rows of 8 bytes; the one that skips odd rows puts them at 10 and 12 in place of 10 and
  // 11.
  agent.rings.vt.config->send(batchOf({downloadCmd(agent, {0}, 10, {source, 8, 2}),
                                       downloadCmd(agent, {1}, 10, {source, 8, 2, /*skipOddRows=*/true})}));
  // Byte 76 is 12 past the source, the fourth word, so the second row must arrive as {3, 9} and
  // not {3, 4}.
  agent.localMemory->fill(76, 9, 1);
  agent.settle();
  EXPECT_EQ(chips.image(), (Sim::Image{{testRow(0, 10), {1, 2}},
                                       {testRow(0, 11), {3, 9}},
                                       {testRow(1, 10), {1, 2}},
                                       {testRow(1, 12), {3, 9}}}));
}

TEST_F(Chips, StopOnWhatNoChipWouldTake) {
  const U64 end = agent.localMemory->dmaAddr() + agent.localMemory->size();
  // Two rows of 4 bytes end exactly at the end of local memory and are taken. A third would reach
  // 4 bytes beyond it.
  sendNow(agent, downloadCmd(agent, {0}, 0, {end - 8, 4, 2}));
  // Each death happens in a child process, so the agent here is unchanged for the next line.
  EXPECT_DEATH(sendNow(agent, downloadCmd(agent, {0}, 0, {end - 8, 4, 3})), "not within one mapped block");
  EXPECT_DEATH(sendNow(agent, downloadCmd(agent, {0}, 0, {0x1000, 4, 1})), "not within one mapped block");
  EXPECT_DEATH(write(0, 0, {1}, Opcode{10}), "knows no opcode 10");
  EXPECT_DEATH(write(0, 0, {}), "carries no data");
  EXPECT_DEATH(firstGenerationIsem(4, 1, 1, 1), "no exact-match table 4");
}

TEST_F(Chips, TheFirstGenerationSelectsItsExactMatchTableByNumber) {
  // The key has bits 48 and 49 set, so one cut to 32 bits would not match the index checked below.
  firstGenerationIsem(0, 1, 0x3000000000001, 10);
  firstGenerationIsem(1, 1, 0x3000000000001, 11);
  // The same key again replaces the payload, 11 by 12, and adds no entry. The delete that follows
  // names table 0 and must leave this one alone.
  firstGenerationIsem(1, 1, 0x3000000000001, 12);
  firstGenerationIsem(0, 0, 0x3000000000001, 0);
  request<EsemMgmtReq>(0, physicalTableEsem, 2, 0, [](EsemMgmtReq& fields) {
    fields.esemTypeIs(1);
    fields.esemKeyIs(44);
  });

  EXPECT_THAT(chips.exactMatch(0, Sim::isemA), IsEmpty());
  const Sim::Image isemB = chips.exactMatch(0, Sim::isemB);
  ASSERT_THAT(isemB, SizeIs(1));
  EXPECT_EQ(isemB.begin()->first.index, 0x3000000000001u);
  EXPECT_EQ(Sim::Decoded<IsemMgmtReq>(Sim::jericho, isemB.begin()->second).isemPayload(), 12u);
  EXPECT_EQ(chips.exactMatch(0, Sim::esem).begin()->first.index, 44u);
}

TEST_F(Chips, ASecondGenerationKeyIsItsTableItsFormatAndItsBits) {
  const auto isem = [&](VornMdb::PhysicalTableId table, U8 variant, U16 command) {
    request<IsemMgmtReq>(1, table, 0, variant, [&](IsemMgmtReq& fields) {
      fields.commandIs(command);
      fields.keyIs({{5}});
      fields.payloadIs(command ? 99 : 0);
    });
  };
  // One variant of each key format, all with the same key bits.
  for (const U8 variant : {29, 0, 14, 1, 3, 5, 7, 9, 11, 12, 15, 17, 19, 21, 23, 25, 27}) {
    isem(physicalTableIsem2, variant, 1);
  }
  isem(physicalTableIsem3, 2, 1);
  isem(physicalTableIsem2, 1, 0);
  EXPECT_THAT(chips.exactMatch(1, physicalTableIsem2), SizeIs(16));
  EXPECT_THAT(chips.exactMatch(1, physicalTableIsem3), SizeIs(1));

  // An ESEM add takes its variant from the payload, the delete from the key.
  const auto esem = [&](U8 variant, U16 command) {
    request<EsemMgmtReq>(1, physicalTableEsem, 0, variant, [&](EsemMgmtReq& fields) {
      fields.commandIs(command);
      fields.keyIs(0x123);
    });
  };
  // Four adds leave two entries, because some of these variants stand for the same key format. The
  // delete with variant 1 then matches one of the two.
  for (const U8 variant : {2, 5, 4, 3}) esem(variant, 1);
  EXPECT_THAT(chips.exactMatch(1, Sim::esem), SizeIs(2));
  esem(1, 0);
  EXPECT_THAT(chips.exactMatch(1, Sim::esem), SizeIs(1));
}

TEST_F(Chips, TablesWithoutALayoutTakeThePlainRequestOnBothGenerations) {
  for (const Quillix::FapId fap : {0, 1}) {
    const auto send = [&](VornMdb::EmCommand command, U32 keyTop) {
      request(fap, physicalTableLem, 0, [&](SchanCmdletBuf& buf, auto, auto) {
        // The two keys differ only in their last word, so a key compared without it would confuse
        // them. That word is the upper half of keyHigh, hence 0x200000000 for the key that stays.
        VornMdb::PlainEmRequest{command, {{1, 0, 0, keyTop}}, {{5, 6, 7, 8}}}.fill(&buf);
      });
    };
    send(VornMdb::EmCommand::insert, 1);
    send(VornMdb::EmCommand::insert, 2);
    send(VornMdb::EmCommand::remove, 1);
    Sim::Place left = Sim::Place::exactMatch(fap, physicalTableLem);
    left.index = 1;
    left.keyHigh = 0x200000000;
    EXPECT_EQ(chips.exactMatch(fap, physicalTableLem), (Sim::Image{{left, {5, 6, 7, 8}}}));
  }
}

TEST_F(Chips, TheSlicesOfATableTogetherDumpAndClearAllOfIt) {
  constexpr U32 keys = 50, sliceEntries = 8, entryBytes = 12, slices = 128;
  for (U32 key = 0; key < keys; ++key) firstGenerationIsem(1, 1, key, key);
  // An entry in the neighbouring table, which must outlive the clearing at the end.
  firstGenerationIsem(0, 1, 1, 1);
  std::set<Words> expected;
  for (const auto& [place, words] : chips.exactMatch(0, Sim::isemB)) expected.insert(words);

  const U64 dump = Hardware::Vorn::dmamemAlloc(nullptr, "dump", slices * sliceEntries * entryBytes, false);
  const auto allSlices = [&](U32 clear, U64 address) {
    // Each command covers 8 entries, both bounds included: 0 to 7, then 8 to 15, up to 1023. Each
    // dumps to its own part of the buffer, the slice from 16 at byte 192.
    for (U32 first = 0; first < slices * sliceEntries; first += sliceEntries) {
      const auto fill = [&](SchanCmdletBuf& buf, ChipType chipType, U8 core) {
        rowWrite(1, {clear, 0, 0, first, first + sliceEntries - 1}, Opcode::exactMatchBulk)(buf, chipType,
                                                                                            core);
        if (address) buf.doubleWordIs(3, address + first * entryBytes);
      };
      sendNow(agent, rawCmd(agent, {0}, fill));
    }
  };
  allSlices(false, dump);
  const auto* words = static_cast<const U32*>(dmamem_map("dump", 1, 0, 0));
  std::set<Words> dumped;
  for (U32 entry = 0; entry < slices * sliceEntries; ++entry, words += 3) {
    // A zero first word marks an empty slot. Entries are gathered in a set because their order in
    // the dump does not matter.
    if (words[0]) dumped.emplace(words, words + 3);
  }
  EXPECT_EQ(dumped, expected);
  EXPECT_THAT(chips.exactMatch(0, Sim::isemB), SizeIs(keys));

  allSlices(true, 0);
  EXPECT_THAT(chips.exactMatch(0, Sim::isemB), IsEmpty());
  EXPECT_THAT(chips.exactMatch(0, Sim::isemA), SizeIs(1));
}

TEST_F(Chips, AKillNeverTearsARow) {
  Sim::ChipMemory memory(*agent.stateDirectory);
  // Sixty children, each killed a microsecond later than the one before, so that the kills fall at
  // different points of a write.
  for (long microseconds = 200; microseconds < 260; ++microseconds) {
    runUntilKilled([&] {
      // The timer raises SIGALRM, and the handler turns it into a SIGKILL, which gives the process
      // no chance to finish a row.
      signal(SIGALRM, [](int) { raise(SIGKILL); });
      const itimerval once{.it_value = {0, microseconds}};
      setitimer(ITIMER_REAL, &once, nullptr);
      Words words(Sim::ChipMemory::maxWords);
      for (U32 n = 0;; ++n) {
        // All words of a row carry the same number, so a row that mixes two writes shows as
        // unequal words.
        std::ranges::fill(words, n);
        memory.write(testRow(0, n % 3), words);
      }
    });
    for (const auto& [place, words] : chips.image()) {
      ASSERT_EQ(words, Words(Sim::ChipMemory::maxWords, words[0]));
    }
  }
}

}  // namespace
