#include <gmock/gmock.h>

#include <functional>
#include <ranges>
#include <set>

#include "accessors/FwdActProfileTable.h"
#include "accessors/TcamActionTable.h"
#include "base/zel/FastTrace.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "commands/TcamBanks.h"
#include "commands/TcamCmds.h"
#include "commands/TcamRow.h"
#include "commands/TcamUtils.h"
#include "sim/Agent.h"
#include "sim/TcamSection.h"
#include "sim/TemporaryDirectory.h"
#include "tests/support/Child.h"
#include "tests/support/Generations.h"
#include "tests/support/Traces.h"

namespace {

using namespace Hardware::VornTunnel;
using namespace Qenet;
using enum Hardware::ChipType;
using enum TcamEntryType;
using enum TunnelTerminationVxlanTunnelType;
using Hardware::TcamBankTable;
using Hardware::Vorn::fapTypeJericho;
using Hardware::Vorn::fapTypeJericho2;
using Sim::Words;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Quillix::Fapmask allFaps = Quillix::Fapmask::allFaps();

TcamHwShadowEntry greEntry(U32 vrf = 5) {
  TcamHwShadowEntry entry(true, tcamEntryTypeGreTunnel);
  entry.greInfoIs({IpAddr("10.0.0.1"), IpAddr("10.0.0.2"), vrf});
  return entry;
}

TcamHwShadowEntry ip4Entry() {
  TcamHwShadowEntry entry(true, tcamEntryTypeVrfSelection);
  entry.ip4InfoIs(
      {0, 0, 0, IpAddrWithFullMask("10.1.0.0/255.255.0.0"), IpAddrWithFullMask("1.2.3.4/255.255.255.255")});
  return entry;
}

TcamHwShadowEntry ip6Entry(TcamEntryType type, const Ip6TcamHwEntryInfo& info) {
  TcamHwShadowEntry entry(true, type);
  entry.ip6InfoIs(info);
  return entry;
}

const Ip6VrfSelectionTcamHwEntryInfo vrfEntry(3, 0x1f, 0xb8, 0xfc, Ip6AddrWithMask("2001:db8::1/128"), {});

// What the chips of the mask hold, less the rows of zeros that a download writes where the shadow has no
// entry, and less the rows of any other table that `other` names.
Sim::Image entriesOn(
    Sim::Agent& agent, const Quillix::Fapmask& faps = allFaps,
    const std::function<bool(const Sim::Place&)>& other = [](const Sim::Place&) { return false; }) {
  agent.settle();
  Sim::Image image = agent.chips->image(faps);
  std::erase_if(image, [&](const auto& row) {
    return other(row.first) || std::ranges::count(row.second, 0) == std::ssize(row.second);
  });
  return image;
}

// What the TCAM tables of a FAP hold, the trap table of a Jericho2 left out. A row written empty holds at
// most the word that says so.
Sim::Image tcamEntriesOn(Sim::Agent& agent, Quillix::FapId fap) {
  const Sim::Chips& chips = *agent.chips;
  const bool jericho2 = chipTypeToFapType(chips.chipType(fap)) == fapTypeJericho2;
  const U64 actions = chips.placeOf<Hardware::TcamActionTable>(fap, 0).index;
  Sim::Image rows = entriesOn(agent, {fap}, [&](const Sim::Place& place) {
    return jericho2 && place.inTableOf(chips.placeOf<Hardware::FwdActProfileTable>(fap, 0));
  });
  std::erase_if(rows, [&](const auto& row) {
    return row.first.index < actions && std::ranges::count(row.second, 0) + 1 >= std::ssize(row.second);
  });
  return rows;
}

// A running switch. No bank is allocated at the start, so the chips are blank.
struct Switch {
  explicit Switch(const std::vector<Hardware::ChipType>& faps) : agent(faps) {
    agent.start();
    agent.settle();
  }

  Words shadowWords(const HwTableBase& table, U32 offset, U32 count) const {
    Words words(count);
    table.doReadTolvane(offset, words.data(), count * sizeof(U32));
    return words;
  }

  Sim::Image entriesOnChips() { return entriesOn(agent); }

  Sim::Agent agent;
  Sim::TcamSection& tcam = agent.add<Sim::TcamSection>();
};

// Each command as "FAP type, bank: start+count @offset in the region", with "a0" or "a1" for an action bank,
// and its FAPs where they are not the whole mask.
std::vector<std::string> download(const HwTableBase& table, const Quillix::Fapmask& faps = allFaps) {
  const auto batch = table.download("", faps);
  std::vector<std::string> lines;
  for (const auto& cmd : batch->cmd()) {
    const auto& bulk = dynamic_cast<const TcamBulkCmd&>(*cmd);
    const auto* action = dynamic_cast<const TunnelTerminationActionBulkCmd*>(&bulk);
    EXPECT_FALSE(bulk.table());
    std::ostringstream to;
    if (bulk.fapmask() != faps) to << " to " << bulk.fapmask();
    lines.push_back(Zel::join({Zel::valueOf(bulk.fapType()), ", ", bulk.bankId(),
                               !action ? "" : (action->isAction0() ? " a0" : " a1"), ": ", bulk.startIndex(),
                               '+', bulk.count(), " @", S64(bulk.dmaAddr() - table.dmaAddr()), to.str()}));
  }
  return lines;
}

TEST(TcamGeometry, RegionsAndOffsetsFollowTheFapTypesPresent) {
  const auto sizes = [](const Sim::TcamSection& tcam) {
    return std::vector{tcam.rows->size(), tcam.actions->size(), tcam.zeros->size(), tcam.vrfRows->size(),
                       tcam.vrfActions->size()};
  };
  {
    const Switch system({bcm88690B0, bcm88480A0});
    const auto& tcam = system.tcam;
    EXPECT_THAT(sizes(tcam), ElementsAre(1179648, 393216, 98304, 2162688, 393216));
    EXPECT_EQ(tcam.rows->entriesPerBank(), 1024);
    EXPECT_EQ(tcam.rows->shadowEntriesPerBank(), 2048);
    EXPECT_EQ(tcam.rows->entryByteOffset(1, 5, false, fapTypeJericho2), 2053 * 44);
    EXPECT_EQ(tcam.zeros->entryByteOffset(7, 5, false, fapTypeJericho2), 5 * 44);
    EXPECT_EQ(tcam.actions->entryByteOffset(3, 7, fapTypeJericho2), 6151 * 8);
    EXPECT_EQ(tcam.vrfRows->entryByteOffset(5, 7, false, true, fapTypeJericho2), 10247 * 44);
    EXPECT_EQ(tcam.vrfActions->entryByteOffset(7, 3, fapTypeJericho2), 6151 * 8);
    EXPECT_THROW(tcam.rows->entryByteOffset(0, 0, true, fapTypeJericho2), Zel::RangeError);
    EXPECT_THROW(tcam.vrfRows->entryByteOffset(0, 0, true, false, fapTypeJericho2), Zel::RangeError);
  }
  const Switch mixed({bcm88690B0, bcm88375A0});
  const auto& tcam = mixed.tcam;
  EXPECT_THAT(sizes(tcam), ElementsAre(2359296, 786432, 196608, 4325376, 393216));
  EXPECT_EQ(tcam.rows->entryByteOffset(1, 5, true, fapTypeJericho), 2053 * 48 + 24);
  EXPECT_EQ(tcam.rows->entryByteOffset(1, 5, false, fapTypeJericho2), 1179648 + 2053 * 44);
  EXPECT_EQ(tcam.zeros->entryByteOffset(7, 5, false, fapTypeJericho2), 98304 + 5 * 44);
  EXPECT_EQ(tcam.actions->entryByteOffset(3, 7, fapTypeJericho), 6151 * 4);
  EXPECT_EQ(tcam.actions->entryByteOffset(3, 7, fapTypeJericho2), 393216 + 6151 * 8);
}

TEST(TcamShadow, HoldsExactlyWhatTheChipGotAndReadsItBackAfterARestart) {
  Switch system({bcm88690B0});
  auto& tcam = system.tcam;
  const auto selection = ip6Entry(tcamEntryTypeIp6VrfSelection, {{}, 3, 0x1f, 0xb8, 0xfc});
  const auto vxlan = ip6Entry(tcamEntryTypeIp6VxlanTunnel, {Ip6Prefix("2001:db8::/64"), 0, 0, 0, 0});
  tcam.entryIs(2, 904, ip4Entry(), {0x10, 3});
  tcam.entryIs(2, 905, greEntry(), {0x11, 3});
  tcam.entryIs(0, 0, selection, {0x12, 3});
  tcam.entryIs(11, 2047, vxlan, {0x13, 3}, v6VxlanHolloTunnel);
  system.agent.settle();
  system.agent.restart();

  Words expected(1179648 / 4);
  for (const U32 entry : {5000, 5001, 0, 24575}) {
    std::ranges::copy(system.agent.chips->row<TcamBankTable>(0, 2 * entry), &expected[11 * entry]);
  }
  EXPECT_TRUE(system.shadowWords(*tcam.rows, 0, expected.size()) == expected);

  EXPECT_EQ(tcam.rows->tcamEntryShadow(tcamEntryTypeIpDecapGroup, 5000, fapTypeJericho2), ip4Entry());
  EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeGreTunnel, 2, 905, fapTypeJericho2), greEntry());
  EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeIp6VrfSelection, 0, 0, fapTypeJericho2), selection);
  EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeIp6DecapGroup, 11, 2047, fapTypeJericho2), vxlan);
  EXPECT_THROW(tcam.rows->tcamEntryShadow(tcamEntryTypeIpDecapGroup, 256 * 2048, fapTypeJericho2),
               Zel::RangeError);

  const auto databases = [&](U8 bank, U32 entry) {
    return std::pair(tcam.rows->isV4TcamEntry(bank, entry), tcam.rows->isV6TcamEntry(bank, entry));
  };
  EXPECT_EQ(databases(2, 904), std::pair(true, false));
  EXPECT_EQ(databases(0, 0), std::pair(false, true));
  EXPECT_EQ(databases(2, 905), std::pair(false, false));
  EXPECT_EQ(databases(2, 906), std::pair(false, false));

  EXPECT_EQ(tcam.actions->readV4ShadowEntry(2, 904, true, fapTypeJericho2), 0x18010);
  EXPECT_EQ(tcam.actions->readV4ShadowEntry(2, 904, false, fapTypeJericho2), 0);
  EXPECT_EQ(tcam.actions->readShadow(11, 2047, true, fapTypeJericho2), 0x18013);
  EXPECT_TRUE(tcam.actions->isVxlanEntry(11, 2047, fapTypeJericho2));
  EXPECT_FALSE(tcam.actions->isVxlanEntry(0, 0, fapTypeJericho2));

  tcam.entryIs(2, 904, {false, tcamEntryTypeVrfSelection});
  EXPECT_FALSE(tcam.rows->readShadow(tcamEntryTypeVrfSelection, 2, 904, fapTypeJericho2).valid());
  EXPECT_EQ(databases(2, 904), std::pair(false, false));
  EXPECT_EQ(tcam.actions->readV4ShadowEntry(2, 904, true, fapTypeJericho2), 0);
}

