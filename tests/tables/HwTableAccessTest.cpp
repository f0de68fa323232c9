/*
 * Drives a simulated Jericho agent to check that table access executes the commands of six rings,
 * leaves the VLAN tag mapper's ring alone and stops its machines with the agent. The fixture
 * builds the agent without starting it, so a test can still add a section first. A write goes
 * straight onto a ring, past the shadow tables, and settling lets it run; status versions and the
 * chip image show the outcome.
 */
#include <gmock/gmock.h>

#include "base/zel/Reflection.h"
#include "tables/HwTableAccess.h"
#include "tests/support/RawCommands.h"

namespace {

using namespace Hardware::VornTunnel;
using namespace Support;

class TableAccess : public testing::Test {
 protected:
  void write(const Sim::Ring& ring, U32 row) {
    ring.config->send(batchOf({rawCmd(agent, {0}, rowWrite(row, {1}))}));
    agent.settle();
  }

  Sim::Agent agent{{Sim::jericho}};
  const Sim::Rings& rings = agent.rings;
};

TEST_F(TableAccess, ServesEveryRingButThatOfTheVlanTagMapper) {
  agent.start();
  const auto& pairs = *agent.tableAccess->cmdRingSmWrapper()->pairs();
  std::vector<Ptr<Quillix::CmdRingConfig>> served;
  for (const auto& config : pairs.config()) served.push_back(config);
  EXPECT_THAT(served, testing::ElementsAre(rings.vxlan.config, rings.decapGroup.config, rings.gre.config,
                                           rings.ipsec.config, rings.vt.config, rings.ipv4Tt.config));
  U32 row = 0;
  for (const Sim::Ring& ring :
       {rings.vxlan, rings.decapGroup, rings.gre, rings.ipsec, rings.vt, rings.ipv4Tt}) {
    EXPECT_EQ(pairs.status(ring.config), ring.status) << row;
    EXPECT_EQ(ring.status->completedVersion(), 0) << row;
    write(ring, row);
    EXPECT_EQ(ring.status->completedVersion(), 1) << row;
    // Each ring writes a row of its own, so a command that completed without reaching the chip
    // would leave the image one short.
    EXPECT_EQ(agent.chips->image().size(), ++row);
  }
  write(rings.vlanTagToVsi, row);
  // Still queued after settling, so no machine took the batch off this ring.
  EXPECT_EQ(rings.vlanTagToVsi.config->cmdBatchCount(), 1);
  EXPECT_EQ(agent.tableAccess->downloadSm()->cmdRingConfig(), rings.vxlan.config);
}

TEST_F(TableAccess, HardwareAccessIsPassedOnWhetherSetBeforeOrAfterTheStart) {
  struct Offline : Sim::Section {
    explicit Offline(Sim::Agent& agent) : Section(agent) {}
    void startMachines() override { Zel::Any(agent_.tableAccess).set("accessHardware", {false}); }
  };
  agent.add<Offline>();
  agent.start();
  write(rings.vt, 0);
  // The version completes although nothing is written. The final image holds row 1 alone, so row 0
  // was dropped and not postponed.
  EXPECT_EQ(rings.vt.status->completedVersion(), 1);

  agent.tableAccess->accessHardwareIs(true);
  write(rings.vt, 1);
  EXPECT_EQ(agent.chips->image(), (Sim::Image{{testRow(0, 1), {1}}}));
}

TEST_F(TableAccess, TheWrapperIsKeptUnlessMoreThanHardwareAccessDiffers) {
  agent.start();
  HwTableAccess& access = *agent.tableAccess;
  const auto first = access.cmdRingSmWrapper();
  const auto wrapperIs = [&](U32 ringNumber) {
    return access.cmdRingSmWrapperIs("hwTableAccess", first->pairs(), agent.coprocessor,
                                     access.attachedCoprocessor(), access.nullCoprocessor(), access.cmdRing(),
                                     ringNumber, /*accessHardware=*/false);
  };
  // With ring number 9 only the hardware access differs, so the wrapper is kept and updated in
  // place; 10 makes a new one.
  EXPECT_EQ(wrapperIs(9), first);
  EXPECT_FALSE(first->accessHardware());

  const auto second = wrapperIs(10);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->hasNotificationActive());
}

TEST_F(TableAccess, MachinesThatOutliveItAreSwitchedOff) {
  agent.start();
  // These pointers keep the machines alive past the stop, so their inactivity can be checked.
  const std::vector<Ptr<Zel::Reactor>> machines{agent.tableAccess->cmdRingSmWrapper(),
                                                agent.tableAccess->vornStatusCopStatusFilter(),
                                                agent.tableAccess->downloadSm()};
  agent.stop();
  for (const auto& machine : machines) EXPECT_FALSE(machine->hasNotificationActive());
}

}  // namespace
