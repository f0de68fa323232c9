#include <gmock/gmock.h>

#include <fstream>

#include "accessors/IngressPpPortToVd.h"
#include "accessors/LifProfileAttributes.h"
#include "accessors/PrtVirtualPortAd.h"
#include "accessors/PrtVirtualPortTcam.h"
#include "accessors/VttInPpPortConfig0.h"
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "sim/Agent.h"
#include "sim/PortSection.h"
#include "tests/support/Generations.h"

namespace {

using namespace Hardware;
using namespace Hardware::VornTunnel;
using Qenet::IntfId, Sim::Words, Vorn::PortMap, testing::ElementsAre;

// FAP 0 has two cores and 256 ingress ports, FAP 1 one core and 1024, and FAP 2 none of the tables.
struct Switch {
  Switch() {
    agent.vornStatus->portIs(IntfId("Ethernet1"), 101, {0, 5, 1});
    agent.vornStatus->portIs(IntfId("Ethernet2"), 102, {1, 255, 0});
    agent.vornStatus->portIs(IntfId("Ethernet3"), 103, {2, 5, 0});
  }

  void download() {
    agent.start();
    agent.settle();
  }
  // The agent's add of an interface's virtual port, queued and taken by the chips.
  void add(const char* name) {
    const auto batch = Quillix::schanCmdsFactory();
    ports.shadows.virtualPort->addEntry(IntfId(name), batch);
    agent.rings.vxlan.config->send(batch);
    agent.settle();
  }