// A switch over a state directory that a process killed at a store leaves for the next one.
struct KilledSwitch {
  KilledSwitch(const std::vector<Hardware::ChipType>& faps, const Sim::TemporaryDirectory& directory)
      : agent(faps, {.stateDirectory = directory.path()}) {
    agent.vornStatus->maxFapsIs(2);
    tcam.banks->inuseTcamBankMapIs(0x0002);
    tcam.banks->setBankDb(0x0002, VornTcam::Database::ip6TunnelTermination);
    tcam.vrfBanks->inuseTcamBankMapIs(0x000c);
  }
  void start() {
    agent.start();
    agent.settle();
  }
  // Counts the stores to local memory from here on, or to the TCAM rows' block alone, and ends the process at
  // the `kill`th, if any.
  U32& killAt(U32 kill, bool rowsAlone = false) {
    const Pilko::String chunk = "chunk-" + agent.localMemory->name();
    agent.stateDirectory->onStoreIs([this, chunk, kill, rowsAlone](std::string_view name, U64 offset, U64) {
      if (name != chunk) return;
      const HwTableBase* const rows = tcam.rows.get();
      if (rowsAlone && !(rows && rows->tolvaneOffset() != 0 && offset >= rows->tolvaneOffset() &&
                         offset < rows->tolvaneOffset() + rows->size())) {
        return;
      }
      if (++stores == kill) Support::killSelf();
    });
    return stores;
  }

  Sim::Agent agent;
  Sim::TcamSection& tcam = agent.add<Sim::TcamSection>();
  U32 stores = 0;
};

// Writes `before`, then `write` in a process killed at each of its stores to local memory in turn, and has
// `expect` check each start after a kill, and the start after the write was let run to its end.
void killAtEachStore(const std::vector<Hardware::ChipType>& faps,
                     const std::function<void(Sim::TcamSection&)>& before,
                     const std::function<void(Sim::TcamSection&)>& write,
                     const std::function<void(const Sim::TemporaryDirectory&)>& expect) {
  const auto life = [&](const Sim::TemporaryDirectory& directory, U32 kill) {
    KilledSwitch sw(faps, directory);
    sw.start();
    before(sw.tcam);
    sw.agent.settle();
    const U32& stores = sw.killAt(kill);
    write(sw.tcam);
    sw.agent.settle();
    return stores;
  };
  const U32 stores = life(Sim::TemporaryDirectory(), 0);
  ASSERT_GT(stores, 1);
  for (U32 kill = 1; kill <= stores + 1; ++kill) {
    SCOPED_TRACE(testing::Message() << "killed at store " << kill << " of " << stores);
    const Sim::TemporaryDirectory directory;
    Support::runUntilKilled([&] {
      life(directory, kill);
      Support::killSelf();
    });
    expect(directory);
  }
}

// What each chip holds of entry `index` of bank 1 is what its shadow does, row for row.
void expectChipsHoldTheShadowOf(KilledSwitch& sw, U32 index) {
  const Sim::Chips& chips = *sw.agent.chips;
  for (const Quillix::FapId fap : {0, 1}) {
    if (!sw.agent.vornStatus->fapTypeHas(fap)) continue;
    const auto fapType = sw.agent.vornStatus->fapType(fap);
    const bool jericho2 = fapType == fapTypeJericho2;
    const U32 entry = sw.tcam.rows->entriesOnChipOf(fap) + index;
    for (const bool mask : jericho2 ? std::vector{false} : std::vector{false, true}) {
      Words image(jericho2 ? 11 : 6);
      sw.tcam.rows->doReadTolvane(sw.tcam.rows->entryByteOffset(1, index, mask, fapType), image.data(),
                                  image.size() * sizeof(U32));
      EXPECT_EQ(chips.row<TcamBankTable>(fap, 2 * entry + mask), image)
          << (mask ? "mask" : "data") << " row on FAP " << fap;
    }
  }
}

// An entry's rows take a store each on the first generation. A kill between them costs the entry, which the
// start clears with a trace, but never leaves rows that no write made together, nor the new data row beside
// the mask row of the entry that it replaces, which would make an entry that nobody wrote.
TEST(TcamShadow, AKillAtAnyStoreOfAnEntryLeavesItAsItWasInvalidOrNew) {
  const auto decap = [](const char* prefix) {
    return ip6Entry(tcamEntryTypeIp6DecapGroup, {Ip6Prefix(prefix), 0, 0, 0, 0});
  };
  const TcamHwShadowEntry none(false, tcamEntryTypeIp6DecapGroup);
  const TcamHwShadowEntry now = decap("2001:db8:1::/48");
  const std::vector<std::vector<Hardware::ChipType>> mixes = {
      {bcm88375A0}, {bcm88690B0}, {bcm88375A0, bcm88690B0}};
  for (const auto& faps : mixes) {
    for (const TcamHwShadowEntry& old : {none, decap("2001:db8::/64")}) {
      SCOPED_TRACE(testing::Message() << faps.size() << " FAPs, over " << old);
      std::set<std::string> outcomes;
      killAtEachStore(
          faps,
          [&](Sim::TcamSection& tcam) {
            if (old.valid()) tcam.entryIs(1, 7, old, {1, 1});
          },
          [&](Sim::TcamSection& tcam) { tcam.entryIs(1, 7, now, {2, 1}); },
          [&](const Sim::TemporaryDirectory& directory) {
            // A start killed as it clears the entry, once it has cleared the other generation's images,
            // leaves the torn ones for the next start to find.
            if (faps.size() > 1) {
              Support::runUntilKilled([&] {
                KilledSwitch sw(faps, directory);
                sw.killAt(2, /*rowsAlone=*/true);
                sw.start();
                Support::killSelf();
              });
            }
            KilledSwitch sw(faps, directory);
            const auto traces = Support::tracesOf("TcamTable/0", [&] { sw.start(); });
            const bool cleared = std::ranges::any_of(
                traces, [](const Pilko::String& trace) { return trace.find("is cleared") != trace.npos; });
            std::set<std::string> held;
            for (const auto fapType : {fapTypeJericho, fapTypeJericho2}) {
              if (!sw.tcam.rows->keepsImagesOf(fapType)) continue;
              const TcamHwShadowEntry entry =
                  sw.tcam.rows->readShadow(tcamEntryTypeIp6DecapGroup, 1, 7, fapType);
              EXPECT_TRUE(entry == old || entry == now || !entry.valid()) << entry;
              held.insert(entry == now ? "new" : entry.valid() ? "old" : cleared ? "cleared" : "invalid");
            }
            EXPECT_EQ(held.size(), 1) << "the generations differ";
            outcomes.insert(held.begin(), held.end());
            expectChipsHoldTheShadowOf(sw, 7);
          });
      EXPECT_TRUE(outcomes.contains("new"));
      // The first generation's rows lie apart.
      EXPECT_EQ(outcomes.contains("cleared"), faps.front() == bcm88375A0);
    }
  }
}

// An IPv6 VRF selection takes a row in each bank of a pair. A kill between them leaves the entry as it was,
// invalid or new, never the new first half beside the old second.
TEST(TcamShadow, AKillBetweenTheHalvesOfAVrfSelectionLeavesNoEntryThatNobodyWrote) {
  const Ip6VrfSelectionTcamHwEntryInfo old = vrfEntry;
  const Ip6VrfSelectionTcamHwEntryInfo now(3, 0x1f, 0xb8, 0xfc, Ip6AddrWithMask("2001:db9::/64"), {});
  std::set<std::string> outcomes;
  killAtEachStore(
      {bcm88690B0}, [&](Sim::TcamSection& tcam) { tcam.vrfSelectionIs(2, 9, true, old, {0x123, 1}); },
      [&](Sim::TcamSection& tcam) { tcam.vrfSelectionIs(2, 9, true, now, {0x123, 2}); },
      [&](const Sim::TemporaryDirectory& directory) {
        KilledSwitch sw({bcm88690B0}, directory);
        sw.start();
        const Ip6VrfSelectionTcamHwEntryInfo held = sw.tcam.vrfRows->readShadow(2, 9, fapTypeJericho2);
        EXPECT_TRUE(held == old || held == now || held == Ip6VrfSelectionTcamHwEntryInfo()) << held;
        outcomes.insert(held == now ? "new" : held == old ? "old" : "invalid");
      });
  EXPECT_THAT(outcomes, testing::UnorderedElementsAre("old", "invalid", "new"));
}

TEST(TcamShadow, KeepsTheGenerationsApart) {
  Switch system({bcm88375A0, bcm88690B0});
  auto& tcam = system.tcam;
  for (const U32 entry : {0, 3, 2, 1}) tcam.entryIs(0, entry, greEntry(entry), {entry, 1});
  for (U32 entry = 0; entry < 4; ++entry) {
    for (const auto fapType : {fapTypeJericho, fapTypeJericho2}) {
      EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeGreTunnel, 0, entry, fapType), greEntry(entry));
      EXPECT_EQ(tcam.actions->readV4ShadowEntry(0, entry, true, fapType), 0x8000 + entry);
    }
  }
  EXPECT_FALSE(tcam.rows->isV4TcamEntry(0, 0));
  EXPECT_THROW(tcam.actions->isVxlanEntry(0, 0, fapTypeJericho), Zel::RangeError);
}

TEST(TcamShadow, CountsByTheSmallestBankButKeepsTheLargest) {
  Switch system({bcm88690B0, bcm88480A0});
  auto& tcam = system.tcam;
  tcam.entryIs(1, 5, greEntry(1), {1, 1});
  // Only the larger chip has that entry.
  tcam.rows->processWriteCmd(tunnelTerminationTcamWriteCmdFactory(nullptr, {0}, system.agent.vornStatus, true,
                                                                  0, 1029, tcamEntryTypeGreTunnel, {},
                                                                  greEntry(2).greInfo(), false));
  EXPECT_EQ(tcam.rows->tcamEntryShadow(tcamEntryTypeGreTunnel, 1029, fapTypeJericho2), greEntry(1));
  EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeGreTunnel, 0, 1029, fapTypeJericho2), greEntry(2));

  tcam.banks->inuseTcamBankMapIs(0x0002);
  // Each chip gets what it has room for.
  EXPECT_THAT(download(*tcam.rows), ElementsAre("3, 1: 0+1024 @90112 to {1}", "3, 1: 0+2048 @90112 to {0}"));
  EXPECT_THAT(download(*tcam.actions),
              ElementsAre("3, 1 a0: 0+1024 @32768 to {1}", "3, 1 a1: 0+1024 @49152 to {1}",
                          "3, 1 a0: 0+2048 @32768 to {0}", "3, 1 a1: 0+2048 @49152 to {0}"));
  tcam.zeros->aradTcamHwStatus()->inuseTcamBankMapIs(0x0002);
  tcam.zeros->syncedRestartEntryIs(1029);
  // A TCAM index counts by the smaller bank, and the larger chip is wiped to the end of its own.
  EXPECT_THAT(download(*tcam.zeros), ElementsAre("3, 1: 0+5 @0 to {1}", "3, 1: 12+1018 @-264 to {1}",
                                                 "3, 1: 0+5 @0 to {0}", "3, 1: 12+2042 @-264 to {0}"));
}

