/*
 * Marks ports of a simulated three-chip switch as recirculation interfaces and checks the snoop
 * action and probability rows that each core ends up with. A port is first given its place in
 * vornStatus, recirculationIs then changes the recorded interfaces, and the rows are read only
 * after the agent settles, which snoopOf does itself. Several tests wipe a chip and restart the
 * agent, so the rows must come back from what the agent kept. The last test instead sends a trap
 * table download over a ring and compares everything that two chips hold.
 */
#include <gmock/gmock.h>

#include "accessors/FwdActProfileTable.h"
#include "accessors/SnifActionTable.h"
#include "accessors/SnoopActProbabilityTable.h"
#include "sim/Agent.h"
#include "sim/PortSection.h"
#include "tables/HwTableAccess.h"
#include "tables/VornTunnelTrapTable.h"

namespace {

using namespace Hardware;
using Qenet::IntfId, Sim::Words;

class Snoop : public testing::Test {
 protected:
  Snoop() {
    // The first number of a place is the FAP and the last one the core, so port 0x101 at {0, 5, 1}
    // shows up in snoopOf(0, 1).
    agent.vornStatus->portIs(IntfId("Ethernet1"), 0x101, {0, 5, 1});
    agent.vornStatus->portIs(IntfId("Ethernet2"), 0x102, {1, 5, 0});
    agent.vornStatus->portIs(IntfId("Ethernet3"), 0x103, {2, 5, 0});
    agent.start();
    agent.settle();
  }

  // The two words of the action, and the probability.
  Words snoopOf(U8 fap, U8 core) {
    agent.settle();
    Words words = agent.chips->row<SnifActionTable>(fap, 18, {core});
    words.push_back(agent.chips->row<SnoopActProbabilityTable>(fap, 18, {core}).at(0));
    return words;
  }

