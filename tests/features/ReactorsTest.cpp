/*
 * Runs the ARP, E-tree and BUM filter reactors inside a simulated agent and checks what they leave
 * in the shared request table and in the VLAN-to-VSI mapper. Features are switched on through the
 * hooks, the bridging configuration or the EVPN configuration, and each reactor turns that into
 * one request for each TCAM of the active FAPs. The ARP machine also writes one CPU mapping for
 * each VLAN and FAP. Ports, FAPs and VLAN interfaces then come and go, and the tables must follow.
 * Many tests add entries of others to see which of them a reactor clears and which it leaves.
 */
#include <gmock/gmock.h>

#include <functional>
#include <map>

#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "sim/Agent.h"
#include "sim/FeatureSection.h"

namespace {

using namespace Hardware::VornTunnel;
using Bridging::EtreeRole;
using Qenet::IntfId;
using testing::ElementsAre;
using testing::IsEmpty;
using App = VlanTagToVsiMapperAppType;
using Lines = std::vector<std::string>;

// FAP 0 has the TCAM ids 0 and 1, FAP 1 has 2 and 3. Ethernet1 lies on TCAM 1, Ethernet2 on TCAM 2.
struct Features : testing::Test {
  Features() {
    // The braces end with the core, and the TCAM id is 2 * FAP + core: FAP 0 with core 1 gives 1,
    // and FAP 1 with core 0 gives 2.
    agent.vornStatus->portIs(IntfId("Ethernet1"), 1, {0, 1, 1});
    agent.vornStatus->portIs(IntfId("Ethernet2"), 2, {1, 1, 0});
    agent.start();
  }
  ~Features() override { Zel::traceSettingIs(""); }

  // "type interface=value: TCAM ids"
  Lines requests() const {
    // Neighbouring entries with the same type, interface and value share a line, to which each
    // adds its TCAM id. An interface whose requests differ in value therefore takes up two lines,
    // as with "6 Ethernet1=9: 0" and "6 Ethernet1=1: 1".
    Lines lines;
    std::string last;
    for (const auto& [key, request] : f.requests->request()) {
      const auto head = Zel::join({key.featureType(), " ", key.lifIntfKey(), "=", request.value(), ":"});
      if (std::exchange(last, head) != head) lines.push_back(head);
      lines.back() += Zel::join({" ", key.tcamId()});
    }
    return lines;
  }
  // "VLAN@FAP"
  Lines mappings() const {
    // The text leaves out direction, interface, inner tag and application, so different keys can
    // look alike. The lines are sorted as text and not by number.
    Lines lines;
    for (const auto& [key, result] : f.mapper->config()) {
      lines.push_back(Zel::join({key.tagOrVsi(), "@", key.fapId()}));
    }
    std::ranges::sort(lines);
    return lines;
  }

  // The value 9 is one that the reactors do not write in these tests, so a request that still
  // shows it was left untouched.
  void foreignRequest(const char* intf, int tcamId, int type) {
    f.requests->requestIs({{IntfId(intf), tcamId, type}, 9});
  }
  // With its defaults this is the key that the ARP machine itself writes for a VLAN on a FAP.
  // Another inner tag or application makes it somebody else's.
  static VlanTagToVsiMapperKey cpuKey(int vlan, int fap, int innerTag = 0, App app = App::cpu) {
    auto key = VlanTagToVsiMapperKey::newIngressKey(IntfId("CpuTm0"), vlan, innerTag, false, app);
    key.fapIdIs(fap);
    return key;
  }
  static Ptr<Bridging::VlanConfig> vlanConfig(int vlan, EtreeRole role) {
    const auto config = Bridging::VlanConfig::VlanConfigIs(vlan);
    config->etreeRoleIs(role);
    return config;
  }
  // Covers all three reactors, with VLANs 1 and 4094 at the two ends of the valid range. VLAN 30
  // must not appear in any result, because ARP waits until a VLAN has interfaces.
  void useEveryFeature() {
    f.vlanIs(1);
    f.vlanIs(4094, EtreeRole::leaf);
    f.suppression->hwEnableArpSnoopingOnVlan(1);
    f.inspection->hwEnableArpInspectionOnVlan(4094);
    f.inspection->hwEnableArpInspectionOnVlan(30);  // it has no interfaces
    for (const char* intf : {"Ethernet2", "Port-Channel1"}) f.evpn->encapBumFilterIs(IntfId(intf));
  }