  // A virtual-port key that matches nothing.
  const Words cleared{1, 0, 0};
  Sim::Agent agent{{Sim::jericho2, ChipType::bcm88800A0, Sim::jericho}};
  Sim::PortSection& ports = agent.add<Sim::PortSection>();
  const Sim::Chips& chips = *agent.chips;
};

class PortTables : public Switch, public testing::Test {};

TEST_F(PortTables, APortGetsItsOwnDefaultLifOrThatForAnyFap) {
  const Vorn::FapId any = 0x7ff;
  ports.defaultLifs->lifIndexIs({0, 5, 1}, {11, 1});
  ports.defaultLifs->lifIndexIs({any, 5, 1}, {12, 0});
  ports.defaultLifs->lifIndexIs({any, 5, 0}, {13, 0});
  ports.defaultLifs->lifIndexIs({any, 256, 0}, {14, 0});
  download();

  const struct {
    U8 fap, core;
    U32 row, lif, mappedPort;
  } cases[] = {{0, 0, 5, 32779, 5}, {0, 1, 5, 32779, 5},  {0, 1, 255, 0, 255},
               {1, 0, 5, 13, 5},    {1, 0, 256, 14, 256}, {1, 0, 1023, 14, 256}};
  for (const auto& [fap, core, row, lif, mappedPort] : cases) {
    const auto entry = chips.fields<VttInPpPortConfig0>(fap, row, {core});
    EXPECT_EQ(entry.defaultPortLif(), lif) << +fap << ' ' << row;
    EXPECT_EQ(entry.mappedPpPort(), mappedPort) << +fap << ' ' << row;
  }

  ports.shadows.defaultLif->clearShadow();
  EXPECT_EQ(ports.shadows.defaultLif->getLifIndex({0, 5, 1}), VornLifIndex(0, 0));
}

TEST_F(PortTables, OnlyAFrontPanelPortOnItsOwnCoreHasAVlanDomain) {
  ports.vlanDomains->portMapToVlanDomainIs({0, 5, 0}, {1, 1});
  ports.vlanDomains->portMapToVlanDomainIs({1, 255, 0}, {512, 1});
  ports.vlanDomains->portMapToVlanDomainIs({1, 256, 0}, {1, 1});
  Zel::Any(ports.vlanDomains)
      .call("portMapToVlanDomainIs", {Zel::toText(PortMap(0, 5, 1)), Zel::toText(VlanDomainSet(77, 88))});
  download();

  for (const U8 core : {0, 1}) EXPECT_EQ(chips.row<IngressPpPortToVd>(0, 5, {core}), Words{77});
  EXPECT_EQ(chips.row<IngressPpPortToVd>(1, 255), Words{512});
  for (const U32 row : {0, 5, 256, 1023}) EXPECT_EQ(chips.row<IngressPpPortToVd>(1, row), Words{0}) << row;
}

// The command takes VLAN domains up to 512, FAP 0's chip up to 511 and FAP 1's up to 2047. FAP 1's rows have
// 2^15 in-LIFs a bank. A fresh chip and one put back as it was hold the same.
TEST_F(PortTables, APortsValueThatItsChipCannotHoldIsWrittenAsNoneWithATrace) {
  ports.vlanDomains->portMapToVlanDomainIs({0, 5, 1}, {512, 1});
  ports.vlanDomains->portMapToVlanDomainIs({0, 6, 0}, {511, 1});
  ports.vlanDomains->portMapToVlanDomainIs({1, 7, 0}, {1023, 1});
  ports.vlanDomains->portMapToVlanDomainIs({1, 8, 0}, {512, 1});
  ports.defaultLifs->lifIndexIs({1, 9, 0}, {32768, 1});
  ports.defaultLifs->lifIndexIs({1, 10, 0}, {32767, 1});
  const Zel::Capture capture;
  Zel::traceSettingIs("HwTableAccess/0");
  download();
  Zel::traceSettingIs("");

  for (const U8 core : {0, 1}) EXPECT_EQ(chips.row<IngressPpPortToVd>(0, 5, {core}), Words{0}) << +core;
  EXPECT_EQ(chips.row<IngressPpPortToVd>(0, 6), Words{511});
  EXPECT_EQ(chips.row<IngressPpPortToVd>(1, 7), Words{0});
  EXPECT_EQ(chips.row<IngressPpPortToVd>(1, 8), Words{512});
  EXPECT_EQ(chips.row<VttInPpPortConfig0>(1, 9), (Words{9, 0, 0}));
  EXPECT_EQ(chips.fields<VttInPpPortConfig0>(1, 10).defaultPortLif(), 65535);
  EXPECT_THAT(
      capture.traces(),
      testing::IsSupersetOf({
          "IngressVlanDomainTable::download pp port 5 VLAN domain 512 is not sent to FAP 0 "
          "(BCM88690_B0), which cannot hold it: the port has no VLAN domain there",
          "IngressVlanDomainTable::download pp port 7 VLAN domain 1023 is not sent to FAP 1 "
          "(BCM88800_A0), which cannot hold it: the port has no VLAN domain there",
          "DefaultPortLifTable::download pp port 9 in-LIF Hardware::VornTunnel::VornLifIndex(index=32768, "
          "startingBank=1) is not sent to FAP 1 (BCM88800_A0), which cannot hold it: the port has no default "
          "in-LIF there",
          "IngressVlanDomainTable::download issued 1280 commands, took 0 seconds",
      }));

  const Sim::Image fresh = chips.image({0, 1});
  for (const Quillix::FapId fap : {0, 1}) {
    agent.removeFap(fap);
    agent.addFap(fap, chips.chipType(fap));
    agent.bringUp(fap);
  }
  agent.settle();
  EXPECT_TRUE(chips.image({0, 1}) == fresh);
}

// What a FAP was written before it went out is no status, whatever its chip still holds: put back as it was,
// it holds what a fresh chip of it is written. The entries of the ports that lost their interfaces meanwhile
// match nothing, the port whose default in-LIF its chip cannot hold has none, and the one whose VLAN domain
// it cannot hold has none either.
TEST_F(PortTables, AChipPutBackAsItWasHoldsWhatAFreshOneIsWritten) {
  ports.vlanDomains->portMapToVlanDomainIs({0, 5, 1}, {511, 1});
  ports.defaultLifs->lifIndexIs({1, 9, 0}, {32767, 1});
  download();
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(1, 510), Words{0x198ff});
  for (const Quillix::FapId fap : {0, 1}) agent.removeFap(fap);
  ports.vlanDomains->portMapToVlanDomainIs({0, 5, 1}, {512, 1});
  ports.defaultLifs->lifIndexIs({1, 9, 0}, {32768, 1});
  for (const char* name : {"Ethernet1", "Ethernet2"}) agent.vornStatus->portDel(IntfId(name));

