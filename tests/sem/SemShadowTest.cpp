/*
 * Drives the SEM shadow, the stored record of what the exact-match tables should hold, and
 * compares it with simulated chips through adds, deletes, restarts, audits and downloads. A Switch
 * hands an entry to the shadow table of its key type, sends the commands that come back on the vt
 * ring, and reads the chips once all has settled. State passes from one run to the next through
 * restart() or a shared state directory. What an earlier run left counts as startup entries, and
 * the audit withdraws those that are not asked for again. Further tests damage the stored state
 * and check the table sizes.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <functional>

#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "commands/AradISemWriteCmd.h"
#include "commands/SemUtils.h"
#include "platform/shadow/Stored.h"
#include "sem/SemShadow.h"
#include "sem/SemShadowConstants.h"
#include "sim/Agent.h"
#include "sim/ExactMatch.h"
#include "sim/SemSection.h"

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask;
using testing::ElementsAre;
using testing::IsEmpty;
using enum SemKeyType;
using enum VornMdb::PhysicalTableId;

// This is a scope with an entry of its own, not the union of the FAPs present: keyToFaps() reports
// it as member 127, beside any single FAPs that hold the key.
constexpr Fapmask all = Fapmask::allFaps();

// The low four bits of a payload are its type, here 1, and the number sits above them: basic(5) is
// 5 << 4 | 1 = 0x51.
SemPayload basic(U64 number) { return SemPayload(number << 4 | 1); }

// An agent that is given entries directly, without a table machine.
struct Switch : Sim::Agent {
  explicit Switch(const std::vector<ChipType>& faps, const Pilko::String& directory = {})
      : Agent(faps, {.stateDirectory = directory, .download = false}) {
    add<Sim::SemSection>();
    start();
  }

  Ptr<SemShadowTable> table(SemKeyType keyType) const { return semShadow->table(keyType); }

  // Each returns the number of commands.
  U32 put(const Fapmask& faps, const SemKey& key, U32 result = 1) {
    return process(faps, {SemCmdType::semAdd, key, basic(result)});
  }
  U32 remove(const Fapmask& faps, const SemKey& key) { return process(faps, {SemCmdType::semDelete, key}); }
  U32 process(const Fapmask& faps, const SemEntry& entry) {
    // processEntry() changes the shadow at once and only returns the commands; the chips see
    // nothing until they are sent. A refused entry yields zero commands, so tests read a put() of
    // 0 as a refusal.
    const auto cmds = table(entry.key().keyType())->processEntry(faps, entry);
    rings.vt.config->send(cmds);
    return cmds->cmdCount();
  }

  // The exact-match entries of all chips.
  Sim::Image image() {
    // Commands still on the ring would be absent from the image, so it is taken only after
    // everything has settled.
    settle();
    Sim::Image entries = chips->image();
    std::erase_if(entries, [](const auto& entry) { return entry.first.space != Sim::Space::exactMatch; });
    return entries;
  }
};

// "keyType:key@table" for each command, and "|" after each batch.
Pilko::String describe(const Ptr<Quillix::SchanCmdBatches>& batches) {
  // Key type and table are printed as numbers, so MPLS label 3 with its copy reads "6:3@65 6:3@66
  // | ". No batches at all give an empty text.
  Pilko::String text;
  for (const auto& batch : batches->batch()) {
    for (const auto& cmd : batch->cmd()) {
      const auto isem = Pilko::dynamicCast<AradISemWriteCmd>(cmd);
      const SemKey& key = isem->request().key();
      text += Zel::join(
          {Zel::valueOf(key.keyType()), ":", key.low(), "@", Zel::valueOf(isem->physicalTableId()), " "});
    }
    text += "| ";
  }
  return text;
}

TEST(SemShadow, AllFapsIsAScopeOfItsOwn) {
  Switch sw({Sim::jericho2});
  const auto table = sw.table(isemInAc);
  const SemKey key(isemInAc, 0x201);
  // An empty mask asks about no FAP, so the answer is true even though nothing is stored yet.
  EXPECT_TRUE(table->hasKey({}, key));

  EXPECT_EQ(sw.put(all, key, 5), 1u);
  EXPECT_TRUE(table->hasKey(all, key));
  EXPECT_FALSE(table->hasKey({3}, key));

  sw.put({3}, key, 6);
  // Both entries stand side by side: 127 is the all-FAPs entry, 3 the FAP's own. FAP 2 has none of
  // its own and reads basic(5) from the common one, while FAP 3 reads basic(6).
  EXPECT_EQ(table->keyToFaps(key), (Fapmask{3, 127}));
  EXPECT_EQ(table->payload(2, key), basic(5));
  EXPECT_EQ(semShadowTableReaderFactory(table)->payload(3, key), basic(6));

  sw.remove(all, key);
  EXPECT_EQ(table->keyToFaps(key), Fapmask{3});
  EXPECT_EQ(table->payload(2, key), SemPayload());
  EXPECT_EQ(sw.remove({3}, key), 1u);
  EXPECT_TRUE(table->keyToFaps().empty());
  EXPECT_THAT(sw.image(), IsEmpty());

  EXPECT_DEATH(table->processEntry(all, {SemCmdType::semAdd, SemKey(isemTunnel)}),
               "Invalid keyType isemTunnel, expected isemInAc");
}

TEST(SemShadow, CommandsCarryWhatIsStoredAndReachBothCopies) {
  Switch sw({ChipType::bcm88680A0, Sim::jericho2});
  const auto table = sw.table(isemMplsLabel);
  const SemEntry entry(SemCmdType::semAdd, SemKey(isemMplsLabel, 0x21), basic(1));
  // The first entry has a bit in the high word of its key; the second agrees with basic(1) = 0x11
  // in the low byte but has its top byte set. Both are refused whole rather than cut down to what
  // fits.
  for (const SemEntry& wide : {SemEntry(SemCmdType::semAdd, SemKey(isemMplsLabel, 0x21, 1), basic(1)),
                               SemEntry(SemCmdType::semAdd, entry.key(), SemPayload(0xff000011))}) {
    EXPECT_EQ(table->processEntry(all, wide)->cmdCount(), 0u) << "more than the shadow keeps: " << wide;
  }
  EXPECT_TRUE(table->keyToFaps().empty());

  // These commands are inspected but not sent, so the label is in the shadow and on no chip, and
  // the image size below does not include it.
  const auto cmds = table->processEntry(all, entry);
  EXPECT_EQ(Pilko::dynamicCast<AradISemWriteCmd>(cmds->cmd(0))->request(), entry);
  const auto tableOf = [&](U32 n) {
    return Pilko::dynamicCast<AradISemWriteCmd>(cmds->cmd(n))->physicalTableId();
  };
  EXPECT_THAT((std::array{tableOf(0), tableOf(1)}), ElementsAre(physicalTableIsem2, physicalTableIsem3))
      << "the copy follows its command";

  EXPECT_EQ(sw.put(all, SemKey(isemVxlanVtep, 9)), 2u);
  EXPECT_EQ(sw.put({0}, SemKey(esemVsiVd, 9)), 2u);
  // The VTEP takes one place on FAP 0 and two on FAP 1, and the ESEM key takes one in each of two
  // cores of FAP 0: 1 + 2 + 2 = 5.
  EXPECT_EQ(sw.image().size(), 5u);
  EXPECT_EQ(sw.chips->exactMatch(0, Sim::isemA).size(), 1u);
  EXPECT_EQ(sw.chips->exactMatch(0, Sim::esem, /*core=*/1).size(), 1u);
  EXPECT_EQ(sw.chips->exactMatch(1, physicalTableIsem3).size(), 1u);
}