// The smaller chip out at a start changes nothing: a TCAM index still counts by its bank, so it names the
// same entry and the zeroing spares the same row. A cold start counts by the chips present.
TEST(TcamShadow, AStartWhileTheSmallerChipIsOutCountsByItsBankStill) {
  Switch system({bcm88690B0, bcm88480A0});
  auto& tcam = system.tcam;
  tcam.entryIs(1, 5, greEntry(1), {1, 1});
  system.agent.removeFap(1);
  system.agent.restart();
  EXPECT_EQ(tcam.rows->entriesPerBank(), 1024);
  EXPECT_EQ(tcam.rows->tcamEntryShadow(tcamEntryTypeGreTunnel, 1029, fapTypeJericho2), greEntry(1));
  tcam.zeros->aradTcamHwStatus()->inuseTcamBankMapIs(0x0002);
  tcam.zeros->syncedRestartEntryIs(1029);
  EXPECT_THAT(download(*tcam.zeros), ElementsAre("3, 1: 0+5 @0", "3, 1: 12+2042 @-264"));
  EXPECT_EQ(Switch({bcm88690B0}).tcam.rows->entriesPerBank(), 2048);
}

TEST(TcamShadow, APrefixIsOnlyWhatAValidRowCompares) {
  {
    Switch system({bcm88690B0});
    const auto fapRev = fapTypeToFapRevForTcamEntries(fapTypeJericho2, system.agent.vornStatus);
    for (const auto& [valid, header, topMask, prefix] : {std::tuple(true, 1u, 0b0110u, 0b1001u),
                                                         {false, 1u, 0b0110u, 0u},
                                                         {true, 0u, 0b0110u, 0u},
                                                         {true, 1u, 0b1110u, 0b0001u}}) {
      const TcamEntryImage entry{{header, 0, 0, 0, 0, 0b1001}, {0, 0, 0, 0, 0, topMask}};
      U8 row[44] = {};
      fillTunnelTerminationTcamEntryDataIntoBuf(fapRev, entry.data, entry.mask, row, valid, /*isMask=*/false);
      system.tcam.rows->doWriteTolvane(0, row, sizeof row);
      EXPECT_EQ(system.tcam.rows->getPrefixBits(0, 0, fapRev, 4), prefix);
    }
  }
  const Switch older({bcm88375A0});
  const auto fapRev = fapTypeToFapRevForTcamEntries(fapTypeJericho, older.agent.vornStatus);
  EXPECT_EQ(older.tcam.rows->getPrefixBits(0, 0, fapRev, 4), 0);
}

TEST(TcamShadow, EncodesAnActionWithItsOwnProperties) {
  Switch system({bcm88690B0});
  // Sent to no FAP, since a chip's write needs the command's own.
  const auto cmd =
      tunnelTerminationActionWriteCmdFactory(nullptr, {}, system.agent.vornStatus, true, 5, 10, true);
  cmd->lifIndexIs({0x10, 3});
  cmd->dbIs(VornTcam::Database::ip4TunnelTermination);
  system.tcam.actions->processWriteCmd(cmd);
  EXPECT_EQ(system.tcam.actions->readV4ShadowEntry(5, 10, true, fapTypeJericho2), 0x18010);
}