  for (const Quillix::FapId fap : {0, 1}) {
    agent.addFap(fap, chips.chipType(fap));
    agent.bringUp(fap);
  }
  agent.settle();
  EXPECT_EQ(chips.row<IngressPpPortToVd>(0, 5, {.core = 1}), Words{0});
  EXPECT_EQ(chips.row<VttInPpPortConfig0>(1, 9), (Words{9, 0, 0}));
  for (const auto& [fap, entry, core] : {std::tuple<U8, U32, U8>{0, 10, 1}, {1, 510, 0}}) {
    EXPECT_EQ(chips.row<PrtVirtualPortTcam>(fap, entry, {core}), cleared) << +fap;
    EXPECT_EQ(chips.row<PrtVirtualPortAd>(fap, entry, {core}), Words{0}) << +fap;
  }
  const Sim::Image back = chips.image({0, 1});
  for (const Quillix::FapId fap : {0, 1}) {
    agent.chips->wipe(fap);
    agent.bringUp(fap);
  }
  agent.settle();
  EXPECT_TRUE(chips.image({0, 1}) == back);
}

// The tables are Jericho2's: a Jericho that comes up beside one gets none of them, and a Jericho2 that comes
// up beside a Jericho gets each row that its chip can hold.
TEST(PortTablesJoin, AFapThatComesUpLaterGetsTheRowsThatItsChipCanHold) {
  for (const auto& [first, joining] :
       {std::pair{Sim::jericho, Sim::jericho2}, {Sim::jericho2, Sim::jericho}}) {
    SCOPED_TRACE(joining);
    Sim::Agent agent({first});
    auto& ports = agent.add<Sim::PortSection>();
    agent.vornStatus->maxFapsIs(2);
    for (const Quillix::FapId fap : {0, 1}) {
      ports.vlanDomains->portMapToVlanDomainIs({fap.value(), 5, 0}, {511, 1});
      ports.vlanDomains->portMapToVlanDomainIs({fap.value(), 6, 0}, {512, 1});
      ports.defaultLifs->lifIndexIs({fap.value(), 5, 0}, {32767, 1});
    }
    agent.start();
    agent.settle();

    agent.addFap(1, joining);
    agent.bringUp(1);
    agent.settle();
    for (int life = 0; life < 2; ++life, agent.restart(), agent.settle()) {
      const Quillix::FapId onJericho2 = first == Sim::jericho2 ? 0 : 1;
      EXPECT_EQ(agent.chips->row<IngressPpPortToVd>(onJericho2, 5), Words{511});
      EXPECT_EQ(agent.chips->row<IngressPpPortToVd>(onJericho2, 6), Words{0});
      EXPECT_EQ(agent.chips->fields<VttInPpPortConfig0>(onJericho2, 5).defaultPortLif(), 65535);
      EXPECT_TRUE(agent.chips->image({onJericho2 == 0 ? 1 : 0}).empty());
    }
  }
}

// The port lies on core 1 of FAP 1, which is not up yet when its entry is queued. A Jericho has no such
// table, and a chip of one core no such core: neither the queued entry nor the download gives it a row.
TEST(PortTablesJoin, AVirtualPortThatAFapComingUpCannotHoldIsNotSentToIt) {
  for (const ChipType joining : {Sim::jericho, ChipType::bcm88800A0, Sim::jericho2}) {
    SCOPED_TRACE(joining);
    Sim::Agent agent({Sim::jericho2});
    auto& ports = agent.add<Sim::PortSection>();
    agent.vornStatus->maxFapsIs(2);
    agent.vornStatus->portIs(IntfId("Ethernet1"), 101, {1, 5, 1});
    agent.start();
    agent.settle();
    agent.chips->hold();
    const auto batch = Quillix::schanCmdsFactory();
    ports.shadows.virtualPort->addEntry(IntfId("Ethernet1"), batch);
    agent.rings.vxlan.config->send(batch);

    const auto traces = Support::joinUnderWay(agent, 1, joining);
    const std::string left =
        "::reaches entry 10 of system port 101 on core1 is not sent to FAP 1 "
        "(BCM88800_A0), which cannot hold it";
    if (joining == ChipType::bcm88800A0) {
      EXPECT_THAT(
          traces,
          ElementsAre("PrtVirtualPortTcamKeyWriteCmd" + left, "PrtVirtualPortTcamActionWriteCmd" + left,
                      "PrtVirtualPortTcamKeyWriteCmd" + left, "PrtVirtualPortTcamActionWriteCmd" + left));
      EXPECT_EQ(agent.chips->row<PrtVirtualPortAd>(1, 10), Words{0});
    } else if (joining == Sim::jericho) {
      EXPECT_THAT(traces, testing::IsEmpty());
      EXPECT_TRUE(agent.chips->image({1}).empty());
    } else {
      EXPECT_EQ(agent.chips->row<PrtVirtualPortAd>(1, 10, {.core = 1}), Words{0x6505});
    }
  }
}