TEST(SemShadow, AFullTableRefusesOnlyNewKeysAlsoAfterARestart) {
  Switch sw({Sim::jericho2, Sim::jericho2});
  const auto key = [](U32 n) { return SemKey(isemInnerEth, n); };
  // Keys 0 to 127 fill the 128 places of this key type. Key 2 goes to FAP 0 alone, to have a key
  // that is present but not for every FAP.
  for (U32 n = 0; n < 128; ++n) ASSERT_EQ(sw.put(n == 2 ? Fapmask{0} : all, key(n)), 2u);
  EXPECT_EQ(sw.put(all, key(128)), 0u);
  EXPECT_EQ(sw.put(all, key(0), 7), 2u);

  sw.restart();
  const auto table = sw.table(isemInnerEth);
  EXPECT_TRUE(table->isFullFor(all, key(128)));
  // Key 2 is held for FAP 0 only, so FAP 1 needs a further place and none is left.
  EXPECT_TRUE(table->isFullFor({1}, key(2)));
  EXPECT_EQ(sw.put(all, key(0), 8), 2u);
  EXPECT_EQ(sw.put({1}, key(1)), 2u);
  EXPECT_EQ(sw.put(all, key(2)), 2u);
  // Key 3 was stored for all FAPs with payload 1. Payload 9 on FAP 1 needs an entry beside the old
  // one, which the full table cannot hold. Key 1 was taken for FAP 1 above because its payload
  // stayed the same.
  EXPECT_EQ(sw.put({1}, key(3), 9), 0u) << "FAP 0 still has the old payload";
  // Keys 0, 1 and 2 are the ones accepted since the restart; startup entries are not in this map.
  EXPECT_EQ(table->keyToFaps().size(), 3u);

  table->clearTable();
  EXPECT_EQ(table->numEntries(), 0u);
  EXPECT_TRUE(table->keyToFaps().empty());
  // Clearing empties the current entries but not the record of what the start found.
  EXPECT_EQ(table->startupKeyToFaps().size(), 128u);
}