TEST(TcamShadow, AnInvalidVrfSelectionLeavesNothingOfItsContent) {
  Switch system({bcm88690B0});
  auto& tcam = system.tcam;
  for (const bool valid : {true, false}) tcam.vrfSelectionIs(0, 0, valid, vrfEntry, {0x123, 0x456});
  for (const U32 bank : {0, 1}) {
    EXPECT_THAT(system.shadowWords(*tcam.vrfRows, bank * 90112, 11),
                ElementsAre(3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  }
  EXPECT_EQ(tcam.vrfActions->readShadow(1, 0, fapTypeJericho2), Ip6VrfSelectionActionInfo());
}

TEST(TcamShadow, AHostWritesAndReadsAnEntryByName) {
  Switch system({bcm88480A0});
  const Zel::Any table = system.tcam.rows;
  const Zel::Any cmd =
      Zel::construct("Hardware::VornTunnel::TunnelTerminationTcamWriteCmd",
                     {table, "{0}", system.agent.vornStatus, true, 2, 7, "tcamEntryTypeIpDecapGroup",
                      Ip6TcamHwEntryInfo(), GreTcamHwEntryInfo(), false});
  cmd.set("ip4Info", {ip4Entry().ip4Info()});
  table.call("processWriteCmd", {cmd});
  const U32 tcamIndex = cmd.get("bankId").as<U32>() * table.call("entriesPerBank").as<U32>() + 7;
  EXPECT_EQ(tcamIndex, 2055);
  EXPECT_EQ(table.call("tcamEntryShadow", {"tcamEntryTypeIpDecapGroup", tcamIndex, "fapTypeJericho2"})
                .as<TcamHwShadowEntry>(),
            ip4Entry());
}

TEST(TcamShadow, DropsWhatItHasNoPlaceForAndRefusesAStrangeCommand) {
  Sim::Agent agent({bcm88690B0});
  auto& tcam = agent.add<Sim::TcamSection>();
  agent.fapRevProperties->typeProperties(fapTypeJericho2)->tcamEntriesPerBankIs(1024);
  agent.start();
  const auto memory = agent.localMemory->bytes(0, 8 << 20);
  const std::vector<U8> before(memory.begin(), memory.end());
  tcam.entryIs(0, 1024, greEntry(), {1, 3});
  tcam.vrfSelectionIs(0, 1024, true, vrfEntry, {1, 2});
  const auto maskRow =
      ip6VrfSelectionTcamWriteCmdFactory(nullptr, allFaps, agent.vornStatus, true, 0, 0, vrfEntry, false,
                                         /*mask=*/true);
  tcam.vrfRows->processWriteCmd(maskRow);
  EXPECT_TRUE(std::ranges::equal(memory, before));

  for (const Ptr<HwTableBase>& table :
       std::vector<Ptr<HwTableBase>>{tcam.rows, tcam.actions, tcam.vrfActions}) {
    EXPECT_DEATH(table->processWriteCmd(maskRow), "Ip6VrfSelectionTcamWriteCmd is not a");
  }
  const auto action =
      tunnelTerminationActionWriteCmdFactory(nullptr, allFaps, agent.vornStatus, true, 0, 0, true);
  EXPECT_DEATH(tcam.vrfRows->processWriteCmd(action), "TunnelTerminationActionWriteCmd is not a");
}

TEST(TcamShadow, ClearsItsOwnRegionAndNoOtherByte) {
  Switch system({bcm88690B0});
  auto& tcam = system.tcam;
  const auto memory = system.agent.localMemory->bytes(0, 8 << 20);
  std::ranges::fill(memory, 0xff);
  for (const Ptr<HwTableBase>& table :
       std::vector<Ptr<HwTableBase>>{tcam.zeros, tcam.rows, tcam.actions, tcam.vrfRows, tcam.vrfActions}) {
    std::vector<U8> expected(memory.begin(), memory.end());
    std::fill_n(&expected[table->tolvaneOffset()], table->size(), 0);
    table->clearShadow();
    EXPECT_TRUE(std::ranges::equal(memory, expected)) << table->name();
  }
}

TEST(TcamDownload, GoesByFapTypeBankAndChunk) {
  Switch system({bcm88690B0, bcm88375A0});
  auto& tcam = system.tcam;
  tcam.banks->inuseTcamBankMapIs(0x1002);
  EXPECT_THAT(download(*tcam.rows),
              ElementsAre("2, 1: 0+2048 @98304", "2, 1: 2048+2048 @98304", "3, 1: 0+2048 @1269760"));
  EXPECT_THAT(download(*tcam.actions), ElementsAre("2, 1 a0: 0+2048 @16384", "2, 1 a1: 0+2048 @24576",
                                                   "3, 1 a0: 0+2048 @425984", "3, 1 a1: 0+2048 @442368"));
  EXPECT_THAT(download(*tcam.rows, {0, 9}), ElementsAre("3, 1: 0+2048 @1269760"));
  EXPECT_THAT(download(*tcam.rows, {9}), IsEmpty());

  tcam.vrfBanks->inuseTcamBankMapIs(0x000c);
  EXPECT_THAT(download(*tcam.vrfRows), IsEmpty());  // the first generation lacks the table
}

TEST(TcamDownload, TracesItsChunksAndTheBanksThatItSkips) {
  Switch system({bcm88480A0});
  auto& tcam = system.tcam;
  tcam.banks->inuseTcamBankMapIs(0x0ffd);
  tcam.vrfBanks->inuseTcamBankMapIs(0x0003);
  // Each table opens, names its first chunk, skips the bank that it lacks and closes.
  struct Case {
    const HwTableBase* table;
    std::string opening, name, closing, skipped;
    int commands;
  };
  const std::string firstGeneration = "Bank 1 not allocated. Skipping.. allocated bank map = 4093";
  const std::string vrfSelection = "Bank 2 not allocated. Skipping.. allocated bank map = 3";
  const Case cases[] = {
      {tcam.rows.get(), "TunnelTerminationTcamTable", "TunnelTerminationTcamTable",
       "TunnelTerminationTcamTable", firstGeneration, 11},
      {tcam.actions.get(), "TunnelTerminationActionTable", "TunnelTerminationActionTable",
       "TunnelTerminationAction", firstGeneration, 22},
      {tcam.vrfRows.get(), "Ip6VrfSelectionTcamTable::", "Ip6VrfSelectionTcamTable",
       "Ip6VrfSelectionTcamTable", vrfSelection, 2},
      {tcam.vrfActions.get(), "Ip6VrfSelectionActionTable::", "Ip6VrfSelectionActionTable",
       "Ip6VrfSelectionActionTable", vrfSelection, 4},
  };
  for (const auto& [table, opening, name, closing, skipped, commands] : cases) {
    const std::vector<testing::Matcher<std::string>> expected = {
        testing::StartsWith(opening + "download fapmask "), name + "::download0,0,1024,1024", skipped,
        testing::StartsWith(closing + "::download issued " + std::to_string(commands) + " commands, took ")};
    EXPECT_THAT(Support::tracesOf("TcamTable/019", [&] { download(*table); }),
                testing::IsSupersetOf(expected))
        << table->name();
  }
}

TEST(TcamDownload, InterleavesTheBanksOfAPair) {
  Sim::Agent agent({bcm88690B0});
  auto& tcam = agent.add<Sim::TcamSection>();
  agent.fapRevProperties->typeProperties(fapTypeJericho2)->tcamEntriesPerBankIs(3000);
  agent.start();
  tcam.vrfBanks->inuseTcamBankMapIs(0x002c);
  EXPECT_THAT(download(*tcam.vrfRows), ElementsAre("3, 2: 0+2048 @264000", "3, 3: 0+2048 @396000",
                                                   "3, 2: 2048+952 @264000", "3, 3: 2048+952 @396000"));
  EXPECT_THAT(download(*tcam.vrfActions),
              ElementsAre("3, 2 a0: 0+2048 @96000", "3, 3 a0: 0+2048 @144000", "3, 2 a0: 2048+952 @96000",
                          "3, 3 a0: 2048+952 @144000", "3, 2 a1: 0+2048 @120000", "3, 3 a1: 0+2048 @168000",
                          "3, 2 a1: 2048+952 @120000", "3, 3 a1: 2048+952 @168000"));
  tcam.vrfBanks->inuseTcamBankMapIs(0x0034);  // bank 2 without bank 3
  EXPECT_THAT(download(*tcam.vrfRows), ElementsAre("3, 4: 0+2048 @528000", "3, 5: 0+2048 @660000",
                                                   "3, 4: 2048+952 @528000", "3, 5: 2048+952 @660000"));
}

TEST(TcamDownload, RestoresTheAllocatedBanksOfABlankChipAndARestartChangesNothing) {
  const std::vector<Hardware::ChipType> switches[] = {
      {bcm88375A0}, {bcm88470A0}, {bcm88850A0}, {bcm88480A0}, {bcm88680A0, bcm88800A0}};
  for (const auto& faps : switches) {
    SCOPED_TRACE(faps.front());
    Switch system(faps);
    auto& tcam = system.tcam;
    tcam.banks->inuseTcamBankMapIs(0x0801);
    const U32 last = tcam.rows->entriesPerBank() - 1;
    for (const U32 entry : {0u, 1u, last}) {
      for (const U8 bank : {0, 11}) tcam.entryIs(bank, entry, greEntry(entry + bank), {entry, 1});
    }
    if (system.agent.vornStatus->oldestFapInSystem() == fapTypeJericho2) {
      tcam.vrfBanks->inuseTcamBankMapIs(0x000c);
      tcam.vrfSelectionIs(2, last, true, vrfEntry, {0x123, 0x456});
      EXPECT_EQ(tcam.vrfRows->readShadow(2, last, fapTypeJericho2), vrfEntry);
      EXPECT_EQ(tcam.vrfActions->readShadow(3, last, fapTypeJericho2),
                Ip6VrfSelectionActionInfo(0x123, 0x456));
      EXPECT_EQ(tcam.vrfActions->readShadow(2, last, fapTypeJericho2), Ip6VrfSelectionActionInfo());
    }
    const Sim::Image written = system.entriesOnChips();
    EXPECT_GE(written.size(), 12);
    tcam.entryIs(5, 0, greEntry(), {1, 1});  // in no allocated bank
    system.agent.settle();

    for (U8 fap = 0; fap < faps.size(); ++fap) {
      system.agent.chips->wipe(fap);
      system.agent.bringUp(fap);
    }
    EXPECT_EQ(system.entriesOnChips(), written);

    const U64 changes = system.agent.chips->changes();
    system.agent.restart();
    system.agent.settle();
    EXPECT_EQ(system.agent.chips->changes(), changes);
  }
}

// A switch of one FAP with room for another, whose TCAM has the banks for IPv4 tunnel termination.
struct Joinable {
  Joinable(Hardware::ChipType first, VornTcam::TcamBankMap banks) : agent({first}) {
    agent.vornStatus->maxFapsIs(2);
    agent.start();
    tcam.banks->inuseTcamBankMapIs(banks);
    tcam.banks->setBankDb(banks, VornTcam::Database::ip4TunnelTermination);
  }
  Sim::Agent agent;
  Sim::TcamSection& tcam = agent.add<Sim::TcamSection>();
};

// Local memory is cut for the FAP types at the start. A smaller chip of the other generation that comes up
// later has no images there: it is written each entry within its banks one at a time, as the next start will
// make it from the others' images, and each row that the agent writes reaches it directly; the chips that
// were there keep theirs. The next start makes the joiner's images from theirs, and sends it every entry
// within its banks, word for word as it held them.
TEST(TcamDownload, AChipOfTheOtherGenerationThatJoinsGetsNoImagesAndTheOthersKeepTheirs) {
  struct Case {
    Hardware::ChipType first, joining;
    size_t directRows;  // those of one entry that the agent writes: a first-generation one has a mask row
    U32 joinerAction;   // of the in-LIF of entry 0 of bank 0, as the joiner numbers it
  };
  for (const auto& [first, joining, directRows, joinerAction] :
       {Case{bcm88690B0, bcm88470A0, 3, 16385}, Case{bcm88375A0, bcm88480A0, 2, 32769}}) {
    SCOPED_TRACE(joining);
    Joinable box(first, 0x0801);
    Sim::Agent& agent = box.agent;
    Sim::TcamSection& tcam = box.tcam;
    for (const U32 entry : {0, 2047}) {
      for (const U8 bank : {0, 11}) tcam.entryIs(bank, entry, greEntry(entry + bank), {entry + 1, 1});
    }
    agent.settle();
    const auto rowsOf = [&](Quillix::FapId fap) { return tcamEntriesOn(agent, fap); };
    const Sim::Image written = rowsOf(0);

    const auto traces = Support::tracesOf("TcamTable/0", [&] {
      agent.addFap(1, joining);
      agent.bringUp(1);
      agent.settle();
    });
    EXPECT_EQ(rowsOf(1).size(), 2 * directRows) << "the entries within its banks, made from the others'";
    std::ostringstream leftOut;
    leftOut << "TunnelTerminationTcamTable::download bank 11 is not sent to FAP 1 (" << joining
            << "), which local memory keeps no images for";
    EXPECT_THAT(traces, testing::Contains(leftOut.str()));

    tcam.entryIs(0, 1023, greEntry(), {7, 1});
    agent.chips->wipe(0);
    agent.bringUp(0);
    agent.settle();
    EXPECT_EQ(rowsOf(1).size(), 3 * directRows);
    Sim::Image expected = written;
    for (const auto& [place, words] : rowsOf(0)) {
      if (!written.contains(place)) expected.emplace(place, words);
    }
    EXPECT_EQ(rowsOf(0), expected);
    EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeGreTunnel, 11, 2047, agent.vornStatus->fapType(0)),
              greEntry(2058));

    // The next start cuts the region for both generations. The images of the first move along, so its chip
    // keeps every word; those of the joiner are made from them.
    const Sim::Image kept = rowsOf(0);
    const Sim::Image live = rowsOf(1);
    agent.restart();
    agent.settle();
    const auto joiner = agent.vornStatus->fapType(1);
    EXPECT_TRUE(tcam.rows->keepsImagesOf(joiner));
    EXPECT_EQ(rowsOf(0), kept);
    EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeGreTunnel, 11, 2047, agent.vornStatus->fapType(0)),
              greEntry(2058));
    EXPECT_EQ(tcam.actions->readV4ShadowEntry(11, 2047, /*isAction0=*/true, agent.vornStatus->fapType(0)),
              34816);
    const Sim::Image sent = rowsOf(1);
    EXPECT_EQ(sent.size(), 3 * directRows);  // entry 0 of banks 0 and 11, and entry 1023 of bank 0
    for (const auto& [place, words] : live) EXPECT_EQ(sent.at(place), words);
    EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeGreTunnel, 11, 0, joiner), greEntry(11));
    EXPECT_EQ(tcam.actions->readV4ShadowEntry(0, 0, /*isAction0=*/true, joiner), joinerAction);
  }
}

// A chip of a type that local memory keeps no images for is written each entry as the next start will make
// it: one that had joined, went out, missed a delete and a start, and is put back as it was holds what a
// fresh one would, and the next start changes none of it.
TEST(TcamDownload, AJoinerPutBackAfterAStartWithoutItHoldsWhatTheNextStartMakes) {
  for (const auto& [first, joining, directRows] :
       {std::tuple{bcm88375A0, bcm88480A0, 2}, std::tuple{bcm88690B0, bcm88470A0, 3}}) {
    SCOPED_TRACE(joining);
    Joinable box(first, 0x0001);
    Sim::Agent& agent = box.agent;
    Sim::TcamSection& tcam = box.tcam;
    agent.addFap(1, joining);
    agent.bringUp(1);
    tcam.entryIs(0, 5, greEntry(5), {6, 1});
    tcam.entryIs(0, 9, greEntry(9), {10, 1});
    const auto keyed = [&] { return tcamEntriesOn(agent, 1); };
    ASSERT_EQ(keyed().size(), 2 * directRows);

    agent.removeFap(1);
    tcam.entryIs(0, 5, TcamHwShadowEntry(/*valid=*/false, tcamEntryTypeGreTunnel), {});
    tcam.entryIs(0, 9, greEntry(19), {20, 1});
    agent.restart();
    agent.settle();
    agent.addFap(1, joining);
    agent.bringUp(1);
    const Sim::Image asItWas = keyed();
    EXPECT_EQ(asItWas.size(), directRows) << "entry 5 is gone";
    agent.chips->wipe(1);
    agent.bringUp(1);
    EXPECT_EQ(keyed(), asItWas) << "a fresh chip";
    const Sim::Image live = entriesOn(agent);
    agent.restart();
    agent.settle();
    EXPECT_EQ(entriesOn(agent), live) << "the next start changes no word";
    EXPECT_EQ(keyed(), asItWas);
  }
}

// A switch whose state lies in a directory of its own, with one pair of banks for VRF selection. It starts
// when asked, so that a test can watch its writes to local memory.
struct VrfSwitch {
  VrfSwitch(const std::vector<Hardware::ChipType>& faps, const Sim::TemporaryDirectory& directory)
      : agent(faps, {.stateDirectory = directory.path()}) {
    agent.vornStatus->maxFapsIs(2);
    tcam.vrfBanks->inuseTcamBankMapIs(0x000c);
  }
  void start() {
    agent.start();
    agent.settle();
  }

  Sim::Agent agent;
  Sim::TcamSection& tcam = agent.add<Sim::TcamSection>();
};

