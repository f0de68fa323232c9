/*
 * Runs simulated switches with and without a Jericho and compares the places that hold an I-SID
 * row: the shadow in local memory, the commands on the vt ring and the chip. isidIs changes the
 * shadow and queues a write, settle carries queued work to the chips, and bringUp leads to a
 * download that rebuilds a chip from the shadow. Several tests wipe a chip first, so that a
 * correct row can only have come from that download. Restarts and second agents on the same state
 * directory check what the shadow keeps.
 */
#include <gmock/gmock.h>

#include "accessors/EpniIsidTable.h"
#include "base/zel/Reflection.h"
#include "commands/EpniIsidCmds.h"
#include "sim/Agent.h"
#include "sim/IsidSection.h"
#include "tests/support/Child.h"

namespace {

using namespace Hardware::VornTunnel;
using Hardware::EpniIsidTable;
using Sim::Words;

TEST(IsidTable, ADownloadHasTheChipCopyTheShadowAsItIsByThen) {
  Sim::Agent agent({Sim::jericho, Sim::jericho2});
  auto& isids = agent.add<Sim::IsidSection>();
  agent.start();
  for (U32 vsi = 0; vsi < 4096; ++vsi) isids.isidIs(vsi, 0x100000 + vsi);
  agent.settle();
  const Sim::Image written = agent.chips->image({0});

  agent.chips->wipe(0);
  agent.chips->hold();
  agent.bringUp(0);
  agent.settle();
  // Only the shadow changes here, while the copies wait behind hold, so the new value reaches the
  // chip only if the copy reads memory when it runs. Entry 2048 is the first of the second block.
  isids.shadow->isidEntryIs(2048, 0xabcdef);
  std::vector<U32> copied;
  agent.chips->onCmdlet = [&](const Quillix::Route&, const Quillix::SchanCmdletBuf& cmdlet) {
    EXPECT_EQ(cmdlet.header().opcode, Quillix::Opcode::dmaDownload);
    copied.push_back(cmdlet.dmaDownload().count);
  };
  agent.chips->release();
  agent.settle();

  // Each of the two cores takes its 4096 entries in two blocks of 2048, hence four copies.
  EXPECT_THAT(copied, testing::ElementsAre(2048, 2048, 2048, 2048));
  Sim::Image expected = written;
  for (const U8 core : {0, 1}) expected[agent.chips->placeOf<EpniIsidTable>(0, 2048, {core})] = {0xabcdef};
  EXPECT_EQ(expected.size(), 2 * 4096);
  EXPECT_TRUE(agent.chips->image({0}) == expected);
}

TEST(IsidTable, AWriteThatAKillCutOffIsMadeGoodByTheNextAgent) {
  const Sim::TemporaryDirectory state;
  Support::runUntilKilled([&] {
    Sim::Agent agent({Sim::jericho}, {state.path()});
    auto& isids = agent.add<Sim::IsidSection>();
    agent.start();
    agent.settle();
    isids.isidIs(4095, 0x123456);
    // Killed before settling, so the shadow in the state directory has the row and the chip does
    // not.
    Support::killSelf();
  });

  Sim::Agent agent({Sim::jericho}, {state.path()});
  const auto& isids = agent.add<Sim::IsidSection>();
  agent.start();
  // The offset is in bytes: 4095 * 4 = 16380.
  EXPECT_EQ(isids.shadow->doReadTolvane32(16380), 0x123456);
  EXPECT_EQ(agent.chips->row<EpniIsidTable>(0, 4095), Words{0});
  agent.settle();
  EXPECT_EQ(agent.chips->row<EpniIsidTable>(0, 4095), Words{0x123456});
}

TEST(IsidTable, OneFapWithoutTheTableRejectsTheMaskAndAnUnknownOneDoesNot) {
  Sim::Agent agent({Sim::jericho, Sim::jericho2});
  auto& isids = agent.add<Sim::IsidSection>();
  agent.start();
  // FAP 1 is a Jericho2, which lacks the table, so not even FAP 0 is sent anything. FAP 7 does not
  // exist and rejects nothing, which leaves the two block copies.
  EXPECT_EQ(isids.shadow->download("jericho", {0, 1})->cmdCount(), 0);
  EXPECT_EQ(isids.shadow->download("jericho", {0, 7})->cmdCount(), 2);
  EXPECT_TRUE(isids.shadow->tableSupportedOnFapmask({}));
  EXPECT_THROW(isids.isidIs(4096, 1), Zel::RangeError);
  // The range check comes before the enqueue, so a refused write leaves no command behind.
  EXPECT_EQ(agent.rings.vt.config->enqueueVersion(), 0);
}

TEST(IsidTable, HasNoEntriesOnAJericho2Switch) {
  Sim::Agent agent({Sim::jericho2});
  auto& isids = agent.add<Sim::IsidSection>();
  agent.start();
  EXPECT_EQ(isids.shadow->size(), 0);
  EXPECT_EQ(isids.shadow->download("jericho", {7})->cmdCount(), 0);
  EXPECT_THROW(isids.isidIs(0, 1), Zel::RangeError);
  EXPECT_EQ(agent.rings.vt.config->enqueueVersion(), 0);
}

// The table keeps the size that its area was laid out for while the only Jericho is out, beside a Jericho2
// from the start or one that joined.
TEST(IsidTable, ARowSetWhileTheOnlyJerichoIsOutReachesTheJerichoThatComesBack) {
  for (const bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "Jericho2 joined" : "Jericho2 from the start");
    Sim::Agent agent(joined ? std::vector{Sim::jericho} : std::vector{Sim::jericho, Sim::jericho2});
    auto& isids = agent.add<Sim::IsidSection>();
    agent.vornStatus->maxFapsIs(2);
    agent.start();
    isids.isidIs(1, 0x111111);
    agent.settle();
    if (joined) {
      agent.addFap(1, Sim::jericho2);
      agent.bringUp(1);
      agent.settle();
    }

    agent.coprocessor->fapsUpIs(agent.coprocessor->fapsUp() - Quillix::Fapmask{0});
    agent.vornStatus->fapDel(0);
    EXPECT_EQ(isids.shadow->maxEntries(), 4096);
    EXPECT_EQ(isids.shadow->isidEntry(1), 0x111111);
    // One row that was never set and one that replaces an earlier value. The wipe below leaves the
    // shadow as the only source of both.
    isids.isidIs(3561, 0x222222);
    isids.isidIs(1, 0x333333);
    agent.settle();

    agent.chips->wipe(0);
    agent.addFap(0, Sim::jericho);
    agent.bringUp(0);
    agent.settle();
    EXPECT_EQ(agent.chips->row<EpniIsidTable>(0, 1), Words{0x333333});
    EXPECT_EQ(agent.chips->row<EpniIsidTable>(0, 3561), Words{0x222222});
    EXPECT_EQ(agent.chips->row<EpniIsidTable>(0, 4095), Words{0});
  }
}