TEST(SemShadow, AfterTheAuditTheChipsHoldExactlyWhatWasProgrammedAgain) {
  // An entry's index in cases is its key. The cases cover a scope that is kept, dropped, narrowed,
  // widened or moved to another FAP, and a key that is new.
  struct Case {
    std::vector<Fapmask> before, after;
  };
  const Case cases[] = {{{all}, {all}}, {{all}, {}},    {{all}, {{1}}},           {{all}, {{0}, {2}}},
                        {{{1}}, {all}}, {{{1}}, {{2}}}, {{{0}, {1}, {2}}, {{1}}}, {{}, {{0}}}};
  const std::vector<ChipType> faps = {Sim::jericho2, Sim::jericho, Sim::jericho2};
  // Both key types get the same scopes, but the VTEP payload stays 1 while the in-AC payload
  // changes with the run. So the audit meets entries that are unchanged as well as entries that
  // were rewritten.
  const auto program = [&](Switch& sw, auto scopes, U32 result) {
    for (U32 n = 0; n < std::size(cases); ++n) {
      for (const Fapmask& scope : cases[n].*scopes) {
        sw.put(scope, SemKey(isemVxlanVtep, n), 1);
        sw.put(scope, SemKey(isemInAc, n), result);
      }
    }
  };
  // The reference is a switch with no earlier run that is asked for the final state only. Its
  // audit finds nothing stale, so the vxlan ring, which carries the audit's deletes, stays at
  // version 0.
  const Sim::Image expected = [&] {
    Switch fresh(faps);
    program(fresh, &Case::after, 2);
    fresh.endStartup();
    EXPECT_EQ(fresh.rings.vxlan.config->enqueueVersion(), 0u);
    return fresh.image();
  }();

  // A run that dies before its audit leaves entries for "all but some FAPs".
  for (const int unauditedRuns : {0, 1}) {
    const Sim::TemporaryDirectory directory;
    // Each run is a new Switch on the same directory that ends without endStartup(), thus before
    // its audit. With unauditedRuns at 1, run 0 programs before with payload 1 and run 1 programs
    // after with payload 2, and the last start inherits the mixture.
    for (int run = 0; run <= unauditedRuns; ++run) {
      Switch sw(faps, directory.path());
      program(sw, run == 0 ? &Case::before : &Case::after, run + 1);
      sw.settle();
    }
    Switch sw(faps, directory.path());
    program(sw, &Case::after, 2);
    sw.endStartup();
    EXPECT_EQ(sw.rings.vxlan.config->enqueueVersion(), 2u);
    EXPECT_EQ(sw.image(), expected);

    // A second audit moves the ring on by two versions again, so it does send something; the chips
    // must come out of it unchanged.
    sw.endStartup();
    EXPECT_EQ(sw.rings.vxlan.config->enqueueVersion(), 4u);
    EXPECT_EQ(sw.image(), expected);

    // The shadow agrees: it restores wiped chips to the same.
    sw.restart();
    for (U8 fap = 0; fap < faps.size(); ++fap) {
      sw.chips->wipe(fap);
      sw.bringUp(fap);
    }
    EXPECT_EQ(sw.image(), expected);
  }
}