// Only the second generation has VRF selection, but local memory keeps a Jericho2's entries in a region cut
// for a Jericho alone too. A Jericho2 that took the place of the Jericho that memory is cut for, put back
// after a start without it, comes back to its entries; and it keeps every word across the start that lays
// memory out for it, as does a start after one killed at each kind of its writes: the header, the carry of
// the rows and the first and a later carry of the actions.
TEST(TcamDownload, AJericho2InTheJerichosPlaceKeepsItsVrfSelectionsAcrossTheStartThatLaysMemoryOutForIt) {
  const Sim::TemporaryDirectory directory;
  const auto vrfsOf = [](U32 entry) { return Ip6VrfSelectionActionInfo(0x123, U16(entry)); };
  Sim::Image live;
  {
    VrfSwitch sw({bcm88375A0}, directory);
    sw.start();
    Sim::Agent& agent = sw.agent;
    agent.removeFap(0);
    agent.addFap(1, bcm88690B0);
    agent.bringUp(1);
    agent.settle();
    for (const U32 entry : {5, 9}) sw.tcam.vrfSelectionIs(2, entry, true, vrfEntry, vrfsOf(entry));
    live = tcamEntriesOn(agent, 1);
    // On each core, the VRFs of entry 9.
    ASSERT_EQ(std::ranges::count(live | std::views::values, Words{0x912300, 0}), 2);

    agent.removeFap(1);
    agent.addFap(0, bcm88375A0);
    agent.restart();
    agent.settle();
    agent.addFap(1, bcm88690B0);
    agent.bringUp(1);
    EXPECT_EQ(tcamEntriesOn(agent, 1), live) << "put back as it was";
    agent.chips->wipe(1);
    agent.bringUp(1);
    EXPECT_EQ(tcamEntriesOn(agent, 1), live) << "a fresh chip";
    agent.removeFap(0);
    agent.settle();
  }
  const Sim::Image words = VrfSwitch({}, directory).agent.chips->image();

  using Table = std::function<const HwTableBase*(const Sim::TcamSection&)>;
  const std::pair<Table, U32> kills[] = {
      {nullptr, 1},
      {[](const Sim::TcamSection& tcam) { return tcam.vrfRows.get(); }, 1},
      {[](const Sim::TcamSection& tcam) { return tcam.vrfActions.get(); }, 1},
      {[](const Sim::TcamSection& tcam) { return tcam.vrfActions.get(); }, 1000},
  };
  for (const auto& [table, write] : kills) {
    Support::runUntilKilled([&] {
      VrfSwitch sw({Hardware::ChipType::unknown, bcm88690B0}, directory);
      U32 writes = 0;
      const Pilko::String chunk = "chunk-" + sw.agent.localMemory->name();
      sw.agent.stateDirectory->onStoreIs([&](std::string_view name, U64 offset, U64) {
        if (name != chunk) return;
        const HwTableBase* const into = table ? table(sw.tcam) : nullptr;
        const bool counts =
            !table || (into && into->tolvaneOffset() != 0 && offset >= into->tolvaneOffset() &&
                       offset < into->tolvaneOffset() + into->size());
        if (counts && ++writes == write) Support::killSelf();
      });
      sw.start();
    });
  }
  VrfSwitch sw({Hardware::ChipType::unknown, bcm88690B0}, directory);
  sw.start();
  EXPECT_TRUE(sw.tcam.vrfRows->keepsImagesOf(fapTypeJericho2));
  EXPECT_EQ(sw.agent.chips->image(), words);
  EXPECT_EQ(sw.tcam.vrfRows->readShadow(2, 9, fapTypeJericho2), vrfEntry);
  EXPECT_EQ(sw.tcam.vrfActions->readShadow(3, 9, fapTypeJericho2), vrfsOf(9));
}

// What the joiner's generation cannot hold, an IPv4 key on the first, is not made for it, with a trace: the
// start sends it an empty row there.
TEST(TcamDownload, TheFirstStartAfterAJoinMakesTheJoinerNoEntryThatItCannotHold) {
  Sim::Agent agent({bcm88690B0});
  auto& tcam = agent.add<Sim::TcamSection>();
  agent.vornStatus->maxFapsIs(2);
  agent.start();
  tcam.banks->inuseTcamBankMapIs(0x0002);
  tcam.banks->setBankDb(0x0002, VornTcam::Database::ip4TunnelTermination);
  tcam.entryIs(1, 5, ip4Entry(), {9, 0});
  tcam.entryIs(1, 6, greEntry(), {9, 0});
  agent.addFap(1, bcm88375A0);
  agent.bringUp(1);
  agent.settle();

  const auto traces = Support::tracesOf("TcamTable/0", [&] {
    agent.restart();
    agent.settle();
  });
  EXPECT_FALSE(tcam.rows->readShadow(tcamEntryTypeVrfSelection, 1, 5, fapTypeJericho).valid());
  EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeGreTunnel, 1, 6, fapTypeJericho), greEntry());
  EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeVrfSelection, 1, 5, fapTypeJericho2), ip4Entry());
  EXPECT_THAT(agent.chips->row<TcamBankTable>(1, 2 * (2048 + 5)), testing::Each(0));
  EXPECT_THAT(traces, testing::Contains(
                          "TunnelTerminationTcamTable: entry 5 of bank 1 that fapTypeJericho2 holds is not "
                          "made for fapTypeJericho, which cannot hold it; it is dropped there"));
}

// A smaller chip of the same generation gets the entries within its banks, and the larger one still gets all.
TEST(TcamDownload, AChipWithSmallerBanksThatJoinsGetsTheEntriesWithinThem) {
  Sim::Agent agent({bcm88690B0});
  auto& tcam = agent.add<Sim::TcamSection>();
  agent.vornStatus->maxFapsIs(2);
  agent.start();
  tcam.banks->inuseTcamBankMapIs(0x0800);
  for (const U32 entry : {0, 1023, 2047}) tcam.entryIs(11, entry, greEntry(entry), {entry + 1, 1});
  const Sim::Image written = entriesOn(agent, {0});

  const auto traces = Support::tracesOf("TcamTable/0", [&] {
    agent.addFap(1, bcm88480A0);
    agent.bringUp(1);
    agent.chips->wipe(0);
    agent.bringUp(0);
    agent.settle();
  });
  EXPECT_EQ(entriesOn(agent, {0}), written);
  for (const U32 entry : {0, 1023}) {
    EXPECT_EQ(agent.chips->row<TcamBankTable>(1, 2 * (11 * 1024 + entry)),
              agent.chips->row<TcamBankTable>(0, 2 * (11 * 2048 + entry)))
        << entry;
  }
  EXPECT_THAT(traces, testing::Contains("TunnelTerminationTcamTable::download entry 2047 of bank 11 is "
                                        "not sent to FAP 1 (BCM88480_A0), which cannot hold it"));
}

// An action names its in-LIF by the row's number in the table, and the chips of one generation count the
// rows of a bank otherwise: a BCM88470's have half a BCM88375's, and so, here, a BCM88480's half a
// BCM88690's. Each chip is sent the action as it numbers the in-LIF, by the agent's write and by each
// download, whichever chip came first, and a restart rewrites the same words.
TEST(TcamDownload, EachRevisionGetsTheActionsAsItNumbersTheInLifs) {
  struct Case {
    Hardware::ChipType first, joining;
    VornLifIndex inLif;
    U32 firstAction, joiningAction, bank0Action;  // what the chips hold for that in-LIF and one of bank 0
    U32 readAlone, readBoth;  // what the reader answers for the in-LIF before and after the join
  };
  const Case cases[] = {
      {bcm88375A0, bcm88470A0, {2, 3}, 98307, 49155, 9, 98307, 98307},  // row 3 of bank 3, an extended one
      {bcm88470A0, bcm88375A0, {2, 3}, 49155, 98307, 9, 49155, 98307},
      {bcm88690B0, bcm88480A0, {5, 2}, 65541 << 12, 32773 << 12, 9 << 12, 65541, 65541},
      {bcm88480A0, bcm88690B0, {5, 2}, 32773 << 12, 65541 << 12, 9 << 12, 32773, 65541},
  };
  for (const auto& [first, joining, inLif, firstAction, joiningAction, bank0Action, readAlone, readBoth] :
       cases) {
    SCOPED_TRACE(joining);
    Sim::Agent agent({first});
    auto& tcam = agent.add<Sim::TcamSection>();
    agent.fapRevProperties->properties(Hardware::Vorn::majorBcm88480)->lifEntriesPerBankIs(16384);
    agent.vornStatus->maxFapsIs(2);
    agent.start();
    tcam.banks->inuseTcamBankMapIs(0x0002);
    tcam.banks->bankDbIs(1, VornTcam::Database::ip4TunnelTermination);
    tcam.entryIs(1, 1000, greEntry(), inLif);  // before the other chip joins
    const auto fapType = agent.vornStatus->fapType(0);
    EXPECT_EQ(tcam.actions->readV4ShadowEntry(1, 1000, true, fapType), readAlone);
    agent.addFap(1, joining);
    agent.bringUp(1);
    tcam.entryIs(1, 5, greEntry(), inLif);
    tcam.entryIs(1, 7, greEntry(), {9, 0});
    agent.settle();

    const auto actions = [&](Quillix::FapId fap) {
      const U8 actionBank = swTcamBankToHwActionBankId(agent.chips->chipType(fap), 1, /*isAction0=*/true);
      std::vector<U32> words;
      for (const U32 entry : {4, 5, 7, 1000}) {
        words.push_back(
            agent.chips->row<Hardware::TcamActionTable>(fap, entry, {.arrayIndex = actionBank}).at(0));
      }
      return words;
    };
    EXPECT_THAT(actions(0), ElementsAre(0, firstAction, bank0Action, firstAction));
    EXPECT_THAT(actions(1), ElementsAre(0, joiningAction, bank0Action, joiningAction));
    EXPECT_EQ(tcam.actions->readV4ShadowEntry(1, 1000, true, fapType), readBoth);
    for (const Quillix::FapId fap : {1, 0}) {
      agent.chips->wipe(fap);
      agent.bringUp(fap);
      agent.settle();
      EXPECT_THAT(actions(0), ElementsAre(0, firstAction, bank0Action, firstAction));
      EXPECT_THAT(actions(1), ElementsAre(0, joiningAction, bank0Action, joiningAction));
    }
    const U64 changes = agent.chips->changes();
    agent.restart();
    agent.settle();
    EXPECT_EQ(agent.chips->changes(), changes);
  }
}