TEST_F(PortTables, AVirtualPortIsWrittenToItsOwnCoreAtTwiceItsNumber) {
  download();
  EXPECT_EQ(chips.fields<PrtVirtualPortTcam>(0, 10, {.core = 1}).prtKbrInfoHalfLsb(), 101);
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(0, 10, {.core = 1}), Words{0x6505});
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(1, 510), Words{0x198ff});
  EXPECT_EQ(chips.row<PrtVirtualPortTcam>(0, 10), cleared);
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(0, 10), Words{0});
}

// A port that moves to another FAP leaves its old entry at once, but for one that another interface has
// taken meanwhile, whose entry is written first here.
TEST_F(PortTables, AVirtualPortThatMovesLeavesItsOldEntryAtOnce) {
  download();
  agent.vornStatus->portIs(IntfId("Ethernet2"), 102, {0, 7, 0});
  add("Ethernet2");
  EXPECT_EQ(chips.row<PrtVirtualPortTcam>(1, 510), cleared);
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(1, 510), Words{0});
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(0, 14), Words{0x6607});

  agent.vornStatus->portIs(IntfId("Ethernet1"), 101, {1, 255, 0});
  agent.vornStatus->portIs(IntfId("Ethernet4"), 104, {0, 5, 1});
  add("Ethernet4");
  add("Ethernet1");
  EXPECT_EQ(chips.fields<PrtVirtualPortTcam>(0, 10, {.core = 1}).prtKbrInfoHalfLsb(), 104);
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(0, 10, {.core = 1}), Words{0x6805});
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(1, 510), Words{0x194ff});
}

// The add that the agent makes for an interface that has lost its place, or left its system port or its
// chip's table, clears the entry that it had, but for one that another interface has taken meanwhile, whose
// own add writes it. One whose FAP is out is cleared when the FAP is back.
TEST_F(PortTables, AVirtualPortThatLosesItsInterfaceLeavesNoEntry) {
  agent.vornStatus->portIs(IntfId("Ethernet4"), 104, {0, 7, 0});
  download();
  const auto isCleared = [&](U8 fap, U32 entry, U8 core) {
    return chips.row<PrtVirtualPortTcam>(fap, entry, {core}) == cleared &&
           chips.row<PrtVirtualPortAd>(fap, entry, {core}) == Words{0};
  };
  agent.vornStatus->portDel(IntfId("Ethernet1"));
  add("Ethernet1");
  EXPECT_TRUE(isCleared(0, 10, 1));

  agent.vornStatus->portDel(IntfId("Ethernet2"));
  agent.vornStatus->portIs(IntfId("Ethernet5"), 105, {1, 255, 0});
  add("Ethernet2");
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(1, 510), Words{0x198ff});
  add("Ethernet5");
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(1, 510), Words{0x1a4ff});

  agent.vornStatus->portIs(IntfId("Ethernet4"), 106, {0, 8, 1});
  add("Ethernet4");
  EXPECT_TRUE(isCleared(0, 14, 0));
  EXPECT_EQ(chips.row<PrtVirtualPortAd>(0, 16, {.core = 1}), Words{0x6a08});

  agent.vornStatus->portIs(IntfId("Ethernet4"), 106, {2, 8, 0});
  add("Ethernet4");
  EXPECT_TRUE(isCleared(0, 16, 1));
  EXPECT_TRUE(chips.image({2}).empty());

  // Its FAP out, put back as it was.
  agent.removeFap(1);
  agent.vornStatus->portDel(IntfId("Ethernet5"));
  add("Ethernet5");
  agent.addFap(1, chips.chipType(1));
  agent.bringUp(1);
  agent.settle();
  EXPECT_TRUE(isCleared(1, 510, 0));
}