TEST(SemShadow, TheAuditCountsEachScopeOnce) {
  Switch sw({Sim::jericho2, Sim::jericho2});
  const SemKey divergent(isemInAc, 1), allButOne(isemInAc, 2);
  for (const Fapmask& scope : {Fapmask{0}, Fapmask{1}}) sw.put(scope, divergent);
  sw.put(all - Fapmask{1}, allButOne);
  sw.restart();
  // Three scopes are stored: the divergent key on FAP 0, the same key on FAP 1, and the other key
  // on all but FAP 1. Only the first is asked for again, which makes the trace count 3 entries, 2
  // of them stale.
  sw.put({0}, divergent);

  Zel::Capture capture;
  Zel::traceSettingIs("SemShadow/3");
  sw.endStartup();
  Zel::traceSettingIs("");
  EXPECT_THAT(capture.traces(),
              testing::Contains(testing::StartsWith("SemShadowAudit::auditTable issued 2 cmds for table "
                                                    "isemInAc, total entries 3, stale entries 2, took ")));
}

TEST(SemShadow, EachSemDownloadsItsKeyTypesInAFixedOrder) {
  Switch sw({Sim::jericho2});
  const auto payloadOf = [](SemKeyType keyType) {
    if (keyType == esemGlobInLifVd) return SemPayload(SemPayloadType::esemPayloadEtpsDualHome);
    if (keyToSemTableType(SemKey(keyType)) == SemTableType::esem) return SemPayload(EsemPayloadEtpsAcStat());
    return basic(1);
  };
  for (const auto& [keyType, table] : sw.semShadow->table()) {
    // An in-AC key's tag format lies in bits 9 and 10.
    for (const U64 n : {512, 1536}) {
      // The in-AC keys are 512 | 1 = 513 with tag format 1 and 1536 | 3 = 1539 with tag format 3.
      // The first belongs to ISEM-B and the second to ISEM-A, so key type 4 is in both lists
      // below. The other types get keys 1 and 3.
      const SemKey key(keyType, keyType == isemInAc ? n | n >> 9 : n >> 9);
      const SemEntry entry(SemCmdType::semAdd, key, payloadOf(keyType));
      ASSERT_GT(table->processEntry(all, entry)->cmdCount(), 0u) << entry;
    }
  }
  const auto keyTypes = [&](SemTableType semType) {
    const auto batches = sw.semShadow->hardwareDownload(all, semType);
    std::vector<U32> numbers;
    for (const auto& batch : batches->batch()) {
      numbers.push_back(Zel::valueOf(Zel::Any(batch->cmd(0)).get("request").as<SemEntry>().key().keyType()));
    }
    return numbers;
  };
  EXPECT_THAT(keyTypes(SemTableType::isemA), ElementsAre(6, 7, 8, 9, 10, 0, 2, 3, 1, 14, 12, 4, 24));
  EXPECT_THAT(keyTypes(SemTableType::isemB), ElementsAre(11, 13, 25, 4, 18));
  EXPECT_THAT(keyTypes(SemTableType::esem), ElementsAre(21, 22, 23));
  EXPECT_EQ(sw.semShadow->hardwareDownload(all, SemTableType::esem)->cmdCount(), 6u);
}