// Local memory is laid out for the FAPs at the start, and a Jericho2 has no I-SID table. The Jericho's chip
// may come from another switch, or be put back as it was: what it held is no status.
TEST(IsidTable, AJerichoThatJoinsAJericho2HasItsRowsClearedUntilARestartMakesRoomForThem) {
  Sim::Agent agent({Sim::jericho2});
  auto& isids = agent.add<Sim::IsidSection>();
  agent.vornStatus->maxFapsIs(2);
  agent.start();
  agent.settle();

  agent.addFap(1, Sim::jericho);
  agent.bringUp(1);
  agent.settle();
  EXPECT_EQ(isids.shadow->maxEntries(), 0);
  EXPECT_EQ(isids.shadow->keptEntries(), 0);
  // No entries are kept that could be copied, so the rows are cleared by 4096 single writes
  // instead of two block copies.
  EXPECT_EQ(isids.shadow->download("jericho", {1})->cmdCount(), 4096);
  for (const U32 vsi : {0, 127, 4095}) EXPECT_EQ(agent.chips->row<EpniIsidTable>(1, vsi), Words{0}) << vsi;
  EXPECT_THROW(isids.isidIs(5, 0x123456), Zel::RangeError);
  EXPECT_EQ(agent.rings.vt.config->enqueueVersion(), 0);

  // Sent directly on the ring, because the shadow has no entries here and refuses isidIs. The chip
  // is then taken out and put back without a wipe, so the value goes away only if the download
  // clears the row.
  const auto stale = Quillix::schanCmdsFactory();
  stale->cmdEnq(aradEpniIsidWriteCmdFactory({1}, agent.vornStatus, 127, 0xabcdef));
  agent.rings.vt.config->send(stale);
  agent.settle();
  ASSERT_EQ(agent.chips->row<EpniIsidTable>(1, 127), Words{0xabcdef});
  agent.removeFap(1);
  agent.addFap(1, Sim::jericho);
  agent.settle();
  EXPECT_EQ(agent.chips->row<EpniIsidTable>(1, 127), Words{0});

  // Local memory is laid out again with the Jericho present, so the table now has room for 4096
  // entries, which start at zero.
  agent.restart();
  agent.settle();
  EXPECT_EQ(isids.shadow->keptEntries(), 4096);
  for (const U32 vsi : {0, 127, 4095}) {
    EXPECT_EQ(isids.shadow->isidEntry(vsi), 0) << vsi;
    EXPECT_EQ(agent.chips->row<EpniIsidTable>(1, vsi), Words{0}) << vsi;
  }
  isids.isidIs(5, 0x123456);
  agent.settle();
  EXPECT_EQ(agent.chips->row<EpniIsidTable>(1, 5), Words{0x123456});
}