// A build before the region's layout tag encoded a first-generation action for the oldest revision major
// present, here the BCM88470, which has half a BCM88375's in-LIF rows in a bank. The first start of this
// build renumbers what it carries of such a region, so the chips keep every word and the reader answers as
// before.
TEST(TcamShadow, ARegionOfAnEarlierBuildKeepsItsChipsActions) {
  Sim::Agent agent({bcm88470A0});
  auto& tcam = agent.add<Sim::TcamSection>();
  agent.start();
  tcam.banks->inuseTcamBankMapIs(0x000e);
  tcam.entryIs(1, 5, greEntry(), {2, 3});
  tcam.entryIs(2, 7, greEntry(), {9, 0});
  tcam.entryIs(3, 9, greEntry(), {0, 2});
  agent.settle();
  const auto actions = [&] {
    std::vector<U32> words;
    for (const auto& [bank, entry] : {std::pair{1, 5}, {2, 7}, {3, 9}}) {
      words.push_back(
          agent.chips->row<Hardware::TcamActionTable>(0, entry, {.arrayIndex = U16(2 * bank)}).at(0));
    }
    return words;
  };
  EXPECT_THAT(actions(), ElementsAre(49155, 9, 32768));

  // As the earlier build left it: no tags, and each action numbered as the chip numbers it.
  const U32 actionData = tcam.actions->tolvaneOffset();
  const auto imageAt = [&](U8 bank, U32 entry) {
    return actionData + tcam.actions->entryByteOffset(getActionBankId(bank, true), entry, fapTypeJericho);
  };
  const U32 images[] = {imageAt(1, 5), imageAt(3, 9)};
  const U32 rowData = tcam.rows->tolvaneOffset();
  agent.stop();
  constexpr U32 untagged = 0;
  constexpr U32 tagBeforeData = 8;
  for (const U32 data : {actionData, rowData}) agent.localMemory->write(data - tagBeforeData, &untagged, 4);
  constexpr U32 earlierActions[] = {49155, 32768};
  for (int i = 0; i < 2; ++i) agent.localMemory->write(images[i], &earlierActions[i], 4);

  const U64 changes = agent.chips->changes();
  agent.start();
  agent.settle();
  EXPECT_EQ(agent.chips->changes(), changes);
  EXPECT_THAT(actions(), ElementsAre(49155, 9, 32768));
  EXPECT_EQ(tcam.actions->readV4ShadowEntry(1, 5, /*isAction0=*/true, fapTypeJericho), 49155);
  EXPECT_EQ(tcam.actions->readV4ShadowEntry(3, 9, /*isAction0=*/true, fapTypeJericho), 32768);
}

// On the second generation an action's format is its bank's database's. Without the bank status's record of
// it, a chip that numbers the in-LIF otherwise is sent nothing in its place, with a trace.
TEST(TcamDownload, AnActionOfABankWithoutItsDatabaseIsNotSentToAChipThatNumbersItOtherwise) {
  Sim::Agent agent({bcm88690B0, bcm88480A0});
  auto& tcam = agent.add<Sim::TcamSection>();
  agent.fapRevProperties->properties(Hardware::Vorn::majorBcm88480)->lifEntriesPerBankIs(16384);
  agent.start();
  tcam.banks->inuseTcamBankMapIs(0x0002);
  tcam.entryIs(1, 5, greEntry(), {5, 2});
  agent.settle();
  agent.chips->wipe(1);
  const auto traces = Support::tracesOf("TcamTable/0", [&] {
    agent.bringUp(1);
    agent.settle();
  });
  const U8 actionBank = swTcamBankToHwActionBankId(bcm88480A0, 1, /*isAction0=*/true);
  EXPECT_THAT(agent.chips->row<Hardware::TcamActionTable>(1, 5, {.arrayIndex = actionBank}), IsEmpty());
  EXPECT_THAT(agent.chips->row<Hardware::TcamActionTable>(1, 4, {.arrayIndex = actionBank}),
              ElementsAre(0, 0));
  EXPECT_THAT(traces, testing::Contains("TunnelTerminationActionTable::download action of entry 5 of "
                                        "bank 1 is not sent to FAP 1 (BCM88480_A0), which cannot hold it"));
}

// The images of a FAP type whose chips are all away are kept current: a chip that comes back fresh is
// downloaded what the agent wrote meanwhile, and nothing that it deleted, whichever generation went.
TEST(TcamDownload, AChipThatComesBackFreshGetsWhatChangedWhileItsTypeWasAway) {
  for (const Quillix::FapId away : {0, 1}) {
    Switch system({bcm88375A0, bcm88690B0});
    Sim::Agent& agent = system.agent;
    auto& tcam = system.tcam;
    SCOPED_TRACE(agent.chips->chipType(away));
    tcam.banks->inuseTcamBankMapIs(0x0001);
    tcam.entryIs(0, 0, greEntry(1), {1, 1});
    tcam.entryIs(0, 2, greEntry(2), {2, 1});
    agent.settle();

    const Hardware::ChipType chipType = agent.chips->chipType(away);
    agent.vornStatus->fapDel(away);
    const auto writeMeanwhile = [&] {
      tcam.entryIs(0, 0, {false, tcamEntryTypeGreTunnel});
      tcam.entryIs(0, 1, greEntry(3), {3, 1});
      tcam.entryIs(0, 2, greEntry(4), {4, 1});
      agent.settle();
    };
    writeMeanwhile();
    agent.chips->wipe(away);
    agent.addFap(away, chipType);
    agent.bringUp(away);
    agent.settle();
    const auto valid = [&](U32 entry) {
      return agent.chips->fields<TcamBankTable>(away, 2 * entry).tcamCpuCmdValid() != 0;
    };
    EXPECT_FALSE(valid(0));
    EXPECT_TRUE(valid(1));
    // It holds what the agent's own writes give it.
    const U64 changes = agent.chips->changes();
    writeMeanwhile();
    EXPECT_EQ(agent.chips->changes(), changes);
  }
}

// With the chip of the larger banks out, an entry that only it holds cannot be written, but its withdrawal
// goes through: the chip that comes back holds none of it, and keeps the entry that was not withdrawn.
TEST(TcamDownload, AnEntryThatOnlyTheChipAwayHoldsIsRefusedButWithdrawnMeanwhile) {
  Switch system({bcm88375A0, bcm88480A0});
  Sim::Agent& agent = system.agent;
  auto& tcam = system.tcam;
  tcam.banks->inuseTcamBankMapIs(0x0001);
  tcam.entryIs(0, 2046, greEntry(1), {1, 1});
  tcam.entryIs(0, 2047, greEntry(2), {2, 1});
  agent.settle();
  const Words kept = agent.chips->row<TcamBankTable>(0, 2 * 2046);
  const U32 keptAction = tcam.actions->readV4ShadowEntry(0, 2046, /*isAction0=*/true, fapTypeJericho);
  ASSERT_NE(agent.chips->fields<TcamBankTable>(0, 2 * 2047).tcamCpuCmdValid(), 0);

  agent.vornStatus->fapDel(0);
  EXPECT_THROW(tcam.entryIs(0, 2046, greEntry(3), {3, 1}), Zel::RangeError);
  tcam.entryIs(0, 2047, {false, tcamEntryTypeGreTunnel});
  agent.settle();
  agent.chips->wipe(0);
  agent.addFap(0, bcm88375A0);
  agent.bringUp(0);
  agent.settle();
  EXPECT_EQ(agent.chips->row<TcamBankTable>(0, 2 * 2046), kept);
  EXPECT_EQ(agent.chips->fields<TcamBankTable>(0, 2 * 2047).tcamCpuCmdValid(), 0);
  EXPECT_EQ(tcam.actions->readV4ShadowEntry(0, 2046, /*isAction0=*/true, fapTypeJericho), keptAction);
  EXPECT_EQ(tcam.actions->readV4ShadowEntry(0, 2047, /*isAction0=*/true, fapTypeJericho), 0);
}

// A start while the only FAP is out cuts the region for the FAP type that the switch had: the FAP comes back
// to every entry, those written meanwhile too, as a switch that kept it holds them.
TEST(TcamDownload, AStartWhileTheOnlyFapIsOutKeepsTheEntriesForItsReturn) {
  for (const auto chipType : {bcm88375A0, bcm88690B0}) {
    SCOPED_TRACE(chipType);
    Switch kept({chipType});
    Switch swapped({chipType});
    for (Switch* system : {&kept, &swapped}) {
      system->tcam.banks->inuseTcamBankMapIs(0x0001);
      system->tcam.entryIs(0, 0, greEntry(1), {1, 1});
      system->tcam.entryIs(0, 2, greEntry(2), {2, 1});
    }
    kept.tcam.entryIs(0, 2, greEntry(4), {4, 1});

    Sim::Agent& agent = swapped.agent;
    agent.settle();
    agent.coprocessor->fapsUpIs({});
    agent.vornStatus->fapDel(0);
    agent.restart();
    agent.settle();
    swapped.tcam.entryIs(0, 2, greEntry(4), {4, 1});
    agent.settle();
    agent.chips->wipe(0);
    agent.addFap(0, chipType);
    agent.bringUp(0);

    const Sim::Image held = kept.entriesOnChips();
    EXPECT_GE(held.size(), 4);
    EXPECT_TRUE(swapped.entriesOnChips() == held);
  }
}

// Local memory was cut with a Jericho present, whose actions are half as wide. The Jericho2 actions are
// packed at their own width, as a chip copies them, so that the one written once the Jericho has left comes
// back whole. Where the Jericho's banks are the smaller, here by the host's record of its type, the region
// has room for their action words alone, and a Jericho2 that comes up is written each of them: it gets no
// valid row without its action. A start changes no word either way. A Jericho2 switch that a Jericho joins
// keeps its actions too.
TEST(TcamDownload, AVrfSelectionActionCutBesideAJerichoIsDownloadedWhole) {
  struct Case {
    std::vector<Hardware::ChipType> faps;
    U32 jerichoBank;  // in the record of the type
    bool joins;       // the Jericho joins a running switch, which then restarts
  };
  for (const auto& [faps, jerichoBank, joins] :
       {Case{{bcm88690B0, bcm88375A0}, 2048, false}, Case{{bcm88690B0}, 2048, true},
        Case{{bcm88690B0, bcm88470A0}, 1024, false}}) {
    SCOPED_TRACE(faps.back());
    Sim::Agent agent(faps);
    auto& tcam = agent.add<Sim::TcamSection>();
    agent.fapRevProperties->typeProperties(fapTypeJericho)->tcamEntriesPerBankIs(jerichoBank);
    agent.vornStatus->maxFapsIs(2);
    agent.start();
    if (!joins) agent.vornStatus->fapDel(1);
    tcam.vrfBanks->inuseTcamBankMapIs(0x000c);
    for (const U32 entry : {5, 6}) tcam.vrfSelectionIs(2, entry, true, vrfEntry, {0x123, 0x456});
    agent.settle();
    const U8 actionBank = swTcamBankToHwActionBankId(bcm88690B0, 3, /*isAction0=*/true);
    const auto vrfs = [&](U32 entry) {
      const Words words = agent.chips->row<Hardware::TcamActionTable>(0, entry, {.arrayIndex = actionBank});
      return words.empty() ? 0 : words[0];
    };
    ASSERT_EQ(vrfs(5), 0x45612300);

    if (joins) {
      agent.addFap(1, bcm88375A0);
      agent.bringUp(1);
      agent.settle();
    } else {
      agent.chips->wipe(0);
      agent.bringUp(0);
      agent.settle();
    }
    EXPECT_EQ(vrfs(4), 0);
    EXPECT_EQ(vrfs(5), 0x45612300);
    EXPECT_EQ(vrfs(6), 0x45612300);
    EXPECT_EQ(tcam.vrfActions->readShadow(3, 6, fapTypeJericho2), Ip6VrfSelectionActionInfo(0x123, 0x456));
    const U64 changes = agent.chips->changes();
    agent.restart();
    agent.settle();
    EXPECT_EQ(agent.chips->changes(), changes);
    EXPECT_EQ(tcam.vrfActions->readShadow(3, 6, fapTypeJericho2), Ip6VrfSelectionActionInfo(0x123, 0x456));
  }
}