TEST(SemShadow, DownloadsKeepToTheMaskAndListTwinsLast) {
  Switch sw({Sim::jericho2, Sim::jericho2});
  for (const SemKey& key :
       {SemKey(isemTunnel, 1), SemKey(isemTunnel, 2), SemKey(isemMplsLabel, 3), SemKey(isemInAc, 512),
        SemKey(isemInAc, 1536), SemKey(isemUsidEm16, 4), SemKey(isemVxlanVni, 5)}) {
    sw.put(all, key);
  }
  // This key is for FAP 1 alone and has to stay out of what is downloaded for FAP 0.
  sw.put({1}, SemKey(isemTunnel, 6));

  const auto isemA = sw.semShadow->hardwareDownload({0}, SemTableType::isemA);
  // Within a batch all commands for table 65 come before their copies for table 66, not pair by
  // pair. The entries were stored for all FAPs, yet the command's mask is cut down to FAP 0.
  EXPECT_EQ(describe(isemA), "6:3@65 6:3@66 | 0:1@65 0:2@65 0:1@66 0:2@66 | 4:1536@64 | ");
  EXPECT_EQ(isemA->batchFront()->cmd(0)->fapmask(), Fapmask{0});
  EXPECT_EQ(describe(sw.semShadow->hardwareDownload({0}, SemTableType::isemB)),
            "13:5@65 13:5@66 | 4:512@64 | ");
  EXPECT_EQ(describe(sw.semShadow->hardwareDownload({0}, SemTableType::esem)), "");
  EXPECT_DEATH(sw.semShadow->hardwareDownload({0}, SemTableType{12}), "Unhandled semType 12");

  // Selecting by physical table joins what the SEM types keep apart: in-AC keys 512 and 1536 share
  // a batch here. Key type 26 appears in the next download, though neither ISEM text above has it.
  EXPECT_EQ(describe(sw.semShadow->hardwareMdbDownload({0}, physicalTableIsem1)), "4:512@64 4:1536@64 | ");
  EXPECT_THAT(describe(sw.semShadow->hardwareMdbDownload({0}, physicalTableIsem2)),
              testing::HasSubstr("26:4@65 26:4@66 |"));
  EXPECT_EQ(describe(sw.semShadow->hardwareMdbDownload({0}, physicalTableLem)), "");
}

TEST(SemShadow, ATableIsMadeOnceAndForItsOwnKeyType) {
  Switch sw({Sim::jericho2});
  const auto table = sw.table(isemInAc);
  const auto other = sw.table(isemTunnel)->managedTable();
  // The same name, managed table and key type give back the existing table. Another name or
  // managed table throws, which a caller can handle, whereas a helper made for another key type
  // ends the process.
  EXPECT_EQ(sw.semShadow->tableIs("isemInAc", table->managedTable(), isemInAc), table);
  EXPECT_THROW(sw.semShadow->tableIs("x", table->managedTable(), isemInAc), Zel::ReinstantiationError);
  EXPECT_THROW(sw.semShadow->tableIs("isemInAc", other, isemInAc), Zel::ReinstantiationError);
  EXPECT_DEATH(semShadowTableFactory("x", other, isemInAc),
               "Helper keyType is isemTunnel, should be isemInAc");
}

// Nothing in the library calls these: the agent does, by name and with texts for arguments.
TEST(SemShadow, TheAuditAndTheDownloadsAnswerByName) {
  Switch sw({Sim::jericho2});
  // Nobody asks for this key again after the restart. It is therefore still part of the downloads,
  // but stale to the audit, which takes it off the chip.
  sw.put(all, SemKey(isemInAc, 1536));
  sw.restart();
  const Zel::Any shadow(sw.semShadow);
  const Pilko::String mask = Zel::toText(all);
  EXPECT_EQ(shadow.call("hardwareDownload", {mask, "isemA"}).as<Ptr<Quillix::SchanCmdBatches>>()->cmdCount(),
            1u);
  EXPECT_EQ(shadow.call("hardwareMdbDownload", {mask, Zel::toText(physicalTableIsem1)})
                .as<Ptr<Quillix::SchanCmdBatches>>()
                ->cmdCount(),
            1u);

  const Zel::Any audit =
      Zel::construct("Hardware::VornTunnel::SemShadowAudit", {sw.semShadow, sw.rings.vxlan.config});
  audit.call("audit");
  EXPECT_EQ(sw.rings.vxlan.config->enqueueVersion(), 1u);
  EXPECT_THAT(sw.image(), IsEmpty());

  const Zel::Any table(sw.table(isemInAc));
  EXPECT_THROW(table.call("updateKeyToFaps", {Zel::toText(SemKey(isemInAc, 1)), mask, false, true}),
               Zel::RangeError);
}