  // Type 5 is ARP, with value 1 for snooping and 2 for inspection, 6 is the BUM filter and 43 the
  // E-tree leaf. Ethernet2 needs only its own TCAM, whereas a port channel may have members
  // anywhere and takes all four.
  const Lines everyFeature{"5 Vlan1=1: 0 1 2 3", "5 Vlan4094=2: 0 1 2 3", "6 Ethernet2=1: 2",
                           "6 Port-Channel1=1: 0 1 2 3", "43 Vlan4094=1: 0 1 2 3"};
  const Lines everyMapping{"1@0", "1@1", "4094@0", "4094@1"};
  Sim::Agent agent{{Sim::jericho, Sim::jericho2}};
  Sim::FeatureSection& f = agent.add<Sim::FeatureSection>();
};

TEST_F(Features, AFapTakesItsOwnRequestsAlongAndGetsThemBack) {
  useEveryFeature();
  EXPECT_EQ(requests(), everyFeature);
  EXPECT_EQ(mappings(), everyMapping);

  // No feature is switched off here. Ethernet2 loses its filter altogether because its only TCAM,
  // 2, belongs to FAP 1. When the FAP returns, the reactors must rebuild its share from what they
  // remember.
  agent.vornStatus->fapDel(1);
  EXPECT_THAT(requests(), ElementsAre("5 Vlan1=1: 0 1", "5 Vlan4094=2: 0 1", "6 Port-Channel1=1: 0 1",
                                      "43 Vlan4094=1: 0 1"));
  EXPECT_THAT(mappings(), ElementsAre("1@0", "4094@0"));
  EXPECT_EQ(f.arp->mapperKey().size(), 2);

  agent.addFap(1, Sim::jericho2);
  EXPECT_EQ(requests(), everyFeature);
  EXPECT_EQ(mappings(), everyMapping);
}

// The port map and the chip status may tell of a FAP in either order. It is served while both hold it: its
// requests come with the later of the two, and go with the earlier.
TEST_F(Features, AFapIsServedWhileBothThePortMapAndTheChipStatusHoldIt) {
  const Lines withoutFap1{"5 Vlan1=1: 0 1", "5 Vlan4094=2: 0 1", "6 Port-Channel1=1: 0 1",
                          "43 Vlan4094=1: 0 1"};
  const Lines mappingsWithoutFap1{"1@0", "4094@0"};
  useEveryFeature();
  // From here on the test reports FAPs to the port map itself, so that the two sources can
  // disagree for a while.
  f.portMapFollowsStatus = false;
  for (const bool portMapFirst : {true, false}) {
    SCOPED_TRACE(portMapFirst ? "the port map first" : "the chip status first");
    const std::function<void()> leave[] = {[&] { f.reportFap(1, false); },
                                           [&] { agent.vornStatus->fapDel(1); }};
    const std::function<void()> join[] = {[&] { f.reportFap(1, true); },
                                          [&] { agent.addFap(1, Sim::jericho2); }};
    for (const auto& steps : {leave, join}) {
      // The check sits between the two steps and is the same both ways. On leaving, the first step
      // must already withdraw everything of FAP 1, and on joining, the first step alone must not
      // bring anything back.
      steps[portMapFirst ? 0 : 1]();
      EXPECT_EQ(requests(), withoutFap1);
      EXPECT_EQ(mappings(), mappingsWithoutFap1);
      steps[portMapFirst ? 1 : 0]();
    }
    EXPECT_EQ(requests(), everyFeature);
    EXPECT_EQ(mappings(), everyMapping);
  }

  // A chip put in the place of another, which the port map need not report, has requests on its own TCAMs.
  agent.addFap(1, Hardware::ChipType::bcm88800A0);
  // The new chip has a single core, so TCAM 3 vanishes from each list. The mappings are kept by
  // FAP and not by core, and stay the same.
  EXPECT_THAT(requests(), ElementsAre("5 Vlan1=1: 0 1 2", "5 Vlan4094=2: 0 1 2", "6 Ethernet2=1: 2",
                                      "6 Port-Channel1=1: 0 1 2", "43 Vlan4094=1: 0 1 2"));
  EXPECT_EQ(mappings(), everyMapping);
}

TEST_F(Features, OnlyTheFapsThatWereReportedCountWhateverTheChipStatusHolds) {
  const Zel::Any reactors[] = {f.arp, f.etree, f.bumFilter};
  // Empties the masks behind the reactors' backs, while the chip status still holds both FAPs.
  for (const Zel::Any& reactor : reactors) reactor.set("activeFapmask", {"{}"});
  useEveryFeature();
  EXPECT_THAT(requests(), IsEmpty());
  // The argument of the call counts here and not the mask, which stays empty: FAP 1 has TCAMs 2
  // and 3, and FAP 0 gets nothing.
  for (const Zel::Any& reactor : reactors) reactor.call("handleFapmaskAdd", {"{1}"});
  EXPECT_THAT(requests(), ElementsAre("5 Vlan1=1: 2 3", "5 Vlan4094=2: 2 3", "6 Ethernet2=1: 2",
                                      "6 Port-Channel1=1: 2 3", "43 Vlan4094=1: 2 3"));
  f.suppression->hwDisableArpSnoopingOnVlan(1);
  EXPECT_THAT(mappings(), ElementsAre("4094@1")) << "a VLAN is withdrawn from inactive FAPs too";

  // A start by name drops what was requested and builds it anew for the mask {0}. The filter of
  // Ethernet2 is gone after that, as its TCAM lies on FAP 1.
  for (const Zel::Any& reactor : reactors) {
    reactor.set("activeFapmask", {"{0}"});
    reactor.call("handleInitialized");
  }
  // The TCAM list adds to what is there and is not held against the active mask, so 3 joins 0 and
  // 1.
  reactors[2].call("processEncapBumFilter", {"Port-Channel1", "[3]"});
  EXPECT_THAT(requests(), ElementsAre("5 Vlan4094=2: 0 1", "6 Port-Channel1=1: 0 1 3", "43 Vlan4094=1: 0 1"));
  EXPECT_THAT(mappings(), ElementsAre("4094@0"));
}

// `initialized` is the host's to write. Cleared, it has the next withdrawal clear every CPU mapping that it
// covers, the machine's own among them; a start by name withdraws everything and requests the masks anew.
TEST_F(Features, AnArpMachineWhoseInitializedAHostClearsWithdrawsAndStartsAgain) {
  const Zel::Any arp(f.arp);
  const Lines withoutVlan1{"5 Vlan4094=2: 0 1 2 3", "6 Ethernet2=1: 2", "6 Port-Channel1=1: 0 1 2 3",
                           "43 Vlan4094=1: 0 1 2 3"};
  const struct {
    std::function<void()> change;
    Lines requests, mappings;
    size_t keys;
  } cases[] = {
      {[&] { f.suppression->hwDisableArpSnoopingOnVlan(1); }, withoutVlan1, {"4094@0", "4094@1"}, 2},
      {[&] { arp.call("delArpFeatureValueMaskOnVlan", {0, "{1}"}); },
       {"5 Vlan1=1: 0 1", "5 Vlan4094=2: 0 1", "6 Ethernet2=1: 2", "6 Port-Channel1=1: 0 1 2 3",
        "43 Vlan4094=1: 0 1 2 3"},
       {"1@0", "4094@0"},
       2},
      {[&] { arp.call("handleInitialized"); }, everyFeature, everyMapping, 4},
  };
  for (const auto& [change, expectedRequests, expectedMappings, keys] : cases) {
    useEveryFeature();
    arp.set("initialized", {false});
    change();
    EXPECT_EQ(requests(), expectedRequests);
    EXPECT_EQ(mappings(), expectedMappings);
    EXPECT_EQ(f.arp->mapperKey().size(), keys);
    // Brings the machine back to a started state without features, so that the next case begins
    // like the first. Without the start by name, initialized would stay false.
    f.suppression->hwDisableArpSnoopingOnVlan(1);
    f.inspection->hwDisableArpInspectionOnVlan(4094);
    arp.call("handleInitialized");
    EXPECT_TRUE(f.arp->initialized());
    EXPECT_THAT(mappings(), IsEmpty());
  }
}

TEST_F(Features, ARestartClearsEverybodysRequestsOfItsOwnKindsAndNoOthers) {
  useEveryFeature();
  agent.stop();
  EXPECT_EQ(requests(), everyFeature);
  EXPECT_EQ(mappings(), everyMapping);

  // These are written while the agent is stopped, so the reactors find them when they start. Types
  // 5, 6 and 43 belong to the reactors and 4, 7 and 44 are their neighbours by number. TCAM 2048
  // exists on no chip here, yet the requests on it must be cleared too.
  for (const int type : {5, 6, 43}) foreignRequest("Vlan7", 2048, type);
  for (const int type : {4, 7, 44}) foreignRequest("Vlan1", 0, type);
  // A matching type is not enough: the ARP and E-tree reactors clear requests on VLAN interfaces
  // only, so these two survive.
  foreignRequest("Ethernet1", 0, 5);
  foreignRequest("Vxlan1", 0, 43);
  auto egress = cpuKey(5, 0), onPort = cpuKey(6, 0);
  egress.dirIs(VlanTagToVsiMapperDirectionType::egress);
  onPort.intfIdIs(IntfId("Ethernet1"));
  // Each key but that of VLAN 7 differs in one respect from the ARP machine's own: direction,
  // interface, inner tag or application. Only VLAN 7 is cleared, although its FAP 2048 is not
  // present.
  for (const auto& key :
       {egress, onPort, cpuKey(7, 2048), cpuKey(8, 0, /*innerTag=*/1), cpuKey(9, 0, 0, App::evpn)}) {
    f.mapper->configIs(key, {});
  }
  agent.start();
  // The filters and the leaf VLAN come back from configuration that outlived the restart. The ARP
  // features do not: they have to be enabled through the hooks again.
  EXPECT_THAT(requests(), ElementsAre("4 Vlan1=9: 0", "5 Ethernet1=9: 0", "6 Ethernet2=1: 2",
                                      "6 Port-Channel1=1: 0 1 2 3", "7 Vlan1=9: 0", "43 Vlan4094=1: 0 1 2 3",
                                      "43 Vxlan1=9: 0", "44 Vlan1=9: 0"));
  EXPECT_THAT(mappings(), ElementsAre("5@0", "6@0", "8@0", "9@0"));
  EXPECT_TRUE(f.inspectionStatus->arpInspectVlan().empty());
  EXPECT_TRUE(f.inspectionStatus->arpInspectionSupported());

  useEveryFeature();
  EXPECT_THAT(requests(), testing::IsSupersetOf(everyFeature));
  EXPECT_THAT(mappings(), testing::IsSupersetOf(everyMapping));
}

TEST_F(Features, AMachineThatCannotStartLeavesNothingBehind) {
  f.vlanIs(10, EtreeRole::leaf);
  agent.stop();
  const S32 nodes = Pilko::liveNodes;
  // FAP 200 does not fit into a FAP mask, whose highest id is 127, so the ARP machine fails while
  // it reads the existing mappings at its start.
  f.mapper->configIs(cpuKey(10, 200), {});
  EXPECT_THROW(vornTunnelArpFeatureInLifLabelSmFactory(f.requests, f.responses, agent.vornStatus,
                                                       f.vlanPhyIntfs, f.mapper),
               Zel::RangeError);
  EXPECT_THROW(vornTunnelVlanEtreeRoleSmFactory(f.requests, f.responses, f.bridging, nullptr, f.vlanPhyIntfs),
               Zel::NullArgumentError);
  // The hooks would reach all their inputs.
  EXPECT_THROW(vornTunnelArpSuppressionHelperFactory(f.suppressionStatus, nullptr, f.fwdPlane),
               Zel::NullArgumentError);
  EXPECT_THROW(vornTunnelArpInspectionHelperFactory(nullptr, nullptr), Zel::NullArgumentError);
  // The node count was taken before the failed starts, so a half-built machine that lived on would
  // show here, as would a watch left on the VLAN interfaces.
  EXPECT_EQ(Pilko::liveNodes, nodes);
  EXPECT_FALSE(f.vlanPhyIntfs->config().watched());
}

TEST_F(Features, ResponsesAreOnlyTracedAndOnlyByTheirOwnReactor) {
  useEveryFeature();
  // All three trace facilities are on at once. A reactor that answered to another's type would add
  // lines and break the exact match.
  Zel::traceSettingIs("ArpFeatureHelper,VlanEtreeRole,EvpnMplsBumFilter");
  const std::map<int, std::string> reactors{
      {5, "VornTunnelArpFeatureInLifLabelSm"}, {6, "EvpnMplsBumFilterSm"}, {43, "VornTunnelVlanEtreeRoleSm"}};
  for (const auto& [type, reactor] : reactors) {
    Zel::Capture capture;
    const InLifFeatureKey key(IntfId("Vlan4094"), 3, type);
    f.responses->responseIs({key, 0, 2});
    f.responses->responseDel(key);
    const std::string handler = reactor + "::handleInLifFeatStatus";
    const std::string entry = handler + "( lifIntfKey=Vlan4094, tcamId=3 )";
    EXPECT_THAT(capture.traces(), ElementsAre(entry, handler + " response 2", entry, handler + " delete "));
  }
  EXPECT_EQ(requests(), everyFeature);
}

TEST_F(Features, TheTwoArpFeaturesShareOneRequest) {
  f.vlanIs(10);
  f.suppression->hwEnableArpSnoopingOnVlan(10);
  EXPECT_THAT(requests(), ElementsAre("5 Vlan10=1: 0 1 2 3"));
  EXPECT_TRUE(f.suppressionStatus->vlanId(10));
  // The CPU mapping sends a VLAN to the VSI of the same number, here 10 to 10.
  VlanTagToVsiMapperResult toVsi10;
  toVsi10.vsiOrTagIs(10);
  EXPECT_EQ(f.mapper->config(cpuKey(10, 1)), toVsi10);

  f.inspection->hwEnableArpInspectionOnSwitch();
  f.inspection->hwEnableArpInspectionOnVlan(10);
  EXPECT_TRUE(f.inspectionStatus->hwArpInspectionEnabled());
  // The switch-wide setting only moves a status flag. The VLAN's inspection stays on when it is
  // cleared, so the request has 1 | 2 = 3.
  f.inspection->hwDisableArpInspectionOnSwitch();
  EXPECT_FALSE(f.inspectionStatus->hwArpInspectionEnabled());
  EXPECT_THAT(requests(), ElementsAre("5 Vlan10=3: 0 1 2 3"));

  // Taking snooping away clears only its own bit, 3 to 2. The request itself goes when the last
  // bit does.
  f.suppression->hwDisableArpSnoopingOnVlan(10);
  EXPECT_THAT(requests(), ElementsAre("5 Vlan10=2: 0 1 2 3"));
  EXPECT_TRUE(f.suppressionStatus->vlanId().empty());
  EXPECT_TRUE(f.inspectionStatus->arpInspectVlan(10));

  f.inspection->hwDisableArpInspectionOnVlan(10);
  // Valid VLAN ids run from 1 to 4094, and the two values next to them are refused before anything
  // is written.
  for (const U16 vlan : {0, 4095}) {
    EXPECT_THROW(f.inspection->hwEnableArpInspectionOnVlan(vlan), Zel::RangeError);
  }
  EXPECT_THAT(requests(), IsEmpty());
  EXPECT_THAT(mappings(), IsEmpty());
  EXPECT_TRUE(f.arp->arpFeatureMask().empty());
  EXPECT_TRUE(f.inspectionStatus->arpInspectVlan().empty());
}

TEST_F(Features, AHookWritesRequestsThenMappingsThenTheDriverAndItsStatusLast) {
  // Puts each change among the trace lines.
  struct Witness : Zel::Reactor {
    explicit Witness(const Sim::FeatureSection& f) {
      // Emits a trace line for each change, so that table writes and driver calls end up in one
      // sequence and their order can be compared.
      const auto note = [](const char* text) { return [text](const auto&) { Zel::emit({.text = text}); }; };
      watch(f.requests->request(), note("request"));
      watch(f.mapper->config(), note("mapping"));
      watch(f.suppressionStatus->vlanId(), note("status"));
      watch(f.inspectionStatus->arpInspectVlan(), note("status"));
    }
  };
  const auto witness = Zel::create<Witness>(f);
  const auto stepsOf = [](const auto& hook) {
    const Zel::Capture capture;
    hook();
    return capture.traces();
  };
  Zel::traceSettingIs("VornDma");
  // With FAP 1 gone, each hook makes two requests, for TCAMs 0 and 1, and one mapping. That keeps
  // the expected sequences short.
  agent.vornStatus->fapDel(1);
  f.fwdPlane->dmaArpSnoopingIs(true);
  f.vlanIs(10);
  EXPECT_THAT(stepsOf([&] { f.suppression->hwEnableArpSnoopingOnVlan(10); }),
              ElementsAre("request", "request", "mapping", "vornDmaArpSnoopingVlan( 10, 1 )", "status"));
  EXPECT_THAT(stepsOf([&] { f.suppression->hwDisableArpSnoopingOnVlan(10); }),
              ElementsAre("request", "request", "mapping", "vornDmaArpSnoopingVlan( 10, 0 )", "status"));
  // Inspection has no driver call, so the status follows the mapping directly. hwInit withdraws
  // what was enabled, in the same order.
  const Lines inspection{"request", "request", "mapping", "status"};
  EXPECT_EQ(stepsOf([&] { f.inspection->hwEnableArpInspectionOnVlan(10); }), inspection);
  EXPECT_EQ(stepsOf([&] { f.inspection->hwInit(); }), inspection);
  EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(Features, ArpFollowsAVlansInterfacesAndLeavesItsNeighboursAlone) {
  for (const int vlan : {10, 11, 12}) {
    // The hook comes before the VLAN has interfaces, so the request is made only when vlanIs
    // supplies them.
    f.suppression->hwEnableArpSnoopingOnVlan(vlan);
    f.vlanIs(vlan);
  }
  foreignRequest("Vlan11", 40, 5);
  f.mapper->configIs(cpuKey(11, 20), {});
  // Without interfaces VLAN 11 loses its requests on every TCAM, the one on 40 included. Of the
  // mappings only the machine's own go, and 11@20 stays.
  f.vlanPhyIntfs->configIs(11, nullptr);
  EXPECT_THAT(requests(), ElementsAre("5 Vlan10=1: 0 1 2 3", "5 Vlan12=1: 0 1 2 3"));
  EXPECT_THAT(mappings(), ElementsAre("10@0", "10@1", "11@20", "12@0", "12@1"));

  f.vlanIs(11);
  // For a named VLAN the FAP mask limits only the mappings: 12@0 stays, but the requests of VLAN
  // 12 go from all TCAMs.
  f.arp->delArpFeatureValueMaskOnVlan(12, {1});
  EXPECT_THAT(requests(), ElementsAre("5 Vlan10=1: 0 1 2 3", "5 Vlan11=1: 0 1 2 3"));
  EXPECT_THAT(mappings(), ElementsAre("10@0", "10@1", "11@0", "11@1", "11@20", "12@0"));
}

TEST_F(Features, AZombieArpMachineStillFollowsItsOwnMasks) {
  f.vlanIs(10);
  const Zel::Any arp = f.arp;
  f.arp->zelDoZombieReactors(true);
  // The mask is set by name and takes effect in the zombie state, while the loss of the VLAN's
  // interfaces on the next line does not.
  arp.set("arpFeatureMask", {10, 3});
  f.vlanPhyIntfs->configDel(10);
  EXPECT_THAT(requests(), ElementsAre("5 Vlan10=3: 0 1 2 3"));
  arp.call("requestArpFeatureOnVlan", {10, 3, false});
  EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(Features, DmaSnoopingIsToldOnlyWhileItsFlagIsSetAndOnceForTheSwitch) {
  Zel::traceSettingIs("VornDma");
  Zel::Capture capture;
  for (const int vlan : {10, 20}) f.vlanIs(vlan);
  // The driver flag is still off at this point, so VLAN 10 gets its request but no driver call,
  // and setting the flag afterwards does not make up for it.
  f.suppression->hwEnableArpSnoopingOnVlan(10);
  f.fwdPlane->dmaArpSnoopingIs(true);
  f.suppression->hwEnableArpSnoopingOnVlan(20);
  f.suppression->hwDisableArpSnoopingOnVlan(30);
  f.inspection->hwEnableArpInspectionOnVlan(20);
  // Switches snooping off for each VLAN but tells the driver once, with VLAN 0. VLAN 20 keeps the
  // value 2 of its inspection.
  f.suppression->hwDisableArpSnoopingOnSwitch();
  EXPECT_THAT(capture.traces(),
              ElementsAre("vornDmaArpSnoopingVlan( 20, 1 )", "vornDmaArpSnoopingVlan( 30, 0 )",
                          "vornDmaArpSnoopingVlan( 0, 0 )"));
  EXPECT_THAT(requests(), ElementsAre("5 Vlan20=2: 0 1 2 3"));
  EXPECT_TRUE(f.suppressionStatus->vlanId().empty());
}

TEST_F(Features, OnlyALeafVlanIsRequestedAndANewOneWaitsForAnEvent) {
  const Lines leaf{"43 Vlan10=1: 0 1 2 3"};
  const auto first = vlanConfig(10, EtreeRole::leaf);
  f.bridging->vlanConfigIs(first);
  EXPECT_THAT(requests(), IsEmpty());
  // Even a null interface entry is an event that makes the machine look at the VLAN's role.
  f.vlanPhyIntfs->configIs(10, nullptr);
  EXPECT_EQ(requests(), leaf);
  first->etreeRoleIs(EtreeRole::root);
  EXPECT_THAT(requests(), IsEmpty());
  first->etreeRoleIs(EtreeRole::leaf);
  EXPECT_EQ(requests(), leaf);

  // The new object replaces the first under the same VLAN id, and its root role takes the request
  // away.
  const auto second = vlanConfig(10, EtreeRole::root);
  f.bridging->vlanConfigIs(second);
  EXPECT_THAT(requests(), IsEmpty());
  second->etreeRoleIs(EtreeRole::leaf);
  // A start clears the stray request on VLAN 20, which has no configuration, and applies the roles
  // as they stand at that time.
  foreignRequest("Vlan20", 0, 43);
  f.etree->handleInitialized();
  EXPECT_EQ(requests(), leaf);
  f.bridging->vlanConfigDel(10);
  EXPECT_THAT(requests(), IsEmpty());
  EXPECT_TRUE(f.etree->vlanConfig().empty());
}

TEST_F(Features, EveryVlansRoleIsAppliedOnceMoreAsTheMachineGoes) {
  // No event follows the new configuration, so nothing is requested until the machine is torn down
  // and applies the role a last time.
  f.bridging->vlanConfigIs(vlanConfig(10, EtreeRole::leaf));
  agent.stop();
  EXPECT_THAT(requests(), ElementsAre("43 Vlan10=1: 0 1 2 3"));
}

TEST_F(Features, AZombieEtreeMachineAppliesNewVlansButNothingElse) {
  f.vlanIs(10, EtreeRole::leaf);
  f.vlanIs(20, EtreeRole::leaf);
  f.etree->zelDoZombieReactors(true);
  // While the machine is a zombie, the new role of VLAN 10 and the removal of VLAN 20 pass without
  // effect, but the new VLAN 30 is applied at once.
  f.vlanIs(10, EtreeRole::root);
  f.bridging->vlanConfigDel(20);
  f.vlanPhyIntfs->configDel(20);
  f.bridging->vlanConfigIs(vlanConfig(30, EtreeRole::leaf));
  EXPECT_THAT(requests(),
              ElementsAre("43 Vlan10=1: 0 1 2 3", "43 Vlan20=1: 0 1 2 3", "43 Vlan30=1: 0 1 2 3"));
  // On leaving the zombie state the machine catches up with the role of VLAN 10. The requests of
  // VLAN 20 remain, although its configuration went in the meantime.
  f.etree->zelDoZombieReactors(false);
  EXPECT_THAT(requests(), ElementsAre("43 Vlan20=1: 0 1 2 3", "43 Vlan30=1: 0 1 2 3"));
}

TEST_F(Features, TheBumFilterGoesOnTheTcamsOfItsInterfaceAndOffAllOthers) {
  // A sub-interface uses the TCAM of its parent port, so Ethernet2.5 goes to 2. Ethernet3 has no
  // port entry, so its sub-interface gets no request at all.
  const std::pair<const char*, Lines> cases[] = {{"Ethernet1", {"6 Ethernet1=1: 1"}},
                                                 {"Ethernet2.5", {"6 Ethernet2.5=1: 2"}},
                                                 {"Ethernet3.5", {}},
                                                 {"Port-Channel1", {"6 Port-Channel1=1: 0 1 2 3"}},
                                                 {"Port-Channel1.5", {"6 Port-Channel1.5=1: 0 1 2 3"}}};
  for (const auto& [intf, expected] : cases) {
    // Puts a stray filter on TCAM 3. It must go where the interface does not belong, and take the
    // value 1 where it does, as on the port channels.
    foreignRequest(intf, 3, 6);
    f.evpn->encapBumFilterIs(IntfId(intf));
    EXPECT_EQ(requests(), expected);
    f.evpn->encapBumFilterDel(IntfId(intf));
    EXPECT_THAT(requests(), IsEmpty()) << intf;
  }
}

TEST_F(Features, AFapThatArrivesLeavesTheBumFiltersOfTheOthersAlone) {
  for (const char* intf : {"Ethernet1", "Port-Channel1"}) f.evpn->encapBumFilterIs(IntfId(intf));
  agent.vornStatus->fapDel(1);
  // The stray entry on TCAM 0 works as a probe: if the arrival of FAP 1 made the reactor redo
  // Ethernet1 on FAP 0, the 9 would vanish.
  foreignRequest("Ethernet1", 0, 6);
  agent.addFap(1, Sim::jericho2);
  EXPECT_THAT(requests(), ElementsAre("6 Ethernet1=9: 0", "6 Ethernet1=1: 1", "6 Port-Channel1=1: 0 1 2 3"));
}

// By name a host may name any FAP or TCAM. Only those present get a request, so a withdrawal takes them all.
TEST_F(Features, ARequestByNameGoesOnlyOnTheFapsAndTcamsPresent) {
  Zel::traceSettingIs("ArpFeatureHelper,EvpnMplsBumFilter");
  Zel::Capture capture;
  f.vlanIs(10);
  // A mask may name 128 FAPs, of which 0 and 1 are present. The rest, 2 to 127, are left out and
  // named in a single trace line.
  Zel::Any(f.arp).call("addArpFeatureValueMaskOnVlan", {10, Quillix::Fapmask::allFaps(), 1});
  EXPECT_THAT(requests(), ElementsAre("5 Vlan10=1: 0 1 2 3"));
  EXPECT_THAT(mappings(), ElementsAre("10@0", "10@1"));
  EXPECT_EQ(f.arp->mapperKey().size(), 2u);

  const IntfId portChannel("Port-Channel1");
  f.evpn->encapBumFilterIs(portChannel);
  // TCAM 1 exists and already has its request. Each of the other three is skipped with a line of
  // its own.
  Zel::Any(f.bumFilter).call("processEncapBumFilter", {"Port-Channel1", "[1, 9, 300, 2048]"});
  EXPECT_THAT(requests(), ElementsAre("5 Vlan10=1: 0 1 2 3", "6 Port-Channel1=1: 0 1 2 3"));
  Lines leftOut;
  for (const std::string& line : capture.traces()) {
    if (line.find("leaves out") != line.npos) leftOut.push_back(line);
  }
  const std::string bumFilter =
      "EvpnMplsBumFilterSm::processEncapBumFilter leaves out Port-Channel1 on the absent ";
  EXPECT_THAT(leftOut,
              ElementsAre("VornTunnelArpFeatureInLifLabelSm::addArpFeatureValueMaskOnVlan vlanId=10 "
                          "leaves out the absent fapmask {2-127}",
                          bumFilter + "tcamId 9", bumFilter + "tcamId 300", bumFilter + "tcamId 2048"));

  f.evpn->encapBumFilterDel(portChannel);
  f.arp->delArpFeatureValueMaskOnVlan(10, Quillix::Fapmask::allFaps());
  EXPECT_THAT(requests(), IsEmpty());
  EXPECT_THAT(mappings(), IsEmpty());
}

// A port's filter, and that of its sub-interfaces, follows the port to another FAP or core, goes with its
// interface and comes back with it. Other kinds of requests on the port stay as they are.
TEST_F(Features, ABumFilterFollowsItsPortAndGoesWithItsInterface) {
  for (const char* intf : {"Ethernet1", "Ethernet1.5", "Ethernet3", "Port-Channel1"}) {
    f.evpn->encapBumFilterIs(IntfId(intf));
  }
  foreignRequest("Ethernet1", 1, 5);
  const std::string arp = "5 Ethernet1=9: 1", portChannel = "6 Port-Channel1=1: 0 1 2 3";
  const struct {
    const char* step;
    std::function<void()> change;
    Lines expected;
  } steps[] = {
      {"to FAP 1",
       [&] { agent.vornStatus->portIs(IntfId("Ethernet1"), 1, {1, 3, 1}); },
       {arp, "6 Ethernet1=1: 3", "6 Ethernet1.5=1: 3", portChannel}},
      {"to another port and system port of that core",
       [&] { agent.vornStatus->portIs(IntfId("Ethernet1"), 7, {1, 4, 1}); },
       {arp, "6 Ethernet1=1: 3", "6 Ethernet1.5=1: 3", portChannel}},
      {"to core 0",
       [&] { agent.vornStatus->portIs(IntfId("Ethernet1"), 7, {1, 4, 0}); },
       {arp, "6 Ethernet1=1: 2", "6 Ethernet1.5=1: 2", portChannel}},
      {"without its interface", [&] { agent.vornStatus->portDel(IntfId("Ethernet1")); }, {arp, portChannel}},
      {"a port named before it had an interface",
       [&] { agent.vornStatus->portIs(IntfId("Ethernet3"), 3, {0, 2, 0}); },
       {arp, "6 Ethernet3=1: 0", portChannel}},
      {"back",
       [&] { agent.vornStatus->portIs(IntfId("Ethernet1"), 1, {0, 5, 1}); },
       {arp, "6 Ethernet1=1: 1", "6 Ethernet1.5=1: 1", "6 Ethernet3=1: 0", portChannel}},
  };
  // The steps build on each other, so their order matters: each starts from the ports that the
  // last one left.
  for (const auto& [step, change, expected] : steps) {
    change();
    EXPECT_EQ(requests(), expected) << step;
  }
  for (const char* intf : {"Ethernet1", "Ethernet1.5", "Ethernet3"}) f.evpn->encapBumFilterDel(IntfId(intf));
  EXPECT_THAT(requests(), ElementsAre(arp, portChannel));
}

// A port that moves to a FAP that is out has no filter anywhere until that FAP is back, whichever of the
// port map and the chip status tells of it first.
TEST_F(Features, APortThatMovesToAFapThatIsOutHasItsFilterWhenTheFapIsBack) {
  f.evpn->encapBumFilterIs(IntfId("Ethernet1"));
  f.portMapFollowsStatus = false;
  for (const bool portMapFirst : {true, false}) {
    SCOPED_TRACE(portMapFirst ? "the port map first" : "the chip status first");
    // Moves the port back to FAP 0 at the start of each pass, since the pass before left it on FAP
    // 1.
    agent.vornStatus->portIs(IntfId("Ethernet1"), 1, {0, 5, 1});
    f.reportFap(1, false);
    agent.vornStatus->fapDel(1);
    agent.vornStatus->portIs(IntfId("Ethernet1"), 1, {1, 3, 1});
    EXPECT_THAT(requests(), IsEmpty());

    const std::function<void()> join[] = {[&] { f.reportFap(1, true); },
                                          [&] { agent.addFap(1, Sim::jericho2); }};
    join[portMapFirst ? 0 : 1]();
    // One source alone does not bring the FAP back, so there is still no filter. With both, the
    // port at FAP 1 and core 1 gets TCAM 2 * 1 + 1 = 3.
    EXPECT_THAT(requests(), IsEmpty());
    join[portMapFirst ? 1 : 0]();
    EXPECT_THAT(requests(), ElementsAre("6 Ethernet1=1: 3"));
  }
}

}  // namespace

// Every road of the reactors, by name, with each value at its bounds and one past them. What cannot be formed
// is refused by the runtime, and the rest leaves only requests on the TCAMs that exist.
TEST_F(Features, EachRoadTakesItsBoundsByNameAndRefusesWhatLiesBeyond) {
  useEveryFeature();
  const Zel::Any arp(f.arp), etree(f.etree), bumFilter(f.bumFilter), suppression(f.suppression),
      inspection(f.inspection);
  U32 refused = 0;
  // Counts only RangeError as a refusal. Another exception would leave the lambda and fail the
  // test.
  const auto tryCall = [&](const Zel::Any& node, std::string_view name, const Zel::Any::List& arguments) {
    try {
      node.call(name, arguments);
    } catch (const Zel::RangeError&) {
      ++refused;
    }
  };
  for (const int vlan : {0, 1, 4094, 4095}) {
    for (const char* hook : {"hwEnableArpSnoopingOnVlan", "hwDisableArpSnoopingOnVlan"}) {
      tryCall(suppression, hook, {vlan});
    }
    for (const char* hook : {"hwEnableArpInspectionOnVlan", "hwDisableArpInspectionOnVlan"}) {
      tryCall(inspection, hook, {vlan});
    }
    for (const U32 bits : {0u, 1u, 2u, 3u, 4u, ~0u}) {
      for (const bool enable : {true, false}) tryCall(arp, "requestArpFeatureOnVlan", {vlan, bits, enable});
    }
    tryCall(etree, "handleEtreeRole", {vlan});
    tryCall(etree, "delEtreeRoleOnVlan", {vlan, Quillix::Fapmask::allFaps()});
    for (const Quillix::Fapmask& faps :
         {Quillix::Fapmask(), Quillix::Fapmask{1}, Quillix::Fapmask{127}, Quillix::Fapmask::allFaps()}) {
      tryCall(etree, "addEtreeRoleOnVlan", {vlan, faps});
      tryCall(arp, "addArpFeatureValueMaskOnVlan", {vlan, faps, ~0u});
      tryCall(arp, "delArpFeatureValueMaskOnVlan", {vlan, faps});
    }
  }
  // Of VLAN 4095 every call, and of VLAN 0 those that do not read it as no VLAN.
  EXPECT_EQ(refused, 30u + 25u);
  for (const int role : {0, 1, 2, 3}) {
    try {
      Zel::Any(f.bridging->vlanConfig(4094)).set("etreeRole", {role});
    } catch (const Zel::RangeError&) {
      ++refused;
    }
  }
  // Two of the four role numbers are refused. Refusals in the calls below are still caught, but no
  // longer compared.
  EXPECT_EQ(refused, 55u + 2u);
  for (const char* intf : {"Ethernet1", "Ethernet3", "Ethernet1.4094", "Port-Channel1.1", "Vlan1", ""}) {
    tryCall(bumFilter, "handleEncapBumFilter", {intf});
  }
  for (const Zel::Any& reactor : {arp, etree, bumFilter}) {
    tryCall(reactor, "handleFapmaskAdd", {Quillix::Fapmask::allFaps()});
    tryCall(reactor, "handleFapmaskDelete", {Quillix::Fapmask{1}});
    tryCall(reactor, "handleInitialized", {});
  }
  // Two FAPs with two cores each give the TCAM ids 0 to 3.
  for (const auto& [key, request] : f.requests->request()) EXPECT_LT(key.tcamId(), 4) << key;
}