// A download waits on the ring while its FAP is replaced by a chip of another revision, whose banks are half
// the size and which numbers the in-LIFs otherwise. None of it is sent to the new chip, which would take its
// rows past the bank, where the fill ended the process, and its actions with the wrong in-LIFs, and on the
// second generation the bank's second half in the next bank: the chip holds what its own download gives it.
TEST(TcamDownload, AChipThatReplacesAFapWhileItsDownloadWaitsGetsNoneOfIt) {
  struct Case {
    Hardware::ChipType first, replacing;
    U32 replacingAction;  // what the new chip holds for in-LIF (2, bank 3)
  };
  for (const auto& [first, replacing, replacingAction] :
       {Case{bcm88375A0, bcm88470A0, 49155}, Case{bcm88690B0, bcm88480A0, 49154 << 12}}) {
    SCOPED_TRACE(replacing);
    Sim::Agent agent({first, first});
    auto& tcam = agent.add<Sim::TcamSection>();
    agent.fapRevProperties->properties(Hardware::Vorn::majorBcm88480)->lifEntriesPerBankIs(16384);
    agent.start();
    tcam.banks->inuseTcamBankMapIs(0x0002);
    tcam.banks->bankDbIs(1, VornTcam::Database::ip4TunnelTermination);
    for (const U32 entry : {5, 1500}) tcam.entryIs(1, entry, greEntry(entry), {2, 3});
    if (first == bcm88690B0) {
      tcam.vrfBanks->inuseTcamBankMapIs(0x0030);
      tcam.vrfSelectionIs(4, 1500, true, vrfEntry, {0x123, 0x456});
    }
    agent.settle();
    const auto tcamOf = [&](Quillix::FapId fap) {
      return entriesOn(agent, {fap}, [&](const Sim::Place& place) {
        return !place.inTableOf(agent.chips->placeOf<TcamBankTable>(fap, 0)) &&
               !place.inTableOf(agent.chips->placeOf<Hardware::TcamActionTable>(fap, 0));
      });
    };
    const Sim::Image written = tcamOf(0);

    agent.chips->hold();
    for (const HwTableBase* table : std::initializer_list<const HwTableBase*>{
             tcam.rows.get(), tcam.actions.get(), tcam.vrfRows.get(), tcam.vrfActions.get()}) {
      agent.rings.ipv4Tt.config->send(table->download(table->name(), {1}));
    }
    const auto traces = Support::joinUnderWay(agent, 1, replacing);
    const std::string left = Zel::join({" is not sent to FAP 1 (", replacing, "), which cannot hold it"});
    EXPECT_THAT(traces,
                testing::Contains("TunnelTerminationTcamBulkCmd::reaches bank 1 images 0+2048" + left));
    EXPECT_THAT(traces,
                testing::Contains("TunnelTerminationActionBulkCmd::reaches bank 1 images 0+2048" + left));
    EXPECT_EQ(tcamOf(0), written);
    const U8 actionBank = swTcamBankToHwActionBankId(replacing, 1, /*isAction0=*/true);
    EXPECT_EQ(agent.chips->row<Hardware::TcamActionTable>(1, 5, {.arrayIndex = actionBank}).at(0),
              replacingAction);
    EXPECT_TRUE(agent.chips->fields<TcamBankTable>(1, 2 * (1024 + 5)).tcamCpuCmdValid());

    const Sim::Image replaced = tcamOf(1);
    agent.chips->wipe(1);
    agent.bringUp(1);
    EXPECT_EQ(tcamOf(1), replaced);
  }
}

TEST(TcamZeroTable, WipesAroundTheSyncedEntriesFromWithinItsRegion) {
  Switch system({bcm88480A0});
  auto& tcam = system.tcam;
  for (U32 entry = 0; entry < 1024; ++entry) tcam.entryIs(2, entry, greEntry(), {1, 1});
  system.agent.settle();
  const Words live = system.agent.chips->row<TcamBankTable>(0, 4096);
  const Words invalid = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

  const std::set<U32> synced = {0, 10, 11, 500, 1021, 1023};
  for (const U32 entry : synced) tcam.zeros->syncedRestartEntryIs(2048 + entry);
  tcam.zeros->syncedRestartEntryIs(7);
  tcam.wipe(0x000c);
  system.agent.settle();
  for (U32 entry = 0; entry < 2048; ++entry) {
    ASSERT_EQ(system.agent.chips->row<TcamBankTable>(0, 4096 + 2 * entry),
              synced.contains(entry) ? live : invalid)
        << entry;
  }
  EXPECT_THAT(system.agent.chips->row<TcamBankTable>(0, 0), IsEmpty());

  tcam.zeros->aradTcamHwStatus()->inuseTcamBankMapIs(0x000c);
  EXPECT_THAT(download(*tcam.zeros),
              ElementsAre("3, 2: 2+9 @-44", "3, 2: 24+488 @-528", "3, 2: 1002+520 @-22044",
                          "3, 2: 2044+1 @-44968", "3, 3: 0+1024 @0"));
  // A synced first or last entry ends no run.
  const auto lines = Blinklog::lines();
  EXPECT_THAT(
      lines,
      testing::IsSupersetOf<std::string>(
          {"Bank 0 not allocated. Skipping.. allocated bank map = 12",
           "Found synced restart entry at bank 2, entry 10. End current bulkCmd (startIndex 1, count 9)",
           "End of bank 3, enqueue final bulkCmd (startIndex 0, count 1024)"}));
  EXPECT_THAT(lines, testing::Not(testing::Contains(testing::HasSubstr("entry 0."))));
  EXPECT_THAT(lines, testing::Not(testing::Contains(testing::StartsWith("End of bank 2"))));
  tcam.zeros->syncedRestartEntryDelAll();
  EXPECT_THAT(download(*tcam.zeros), ElementsAre("3, 2: 0+1024 @0", "3, 3: 0+1024 @0"));
}

TEST(TcamZeroTable, SparesNothingWithAFirstGenerationFapAndNeedsItsMemory) {
  Switch system({bcm88375A0, bcm88690B0});
  auto& tcam = system.tcam;
  tcam.entryIs(1, 3, greEntry(), {1, 1});
  tcam.zeros->syncedRestartEntryIs(2048 + 3);
  tcam.wipe(0x0002);
  system.agent.settle();
  EXPECT_THAT(system.agent.chips->row<TcamBankTable>(0, 4102), ElementsAre(3, 0, 0, 0, 0, 0));
  EXPECT_THAT(system.agent.chips->row<TcamBankTable>(0, 4103), ElementsAre(0, 0, 0, 0, 0, 0));
  EXPECT_THAT(system.agent.chips->row<TcamBankTable>(1, 4102), ElementsAre(3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));

  tcam.zeros->doFillTolvane(0, 0xff, 48);
  tcam.zeros->doInitShadow();
  EXPECT_THAT(system.shadowWords(*tcam.zeros, 20, 2), ElementsAre(0, 0xffffffff)) << "the mask row is spared";

  const auto unplaced = TcamZeroTable::TcamZeroTableIs("unplaced", system.agent.vornStatus,
                                                       system.agent.fapRevProperties, tcam.banks);
  EXPECT_DEATH(unplaced->doInitShadow(), "tolvaneOffset\\(\\) != 0");
}

// Writes as the agent makes them, by name, on FAP 0 of the second generation and FAP 1 of the first. Each
// is refused before anything changes, where the shadow or a chip would otherwise end the process.
struct ByName {
  const char* type;
  std::vector<Zel::Any> arguments;
};

std::vector<ByName> refusedWrites(const Sim::TcamSection& tcam,
                                  const Ptr<const Hardware::Vorn::Status>& status) {
  const auto row = [&](const char* faps, bool valid, U32 bank, U32 entry, const char* entryType,
                       const Ip6TcamHwEntryInfo& ip6Info = {}) {
    return ByName{
        "Hardware::VornTunnel::TunnelTerminationTcamWriteCmd",
        {tcam.rows, faps, status, valid, bank, entry, entryType, ip6Info, GreTcamHwEntryInfo(), false}};
  };
  const auto action = [&](const char* faps, U32 bank, U32 entry) {
    return ByName{"Hardware::VornTunnel::TunnelTerminationActionWriteCmd",
                  {tcam.actions, faps, status, true, bank, entry, true}};
  };
  const auto vrfRow = [&](const char* faps, bool valid, U32 bank, U32 entry) {
    return ByName{"Hardware::VornTunnel::Ip6VrfSelectionTcamWriteCmd",
                  {tcam.vrfRows, faps, status, valid, bank, entry, vrfEntry, true, false}};
  };
  const auto vrfAction = [&](const char* faps, bool valid, U32 bank, U32 entry) {
    return ByName{"Hardware::VornTunnel::Ip6VrfSelectionActionWriteCmd",
                  {tcam.vrfActions, faps, status, valid, bank, entry, true, true}};
  };
  const Ip6TcamHwEntryInfo dip(Ip6Prefix("2001:db8::/64"), 0, 0, 0, 0);
  return {
      row("{0}", true, 200, 0, "tcamEntryTypeGreTunnel", dip),
      row("{0}", false, 12, 0, "tcamEntryTypeGreTunnel"),
      row("{0}", true, 0, 1000000, "tcamEntryTypeGreTunnel"),
      row("{0}", true, 0, 2048, "tcamEntryTypeGreTunnel"),
      row("{0}", true, 0, 0, "tcamEntryTypeInvalid"),
      row("{}", false, 0, 0, "tcamEntryTypeInvalid"),
      row("{1}", true, 0, 0, "tcamEntryTypeSrv6Endpoint"),
      row("{0}", true, 0, 0, "tcamEntryTypeIp6DecapGroup", {Ip6Prefix("::/0"), 0, 0, 0, 0}),
      row("{0}", true, 0, 0, "tcamEntryTypeIpDecapGroup"),
      row("{0}", true, 0, 0, "tcamEntryTypeVrfSelection"),
      row("{0}", true, 0, 0, "tcamEntryTypeIp6VxlanTunnel", dip),
      row("{0}", true, 0, 0, "tcamEntryTypeIp6VrfSelection"),
      action("{0}", 200, 0),
      action("{0}", 12, 0),
      action("{0}", 0, 1000000),
      action("{0,1}", 0, 2048),
      vrfRow("{0}", true, 200, 0),
      vrfRow("{0}", true, 0, 1000000),
      vrfRow("{0}", true, 0, 0),
      vrfRow("{1}", false, 0, 0),
      vrfAction("{0}", true, 12, 0),
      vrfAction("{0}", true, 0, 2048),
      vrfAction("{0}", true, 0, 0),
      vrfAction("{1}", false, 0, 0),
  };
}