// A sweep over every key type and payload type, with each field at its widest or empty, on every chip type:
// of what the shadow takes, no write may end the process as a chip's request is filled.
TEST(SemShadow, WhatIsTakenCanBeSentToEveryChip) {
  using enum ChipType;
  const std::vector<std::vector<ChipType>> systems = {
      {bcm88375A0}, {bcm88470A0}, {bcm88680A0}, {bcm88690B0},
      {bcm88800A0}, {bcm88850A0}, {bcm88480A0}, {bcm88375B0, bcm88690B0, bcm88850A0}};
  for (const auto& faps : systems) {
    SCOPED_TRACE(faps.front());
    Switch sw(faps);
    U32 taken = 0, refused = 0;
    for (const auto& [keyType, table] : sw.semShadow->table()) {
      for (const U64 pattern : {U64{0}, ~U64{0}, U64{0x5555555555555555}}) {
        SemKeyStruct key{};
        // Only the bytes that this key type uses are filled, since bits beyond them would get the
        // entry refused for its width alone.
        std::memset(key.data(), static_cast<U8>(pattern), SemShadowConstants::keySizeBytes(keyType));
        for (U8 payloadType = 0; payloadType < 16; ++payloadType) {
          SemPayloadStruct result{};
          std::memset(result.data(), static_cast<U8>(pattern), SemShadowConstants::resultSizeBytes(keyType));
          // The low four bits choose the payload type and the pattern fills the rest: 0x55 with
          // type 3 becomes 0x53.
          result[0] = static_cast<U8>((result[0] & 0xf0) | payloadType);
          const SemEntry entry(SemCmdType::semAdd, SemKey(keyType, key), SemPayload(result));
          // A table without places on this system would refuse everything and so blur the count of
          // refusals.
          if (table->managedTable()->helper()->numEntries() == 0) continue;
          if (sw.process(all, entry) == 0) {
            ++refused;
            continue;
          }
          ++taken;
          // The next payload type uses the same key, so the entry is removed first to make that
          // one a new add.
          sw.remove(all, entry.key());
        }
      }
      sw.settle();
    }
    EXPECT_GT(taken, 0u);
    EXPECT_GT(refused, 0u);
  }
}

// Damage to the in-AC table's area in local memory, made as the first agent leaves it.
using Damage = std::function<void(const ShadowLib::ManagedEmTable&)>;

ShadowLib::ManagedEmTable::Entry entryOf(const SemKey& key, const SemPayload& payload) {
  ShadowLib::ManagedEmTable::Entry entry{all, {}, {}};
  std::memcpy(entry.key.data(), key.bytes().data(), SemShadowConstants::keySizeBytes(key.keyType()));
  std::memcpy(entry.result.data(), payload.bytes().data(),
              SemShadowConstants::resultSizeBytes(key.keyType()));
  return entry;
}