  const Words off{0, 0, 0};
  // Only the second chip has the bit that overwrites the destination.
  Sim::Agent agent{{Sim::jericho2, ChipType::bcm88850A0, Sim::jericho}};
  // Declared after the agent because its initializer uses it, and initialized before the
  // constructor body, so the section is in place when the agent starts.
  Sim::PortSection& ports = agent.add<Sim::PortSection>();
};

TEST_F(Snoop, EachCoreCopiesToItsOwnRecirculationInterfaceWhileItHasOne) {
  for (const U8 core : {0, 1}) {
    // Row 318 yields 18, the row that snoopOf reads in the other two tables.
    EXPECT_EQ(agent.chips->row<SnoopCodeToCmd>(0, 318, {core}), Words{18});
    EXPECT_EQ(snoopOf(0, core), off);
  }

  for (const U16 port : {0x101, 0x102, 0x103}) ports.recirculationIs(port, true);
  EXPECT_EQ(snoopOf(0, 0), off);
  EXPECT_EQ(snoopOf(0, 1), (Words{0x40101, 0, 0xffffff}));
  // The second chip's extra low bit shifts the port up by one: 0x102 << 1 | 1 gives 0x205, under
  // 0x80000. The first chip holds 0x101 unshifted, under 0x40000.
  EXPECT_EQ(snoopOf(1, 0), (Words{0x80205, 0, 0xffffff}));
  EXPECT_EQ(snoopOf(1, 1), off);
  // Port 0x103 lies on the third chip, a Jericho, which gets no row at all.
  EXPECT_TRUE(agent.chips->image({2}).empty());

  ports.recirculationIs(0x101, false);
  EXPECT_EQ(snoopOf(0, 1), off);

  agent.chips->wipe(1);
  agent.restart();
  EXPECT_EQ(snoopOf(1, 0), (Words{0x80205, 0, 0xffffff}));
}

// Its copies would otherwise cross the fabric from the core that it left.
TEST_F(Snoop, ARecirculationInterfaceThatMovesIsNoLongerThatOfTheCoreItLeft) {
  ports.recirculationIs(0x101, true);
  agent.vornStatus->portIs(IntfId("Ethernet1"), 0x101, {1, 6, 1});
  // Announced again after the move, the port takes FAP 1, core 1 and gives up FAP 0, core 1, so
  // one interface is recorded, not two.
  ports.recirculationIs(0x101, true);
  EXPECT_EQ(snoopOf(0, 1), off);
  EXPECT_EQ(snoopOf(1, 1), (Words{0x80203, 0, 0xffffff}));
  EXPECT_EQ(ports.recirculation->recircIntf().size(), 1);

  agent.chips->wipe(0);
  agent.restart();
  EXPECT_EQ(snoopOf(0, 1), off);
}

// Withdrawn after it lost its place, or moved to a core that another port took meanwhile, an interface
// leaves the core that it had, and the other port keeps its own.
TEST_F(Snoop, ARecirculationInterfaceWithdrawnAfterItLeftItsPlaceLeavesTheCoreItHad) {
  const Words ethernet2{0x80205, 0, 0xffffff};
  for (const U16 port : {0x101, 0x102}) ports.recirculationIs(port, true);
  agent.vornStatus->portDel(IntfId("Ethernet1"));
  // The port has no place any more, so the core to clear can only come from what was recorded when
  // it was set.
  ports.recirculationIs(0x101, false);
  EXPECT_EQ(snoopOf(0, 1), off);

  agent.vornStatus->portIs(IntfId("Ethernet1"), 0x101, {0, 5, 1});
  ports.recirculationIs(0x101, true);
  // The new place is the core that 0x102 holds. Withdrawing 0x101 must clear FAP 0, core 1 and
  // leave {1, 0} alone.
  agent.vornStatus->portIs(IntfId("Ethernet1"), 0x101, {1, 7, 0});
  ports.recirculationIs(0x101, false);
  EXPECT_EQ(snoopOf(0, 1), off);
  EXPECT_EQ(snoopOf(1, 0), ethernet2);
  EXPECT_EQ(ports.recirculation->recircIntf().size(), 1);
  EXPECT_EQ(ports.recirculation->recircIntf({1, 0}), 0x102);

  agent.chips->wipe(0);
  agent.restart();
  EXPECT_EQ(snoopOf(0, 1), off);
  EXPECT_EQ(snoopOf(1, 0), ethernet2);
}

TEST_F(Snoop, AnUpdateWritesOnlyThePortsOwnFap) {
  const auto batch = ports.shadows.snoop->updateVxlanBudNodeSnoopAction(0x102, true);
  ASSERT_EQ(batch->cmdCount(), 4);
  for (const auto& cmd : batch->cmd()) EXPECT_EQ(cmd->fapmask(), Quillix::Fapmask{1});
}

TEST_F(Snoop, APortWithoutAPlaceChangesNothing) {
  // Port 0x104 was never placed; the caller still gets a batch, but an empty one.
  EXPECT_EQ(ports.shadows.snoop->updateVxlanBudNodeSnoopAction(0x104, true)->cmdCount(), 0);
  EXPECT_TRUE(ports.recirculation->recircIntf().empty());
}

// A destination holds no port past the null one, which the agent may set by name.
TEST_F(Snoop, TheNullPortOrOnePastItIsSampledButIsNoDestination) {
  ports.recirculation->recircIntfIs({0, 0}, 0x7fff);
  ports.recirculation->recircIntfIs({1, 0}, 0x8000);
  for (const Quillix::FapId fap : {0, 1}) agent.bringUp(fap);
  // The destination word stays 0 for both ports, yet the probability is still written.
  EXPECT_EQ(snoopOf(0, 0), (Words{0, 0, 0xffffff}));
  EXPECT_EQ(snoopOf(1, 0), (Words{0, 0, 0xffffff}));
}

TEST_F(Snoop, AWriteDoesNotReachAnotherModelThatTookTheFapsPlace) {
  ports.recirculationIs(0x101, true);
  // The write for 0x101 has not been settled when the model changes, so it may still be under way.
  agent.addFap(0, ChipType::bcm88850A0);
  agent.settle();
  EXPECT_NE(agent.chips->row<SnifActionTable>(0, 18, {.core = 1}), (Words{0x40101, 0}));
}

TEST_F(Snoop, EntriesOfOtherAgentsAreRefused) {
  const auto& snoop = *ports.shadows.snoop;
  U8 entry[36]{};
  Quillix::SchanCmdletBuf cmdlet;
  EXPECT_DEATH(snoop.actionTable()->setSnifActionFields(entry, Sim::jericho2, 8, {17, {0}, 0}),
               "Unexpected snoop command: 17");
  EXPECT_DEATH(snoop.actionTable()->setSnifActionFields(entry, Sim::jericho2, 8, {18, {0, 1}, 0}),
               R"(fapmask.fapIds\(\) == 1)");
  EXPECT_DEATH(VornTunnel::snoopCodeToCmdWriteCmdFactory({0}, agent.vornStatus, 17)
                   ->fillSchanCmdlet(&cmdlet, agent.vornStatus->fapRevision(0), 0),
               "Unexpected snoop command: 17");
  EXPECT_DEATH(agent.tableAccess->trapHwTable()->setTrapFields(entry, Sim::jericho2, 36, {38, 0}, {0}, 0),
               "invalid trap index 38");

  // Only the probability has an answer for them.
  snoop.probabilityTable()->setSnoopActProbabilityFields(entry, Sim::jericho2, 4, {17, {0}, 0});
  // The probability 0xffffff fills four bytes, lowest first, even for command 17, which the action
  // table refuses.
  EXPECT_THAT(std::span(entry, 4), testing::ElementsAre(0xff, 0xff, 0xff, 0));
}

TEST(TrapTable, OnlyJericho2GetsTheThreeMplsTraps) {
  Sim::Agent agent({Sim::jericho, Sim::jericho2}, {.stateDirectory = "", .download = false});
  agent.start();
  // Of the FAPs named, 0 is a Jericho and 9 does not exist, so only FAP 1 may change.
  agent.rings.vt.config->send(agent.tableAccess->downloadTrapTable({0, 1, 9}));
  agent.settle();

  const Words ttl{0xa000af, 0, 0, 0x100, 0, 0, 0, 0, 0};
  const Words controlWord{0xa00097, 0, 0, 0, 0, 0, 0, 0, 0};
  Sim::Image expected;
  for (const U8 core : {0, 1}) {
    for (const auto& [trap, words] : {std::pair{35, ttl}, {36, ttl}, {37, controlWord}}) {
      expected[agent.chips->placeOf<FwdActProfileTable>(1, trap, {core})] = words;
    }
  }
  // Comparing whole images also proves that no other row was written: three traps on two cores
  // make six.
  EXPECT_EQ(agent.chips->image(), expected);
}

}  // namespace