TEST(IsidTable, AJericho2ThatJoinsAJerichoGetsNothingAndTheJerichoKeepsItsRows) {
  const Sim::TemporaryDirectory state;
  {
    // The scope ends this agent before the next one opens the same state directory.
    Sim::Agent agent({Sim::jericho}, {state.path()});
    auto& isids = agent.add<Sim::IsidSection>();
    agent.vornStatus->maxFapsIs(2);
    agent.start();
    // Row 0 gets 0xffffff and row 4095 gets 0xfff000, so the two ends of the table cannot be
    // mistaken for each other.
    for (const U32 vsi : {0, 4095}) isids.isidIs(vsi, 0xffffff - vsi);
    agent.settle();

    agent.addFap(1, Sim::jericho2);
    agent.bringUp(1);
    agent.chips->wipe(0);
    agent.bringUp(0);
    agent.settle();
    EXPECT_EQ(isids.shadow->download("jericho2", {1})->cmdCount(), 0);
    for (const U32 vsi : {0, 4095}) EXPECT_EQ(agent.chips->row<EpniIsidTable>(0, vsi), Words{0xffffff - vsi});
  }

  Sim::Agent agent({Sim::jericho, Sim::jericho2}, {state.path()});
  const auto& isids = agent.add<Sim::IsidSection>();
  agent.start();
  agent.settle();
  for (const U32 vsi : {0, 4095}) EXPECT_EQ(isids.shadow->isidEntry(vsi), 0xffffff - vsi);
}

// The command that the agent makes is bounded where it is made; a VSI named by name is bounded here.
TEST(IsidTable, AVsiPastTheTableIsRefusedByNameAndNothingChanges) {
  // The cases are the first index past a full table, the largest U32, which wraps to 0 when 1 is
  // added, and index 0 of a table without entries.
  for (const auto& [faps, vsi] : {std::pair{std::vector{Sim::jericho, Sim::jericho2}, 4096u},
                                  {std::vector{Sim::jericho}, ~0u},
                                  {std::vector{Sim::jericho2}, 0u}}) {
    Sim::Agent agent(faps);
    const auto& isids = agent.add<Sim::IsidSection>();
    agent.start();
    agent.settle();
    const auto memory = agent.localMemory->bytes(0, 8 << 20);
    // A copy, since memory is compared with it after the refused calls.
    const std::vector<U8> before(memory.begin(), memory.end());
    const Zel::Any shadow(isids.shadow);
    EXPECT_THROW(shadow.call("isidEntry", {vsi}), Zel::RangeError) << vsi;
    EXPECT_THROW(shadow.call("isidEntryIs", {vsi, 1}), Zel::RangeError) << vsi;
    agent.settle();
    EXPECT_TRUE(std::ranges::equal(memory, before));
  }
}

}  // namespace