TEST(SemShadow, ADamagedTableStartsWithWhatIsSoundAndAllOthersAreHitless) {
  using Header = ShadowLib::ManagedEmTable::Header;
  // The key is well formed, but a Jericho cannot take outer TPID index 5, so this damage shows
  // only when the content of a stored key is checked.
  ISemKeyInAc badTpid;
  badTpid.tagFormatIs(ISemKeyInAc::TagFormat::outerTag);
  badTpid.outerTpidIndexIs(5);
  const SemKey inAc[] = {SemKey(isemInAc, 0x201), SemKey(isemInAc, 0x202)}, label(isemMplsLabel, 0x21);
  const auto header = [](const ShadowLib::ManagedEmTable& table) { return table.storedHeader().data(); };
  const struct {
    Damage damage;
    std::vector<int> kept;
    const char* trace;
  } cases[] = {
      {[&](const auto& table) { ShadowLib::commit(header(table) + offsetof(Header, slotsUsed), ~U32{0}); },
       {},
       "table isemInAc in local memory has a damaged header (4294967295 slots used, 0 replacing); it starts "
       "empty"},
      {[](const auto& table) { ShadowLib::commit<U16>(table.storedSlot(1).data(), 0xffff); },
       {0},
       "table isemInAc in local memory has a damaged entry in slot 1; it is dropped"},
      {[&](const auto& table) {
         const auto entry = entryOf(badTpid, basic(3));
         // Steps over the two bytes at the head of the slot and overwrites six bytes of key,
         // leaving the result as it was.
         std::memcpy(table.storedSlot(0).data() + sizeof(U16), entry.key.data(), 6);
       },
       {1},
       "table isemInAc in local memory has a damaged entry in slot 0; it is dropped"},
      {[&](const auto& table) {
         const auto entry = entryOf(badTpid, basic(3));
         std::memcpy(header(table) + offsetof(Header, replacement), &entry, sizeof entry);
         // The replacement is complete before the field that announces it is set, as an agent
         // stopped half way would leave it. The slots themselves are untouched, so both in-AC keys
         // survive.
         ShadowLib::commit<U32>(header(table) + offsetof(Header, replacing), 1);
       },
       {0, 1},
       "table isemInAc in local memory has a damaged entry being put in place; it is dropped"},
  };
  for (const auto& [damage, kept, trace] : cases) {
    SCOPED_TRACE(trace);
    const Sim::TemporaryDirectory directory;
    const auto request = [&](Sim::Agent& agent) {
      auto& sem = agent.add<Sim::SemSection>();
      for (const SemKey& key : {inAc[0], inAc[1], label}) {
        sem.tableOf(key).config->configIs({key, SemKeyAndFap::allFaps}, basic(7));
      }
      agent.settle();
    };
    Sim::Image labelOnChip;
    {
      Sim::Agent before({Sim::jericho}, {.stateDirectory = directory.path()});
      before.add<Sim::SemSection>();
      before.start();
      request(before);
      labelOnChip = before.chips->exactMatch(0, Sim::isemA);
      // Done last, just before this agent goes out of scope; the next one starts from the same
      // directory.
      damage(
          Pilko::checkedCast<ShadowLib::ManagedEmTable>(*before.semShadow->table(isemInAc)->managedTable()));
    }

    Zel::Capture capture;
    Zel::traceSettingIs("ShadowLib/0");
    Sim::Agent after({Sim::jericho}, {.stateDirectory = directory.path()});
    after.add<Sim::SemSection>();
    after.start();
    after.settle();
    Zel::traceSettingIs("");
    // Comparing the whole list also shows that no other table had anything to report.
    EXPECT_EQ(capture.traces(), std::vector<Pilko::String>{trace});
    const auto table = after.semShadow->table(isemInAc);
    EXPECT_EQ(table->startupKeyToFaps().size(), kept.size());
    for (const int n : kept) EXPECT_EQ(table->payload(0, inAc[n]), basic(7));
    EXPECT_EQ(after.semShadow->table(isemMplsLabel)->startupKeyToFaps(label), Fapmask{127});

    // Asking for everything again fills the gaps: whatever was dropped, both in-AC keys end up in
    // ISEM-B, and the label in ISEM-A is as it was before the damage.
    request(after);
    after.endStartup();
    after.settle();
    const auto& sem = *after.find<Sim::SemSection>();
    for (const SemKey& key : {inAc[0], inAc[1], label}) {
      EXPECT_EQ(sem.tableOf(key).status->status({key, SemKeyAndFap::allFaps}).status(),
                SemTableAddStatus::success);
    }
    EXPECT_EQ(after.chips->exactMatch(0, Sim::isemB).size(), 2u);
    EXPECT_EQ(after.chips->exactMatch(0, Sim::isemA), labelOnChip);
  }
}