TEST_F(PortTables, AnInterfaceWithNowhereToBeWrittenGetsNoVirtualPort) {
  agent.vornStatus->intfIdToSystemPhyPortIdIs(IntfId("Ethernet4"), 104);
  agent.vornStatus->intfIdToSystemPhyPortIdIs(IntfId("Ethernet5"), 0x7fff);
  agent.vornStatus->portMapIs(0x7fff, {0, 9, 0});
  agent.start();
  const auto batch = Quillix::schanCmdsFactory();
  for (const char* name : {"Ethernet3", "Ethernet4", "Ethernet5", "Ethernet6"}) {
    ports.shadows.virtualPort->addEntry(IntfId(name), batch);
    EXPECT_EQ(batch->cmdCount(), 0) << name;
  }
}

// A port's entry, twice its number, lies inside the table of its FAP's chip, or of every chip while the FAP
// is not up. A call by name for a port past it appends nothing. Port 32773 would take entry 10 on 16 bits.
TEST_F(PortTables, AVirtualPortPastTheTableIsRefusedByName) {
  agent.start();
  const struct {
    U16 sspa;
    PortMap place;
    bool refused;
  } cases[] = {{104, {1, 254, 0}, false},  {105, {1, 256, 0}, true},  {106, {1, 1023, 0}, true},
               {107, {1, 32773, 0}, true}, {108, {5, 255, 1}, false}, {109, {5, 256, 1}, true}};
  for (const auto& [sspa, place, refused] : cases) {
    const IntfId name("Ethernet" + std::to_string(sspa));
    agent.vornStatus->portIs(name, sspa, place);
    const auto batch = Quillix::schanCmdsFactory();
    const auto add = [&] { Zel::Any(ports.shadows.virtualPort).call("addEntry", {name, batch}); };
    if (refused) {
      EXPECT_THROW(add(), Zel::RangeError) << sspa;
    } else {
      EXPECT_NO_THROW(add()) << sspa;
    }
    EXPECT_EQ(batch->cmdCount(), refused ? 0 : 2) << sspa;
  }
}

TEST_F(PortTables, AFapWithoutTheTablesIsPassedOverButRejectsTheProfiles) {
  download();
  const auto& [defaultLif, vlanDomain, virtualPort, lifProfile, snoop] = ports.shadows;
  const Quillix::Fapmask withStrangers{0, 1, 2, 9};
  EXPECT_EQ(defaultLif->download("jericho", withStrangers)->cmdCount(), 1280);
  EXPECT_EQ(vlanDomain->download("jericho", withStrangers)->cmdCount(), 1280);
  EXPECT_EQ(virtualPort->download("jericho", withStrangers)->cmdCount(), 2 * (2 + 1) * 256);
  EXPECT_EQ(lifProfile->download("jericho", withStrangers)->cmdCount(), 0);
  EXPECT_EQ(snoop->download("jericho", withStrangers)->cmdCount(), 0);

  for (const auto& [profile, destination] : {std::pair{64, 1}, {65, 1}, {67, 1}, {28, 2}}) {
    EXPECT_EQ(chips.fields<LifProfileAttributes>(0, profile, {.core = 1}).daNotFoundDestinationProfile(),
              destination);
  }
}

TEST(PortTableToggles, TakeAwayTheVirtualPortsAndTheFourthProfile) {
  const auto countCommands = [] {
    const Sim::TemporaryDirectory toggles;
    std::ofstream(toggles.path() + "/Vorn.json") << R"({"J2L2EvpnMplsMultiHomed": false})";
    std::ofstream(toggles.path() + "/VornToggles.json") << R"({"J2VxlanBudNode": false})";
    setenv("VORN_TOGGLE_DIR", toggles.path().c_str(), 1);
    Switch s;
    s.agent.start();
    std::cerr << "ports " << s.ports.shadows.virtualPort->download("jericho", {0})->cmdCount() << " profiles "
              << s.ports.shadows.lifProfile->download("jericho", {0})->cmdCount();
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process that has not yet read the toggles
  EXPECT_EXIT((countCommands(), _exit(0)), testing::ExitedWithCode(0), "ports 0 profiles 3");
}

}  // namespace