TEST(TcamRefusal, AWriteThatNoChipCanTakeIsRefusedByNameBeforeAnythingChanges) {
  Switch system({bcm88690B0, bcm88375A0});
  const auto memory = system.agent.localMemory->bytes(0, 8 << 20);
  const std::vector<U8> before(memory.begin(), memory.end());
  int n = 0;
  for (const auto& [type, arguments] : refusedWrites(system.tcam, system.agent.vornStatus)) {
    EXPECT_THROW(Zel::construct(type, arguments), Zel::RangeError) << "write " << n++;
  }
  system.agent.settle();
  EXPECT_TRUE(std::ranges::equal(memory, before));
  EXPECT_EQ(system.agent.rings.ipv4Tt.config->enqueueVersion(), 0);

  // The last entry of the last bank, and one that the first generation has too, are taken.
  system.tcam.entryIs(11, 2047, greEntry(), {1, 1});
  system.tcam.entryIs(0, 0, ip6Entry(tcamEntryTypeSrv6Endpoint, {Ip6Prefix("2001:db8::/128"), 0, 0, 0, 0}),
                      {1, 1});
  EXPECT_EQ(system.tcam.rows->readShadow(tcamEntryTypeGreTunnel, 11, 2047, fapTypeJericho), greEntry());
}

TEST(TcamRefusal, AFieldWiderThanItsPlaceOrAnActionThatNamesNoInLifIsRefused) {
  Switch system({bcm88690B0});
  auto& tcam = system.tcam;
  const auto& status = system.agent.vornStatus;
  const auto memory = system.agent.localMemory->bytes(0, 8 << 20);
  const std::vector<U8> before(memory.begin(), memory.end());
  for (const U8 label : {32, 255}) {
    const Ip6TcamHwEntryInfo selection({}, 0x1f, label, 0, 0);
    EXPECT_THROW(Zel::construct("Hardware::VornTunnel::TunnelTerminationTcamWriteCmd",
                                {tcam.rows, "{0}", status, true, 0, 0, "tcamEntryTypeIp6VrfSelection",
                                 selection, GreTcamHwEntryInfo(), false}),
                 Zel::RangeError);
    const Ip6VrfSelectionTcamHwEntryInfo vrf(label, 0x1f, 0, 0, Ip6AddrWithMask("2001:db8::1/128"), {});
    EXPECT_THROW(Zel::construct("Hardware::VornTunnel::Ip6VrfSelectionTcamWriteCmd",
                                {tcam.vrfRows, "{0}", status, true, 0, 0, vrf, false, false}),
                 Zel::RangeError);
  }

  // What an action names is set after it is made, so the shadow asks.
  const Zel::Any action = Zel::construct("Hardware::VornTunnel::TunnelTerminationActionWriteCmd",
                                         {tcam.actions, "{0}", status, true, 0, 0, true});
  const auto refused = [&](const char* attribute, const Zel::Any& value) {
    action.set(attribute, {value});
    EXPECT_THROW(tcam.actions->processWriteCmd(action.as<Ptr<Quillix::SchanCmd>>()), Zel::Error) << attribute;
  };
  refused("db", "ip4TunnelTermination");  // the chip's write needs the properties and an in-LIF
  refused("fapRevProperties", system.agent.fapRevProperties);
  refused("lifIndex", VornLifIndex(32768, 3));
  refused("lifIndex", VornLifIndex());
  refused("db", "none");
  EXPECT_TRUE(std::ranges::equal(memory, before));

  action.set("lifIndex", {VornLifIndex(32767, 3)});
  action.set("db", {"ip4TunnelTermination"});
  tcam.actions->processWriteCmd(action.as<Ptr<Quillix::SchanCmd>>());
  EXPECT_EQ(tcam.actions->readV4ShadowEntry(0, 0, true, fapTypeJericho2), 0x1ffff);
}

TEST(TcamRefusal, AReaderByNameRefusesWhatTheShadowDoesNotKeep) {
  const Switch system({bcm88690B0});
  const auto& tcam = system.tcam;
  const Hardware::Vorn::FapRevision revision = Hardware::Vorn::FapRevision::of(bcm88690B0);
  const std::pair<Zel::Any, std::vector<std::pair<const char*, std::vector<Zel::Any>>>> calls[] = {
      {tcam.rows,
       {{"readShadow", {"tcamEntryTypeGreTunnel", 12, 0, "fapTypeJericho2"}},
        {"readShadow", {"tcamEntryTypeGreTunnel", 11, 2048, "fapTypeJericho2"}},
        {"readShadow", {"tcamEntryTypeGreTunnel", 0, 0, "fapTypeJericho"}},
        {"tcamEntryShadow", {"tcamEntryTypeGreTunnel", 24576, "fapTypeJericho2"}},
        {"getPrefixBits", {200, 0, revision, 4}},
        {"isV4TcamEntry", {0, 3000000}},
        {"entryByteOffset", {0, 0, false, "fapTypeUnknown"}},
        {"entryByteOffset", {0, 0, false, "fapTypeJericho"}}}},
      {tcam.zeros, {{"entryByteOffset", {0, 0, false, "fapTypeUnknown"}}}},
      {tcam.actions,
       {{"readShadow", {200, 0, true, "fapTypeJericho2"}},
        {"readV4ShadowEntry", {0, 2048, false, "fapTypeJericho2"}},
        {"isVxlanEntry", {0, 0, "fapTypeJericho"}},
        {"entrySizeForFapType", {"fapTypeJericho"}},
        {"entryByteOffset", {0, 0, "fapTypeUnknown"}},
        {"entryByteOffset", {0, 0, "fapTypeJericho"}}}},
      {tcam.vrfRows,
       {{"readShadow", {11, 0, "fapTypeJericho2"}},
        {"readShadow", {256, 0, "fapTypeJericho2"}},
        {"entryByteOffset", {0, 0, false, false, "fapTypeUnknown"}}}},
      {tcam.vrfActions,
       {{"readShadow", {12, 0, "fapTypeJericho2"}},
        {"readShadow", {1, 2048, "fapTypeJericho2"}},
        {"entryByteOffset", {0, 0, "fapTypeUnknown"}},
        {"entryByteOffset", {0, 0, "fapTypeJericho"}}}},
  };
  for (const auto& [table, byName] : calls) {
    for (const auto& [function, arguments] : byName) {
      EXPECT_THROW(table.call(function, arguments), Zel::RangeError) << function << ' ' << arguments.size();
    }
  }
  EXPECT_FALSE(tcam.vrfRows->readShadow(10, 2047, fapTypeJericho2).label());
}

// The VRF-selection shadows keep room for the first generation too, which has no layout to read an entry
// in.
TEST(TcamRefusal, AVrfSelectionOfTheFirstGenerationIsNotReadByName) {
  const Switch mixed({bcm88690B0, bcm88375A0});
  const auto& tcam = mixed.tcam;
  for (const Zel::Any& table : {Zel::Any(tcam.vrfRows), Zel::Any(tcam.vrfActions)}) {
    EXPECT_THROW(table.call("readShadow", {2, 2, "fapTypeJericho"}), Zel::RangeError);
    EXPECT_NO_THROW(table.call("readShadow", {2, 2, "fapTypeJericho2"}));
  }
}

// A Jericho2 in the place of the Jericho that memory is cut for has no images of its own: the next start
// makes them from the Jericho's. So an IPv4 entry, which the first generation cannot hold, is refused until
// that start, which changes no entry of the chip, and is taken after it.
TEST(TcamRefusal, AnEntryThatTheLayoutsOldestCannotHoldWaitsForTheStartThatLaysMemoryOutForItsChip) {
  Joinable box(bcm88375A0, 0x0002);
  Sim::Agent& agent = box.agent;
  Sim::TcamSection& tcam = box.tcam;
  agent.removeFap(0);
  agent.addFap(1, bcm88690B0);
  agent.bringUp(1);
  EXPECT_THROW(tcam.entryIs(1, 5, ip4Entry(), {9, 0}), Zel::RangeError);
  tcam.entryIs(1, 6, greEntry(), {9, 0});
  const Sim::Image live = tcamEntriesOn(agent, 1);
  EXPECT_EQ(live.size(), 7) << "on each core, entry 6 and its action, and three rows that a bring-up writes";
  agent.restart();
  EXPECT_EQ(tcamEntriesOn(agent, 1), live);
  tcam.entryIs(1, 5, ip4Entry(), {9, 0});
  EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeVrfSelection, 1, 5, fapTypeJericho2), ip4Entry());
  EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeGreTunnel, 1, 6, fapTypeJericho2), greEntry());
}

TEST(TcamRefusal, AStartAfterRefusedWritesComesUp) {
  const Sim::TemporaryDirectory directory;
  const std::vector<Hardware::ChipType> faps = {bcm88690B0, bcm88375A0};
  Support::runUntilKilled([&] {
    Sim::Agent agent(faps, {.stateDirectory = directory.path()});
    auto& tcam = agent.add<Sim::TcamSection>();
    agent.start();
    tcam.banks->inuseTcamBankMapIs(0x0001);
    tcam.entryIs(0, 7, greEntry(), {1, 1});
    for (const auto& [type, arguments] : refusedWrites(tcam, agent.vornStatus)) {
      EXPECT_THROW(Zel::construct(type, arguments), Zel::RangeError);
    }
    agent.settle();
    Support::killSelf();
  });

  Sim::Agent agent(faps, {.stateDirectory = directory.path()});
  auto& tcam = agent.add<Sim::TcamSection>();
  agent.start();
  agent.settle();
  for (const auto fapType : {fapTypeJericho, fapTypeJericho2}) {
    EXPECT_EQ(tcam.rows->readShadow(tcamEntryTypeGreTunnel, 0, 7, fapType), greEntry());
  }
}

}  // namespace