// Entries, and the bytes of their keys and results, over all key types.
std::pair<U32, U32> capacityOf(const Switch& sw) {
  U32 entries = 0, bytes = 0;
  for (const auto& [keyType, table] : sw.semShadow->table()) {
    const auto& sizes = *table->managedTable()->helper();
    entries += sizes.numEntries();
    // The two bytes at the head of a slot are not counted, so the sum is less than the memory that
    // the tables need.
    bytes += sizes.numEntries() * (sizes.keyLengthBytes() + sizes.resultLengthBytes());
  }
  return {entries, bytes};
}

TEST(SemShadowSizes, AllTablesFitTheRegionOfEachSystem) {
  EXPECT_EQ(capacityOf(Switch({Sim::jericho2})), std::pair(1286272u, 12942080u));
  EXPECT_EQ(capacityOf(Switch({Sim::jericho2, Sim::jericho})), std::pair(695424u, 7035648u));
  EXPECT_EQ(capacityOf(Switch({ChipType::bcm88480A0})), std::pair(907328u, 9106816u));

  // 0xf92000 is 16326656, which is above the largest sum in this test, 12942080.
  EXPECT_EQ(Zel::construct("Hardware::VornTunnel::SemShadowConstants").get("tableManagerJ2Size").as<U32>(),
            0xf92000u);
  // The two size functions differ on a key type they do not know: the key size is 0, while the
  // result size ends the process.
  EXPECT_EQ(SemShadowConstants::keySizeBytes(SemKeyType{29}), 0u);
  EXPECT_DEATH(SemShadowConstants::resultSizeBytes(SemKeyType{28}), "Unsupported keyType 28");
}

// A toggle holds for the life of a process, so this needs a new one.
TEST(SemShadowSizes, WithoutDivergentVnisTheRegionIsSmallAndAVniGoesToEveryChip) {
  // In this style the child runs the test binary afresh instead of going on from a fork, so a
  // toggle already read by this process does not carry over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    const Sim::TemporaryDirectory toggles;
    // The stream is a temporary that closes at the end of the statement, so the file is complete,
    // and the variable set, before the Switch is built.
    std::ofstream(toggles.path() + "/Vorn.json") << R"({"J2DivergentVniToVsiLif": false})";
    setenv("VORN_TOGGLE_DIR", toggles.path().c_str(), 1);
    Switch sw({ChipType::bcm88800A0});
    sw.put(all, SemKey(isemVxlanVni, 5));
    // The parent sees only the child's exit code and stderr, so the results are printed: the
    // allowed size, the number of entries, and the two places that the one VNI fills.
    std::cerr << SemShadowConstants::tableManagerAllowedSize(sw.vornStatus) << ' ' << capacityOf(sw).first
              << ' ' << sw.image().size();
  };
  EXPECT_EXIT((run(), _exit(0)), testing::ExitedWithCode(0), "10092544 766080 2");
}

TEST(SemShadowSizes, AFullInAcTableSurvivesARestart) {
  constexpr U32 capacity = 262144;
  Switch sw({Sim::jericho2});
  auto table = sw.table(isemInAc);
  for (U32 n = 0; n < capacity; ++n) {
    // The commands are dropped, since only the shadow matters here. FAP and payload both follow
    // from n, so that an entry under a wrong key can be noticed: key 1000 is for FAP 1 with
    // basic(1).
    table->processEntry({n % 3}, {SemCmdType::semAdd, SemKey(isemInAc, n), basic(n % 999)});
  }
  EXPECT_TRUE(table->isFull());

  sw.restart();
  table = sw.table(isemInAc);
  U32 found = 0;
  for (U32 n = 0; n < capacity; ++n) {
    const SemKey key(isemInAc, n);
    found += table->startupKeyToFaps(key) == Fapmask{n % 3} && table->payload(n % 3, key) == basic(n % 999);
  }
  EXPECT_EQ(found, capacity);
  EXPECT_EQ(sw.table(isemTunnelP2P)->numEntries(), 0u);
}

}  // namespace
}  // namespace Hardware::VornTunnel
