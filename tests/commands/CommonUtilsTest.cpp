/*
 * Checks helpers that turn switch state into table entries, core numbers, FAP lists and table
 * sizes. Each Switch is built from a list of FAP types, 8 for Jericho and 10 for Jericho2, and the
 * helpers read its status or properties. Several tests repeat a call after changing one thing, so
 * the order of their steps matters. Some also take a FAP out and expect the answer to stay the
 * same.
 */
#include <fstream>

#include "base/zel/FastTrace.h"
#include "commands/CommonUtils.h"
#include "sim/TemporaryDirectory.h"
#include "tests/commands/Switch.h"

namespace Hardware::VornTunnel {
namespace {

using namespace CommandTest;
using testing::ElementsAre;

TEST(CommonUtils, TheEvpnInLifOfEachSystemAndRole) {
  // The mixed switch gets the entry layout of the pure Jericho one. VSI 0x1234 shows up as its low
  // 12 bits, 0x234: from bit 48 of the first word there, but from bit 45 of the second on a pure
  // Jericho2 switch.
  const Switch jericho{8}, mixed{8, 10}, jericho2{10};
  const struct {
    const Switch& system;
    U32 vsi;
    U8 role;
    bool flag;
    AradLifEntry::DataWords words;
  } cases[] = {
      {jericho, 0, 1, true, {0x500000000, 0x18000402041, 0, 0x100000000000000}},
      {jericho, 0, 2, false, {0x700000000, 0x18000400001, 0, 0x100000000000000}},
      {mixed, 0x1234, 0, true, {0x234000100000000, 0x18000400007, 0, 0x100000000000000}},
      {jericho2, 0x1234, 0, true, {0x100000000, 0x468b8000400001, 0, 0x300000000000000}},
      {jericho2, 0x1234, 1, true, {0x500000000, 0x468b8000438001, 0, 0x300000000000000}},
  };
  for (const auto& [system, vsi, role, flag, words] : cases) {
    EXPECT_EQ(getEvpnInLifForVsi(vsi, Bridging::EtreeRole{role}, flag, 0x12345, system.status),
              AradLifEntry(LifType{4}, words));
  }
}

struct PvlanInLif : testing::Test {
  PvlanInLif() { fids->vidToFidMapInfoIs(10, Vorn::VidToFidMapInfo(0x1234)); }

  const Ptr<Vorn::VidToFidMap> fids = Vorn::vidToFidMapFactory();
};

TEST_F(PvlanInLif, HoldsTheFidOfAMappedVlan) {
  EXPECT_EQ(getPvlanInLifForVsi(10, fids), AradLifEntry(LifType{4}, {0x234, 0x18000000000}));
  // A VLAN without a mapping gives an empty entry and a trace line, not an exception. Only 0 and
  // 4095, the reserved VLAN numbers, throw.
  EXPECT_EQ(getPvlanInLifForVsi(11, fids), AradLifEntry());
  EXPECT_EQ(Blinklog::lines().back(), "getPvlanInLifForVsiFid mapping not found for Vlan: 11 )");
  EXPECT_THROW(getPvlanInLifForVsi(0, fids), Zel::RangeError);
  EXPECT_THROW(getPvlanInLifForVsi(4095, fids), Zel::RangeError);
}

TEST_F(PvlanInLif, FollowsItsToggle) {
  // A process reads a toggle only once.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The file must be complete and the variable set before the first call that asks for the toggle.
  // Returning the word lets the directory's destructor run, which _exit would skip.
  const auto wordWithToggleOff = [this] {
    const Sim::TemporaryDirectory directory;
    std::ofstream(directory.path() + "/Vorn.json") << R"({"J2PvlanVxlan": false})";
    setenv("VORN_TOGGLE_DIR", directory.path().c_str(), /*overwrite=*/1);
    return getPvlanInLifForVsi(10, fids).dataWord(1);
  };
  // Exit code 0 means that the word matched. With the toggle on, the same VLAN gives
  // 0x18000000000.
  EXPECT_EXIT(_exit(wordWithToggleOff() != 0x18000028000), testing::ExitedWithCode(0), "");
}

TEST(CommonUtils, APortLeadsToItsCore) {
  const Switch system{10, 10};
  const Vorn::PortMap place(1, 7, 1);
  const Qenet::IntfId intf("Ethernet1");
  EXPECT_EQ(portMapToCoreMap(place, system.status).value(), 0x60800u);
  EXPECT_EQ(Blinklog::lines().back(), "No portMap to intfId mapping found");
  system.status->portIs(intf, 40, place);
  EXPECT_EQ(portMapToCoreMap(place, system.status).value(), 0x10001u);
  // Without this mapping the port is unknown again, and the result falls back to the one from
  // before it was added.
  system.status->intfIdToSystemPhyPortIdDel(intf);
  EXPECT_EQ(portMapToCoreMap(place, system.status).value(), 0x60800u);

  // Both results fit first * 2 + second: 0 * 2 + 1 = 1 and 1 * 2 + 2 = 4.
  EXPECT_EQ(localCoreIdToCoreInfo({0, 1}, nullptr), Vorn::CoreInfo{1});
  EXPECT_EQ(localCoreIdToCoreInfo({1, 2}, nullptr), Vorn::CoreInfo{4});
  EXPECT_DEATH(localCoreIdToCoreInfo({}, nullptr), "VornTunnelCommonUtils");
}

TEST(CommonUtils, FapIdsEndAtTheFapCount) {
  const Switch system{10, 10, 10};
  // Three FAPs have the numbers 0 to 2, so 3 is dropped from the mask. When nothing remains the
  // result is null, not an empty list.
  EXPECT_EQ(stringValue(fapmaskToFapIds({0, 2, 3}, system.status)), "FapIds: allLive:1 fap: 0 2");
  EXPECT_EQ(fapmaskToFapIds({3, 127}, system.status), nullptr);
  EXPECT_EQ(fapmaskToFapIds({}, system.status), nullptr);

  // A chip status made while FAP 3 of a switch of four is out counts three.
  const Switch away{10, 10, 10};
  const Vorn::SwitchLayout present = away.status->layoutOfFapsPresent();
  // With a count of 4 in the layout, FAP 3 is kept and 4 dropped, although the status was made
  // with three.
  away.status->layoutIs({present.majors(), present.oldest(), 4});
  EXPECT_EQ(stringValue(fapmaskToFapIds({2, 3, 4}, away.status)), "FapIds: allLive:1 fap: 2 3");
}

TEST(CommonUtils, TheDisplaySkipsTheOtherFeatureOfASharedBit) {
  // A lambda, so that the five answers are worked out again after each change to the database
  // info.
  const auto skipped = [] {
    return std::vector{skipInlifEntryDisplay(14, 2), skipInlifEntryDisplay(14, 3),
                       skipInlifEntryDisplay(40, 2), skipInlifEntryDisplay(40, 3),
                       skipInlifEntryDisplay(5, 3)};
  };
  const auto info =
      VornTcam::TcamDbStatusInterface::tcamDbStatusInterface().getDbInfo(VornTcam::Database{160}, 2046);
  info->qualifierIs(454);
  EXPECT_THAT(skipped(), ElementsAre(true, false, false, true, false));
  // The 2 or 3 makes a difference only while the database is enabled and has the qualifier. If
  // either is lacking, 14 is skipped and 40 shown for both.
  info->enabledIs(false);
  EXPECT_THAT(skipped(), ElementsAre(true, true, false, false, false));
  info->enabledIs(true);
  info->qualifierDel(454);
  EXPECT_THAT(skipped(), ElementsAre(true, true, false, false, false));
}

// A mixed switch started while its only Jericho is out, as the start finds it: laid out for both.
Switch jerichoAwayAtAStart() {
  Switch away{8, 10};
  away.start();
  // FAP 0 is the type 8 one, first in the list. It goes only after start(), so the layout still
  // includes it.
  away.status->fapDel(0);
  return away;
}

TEST(CommonUtils, TheUnalignedPrefixLengthExistsOnlyWithTheFirstGeneration) {
  const Switch mixed{8, 10}, jericho2{10}, away = jerichoAwayAtAStart();
  const auto routes = Routing::Hardware::routeStatusFactory();
  EXPECT_EQ(nonNibbleAlignedRemPrefixLength(routes, mixed.status), 0);
  const auto lengths = routes->prefixLengthsIs();
  // 4 is a multiple of 4, and 6 is stored as 8, so neither counts as unaligned. 10 and 9 do, and 9
  // is the answer.
  lengths->storedAsIs(4, 4);
  lengths->storedAsIs(6, 8);
  EXPECT_EQ(nonNibbleAlignedRemPrefixLength(routes, mixed.status), 0);
  lengths->storedAsIs(10, 10);
  lengths->storedAsIs(9, 9);
  EXPECT_EQ(nonNibbleAlignedRemPrefixLength(routes, mixed.status), 9);
  EXPECT_EQ(nonNibbleAlignedRemPrefixLength(routes, away.status), 9) << "a Jericho out changes nothing";
  EXPECT_EQ(nonNibbleAlignedRemPrefixLength(routes, jericho2.status), 0);
}

TEST(CommonUtils, ThePpmcTableIsSizedForTheOldestFap) {
  const Switch mixed{8, 10}, jericho{8}, jericho2{10}, away = jerichoAwayAtAStart();
  const auto oldest = mixed.properties->typeProperties(Vorn::fapTypeJericho);
  oldest->ppmcTableSizeIs(512);
  const auto table = createPpmcTable(mixed.status, mixed.properties);
  EXPECT_EQ(table->name(), "ppmc");
  EXPECT_EQ(table->size(), 512u);
  // Each switch has properties of its own, so the size set on the mixed one does not reach this
  // one.
  away.properties->typeProperties(Vorn::fapTypeJericho)->ppmcTableSizeIs(512);
  EXPECT_EQ(createPpmcTable(away.status, away.properties)->size(), 512u) << "a Jericho out changes nothing";
  EXPECT_EQ(createPpmcTable(jericho2.status, jericho2.properties)->size(), 16384u);

  EXPECT_DEATH(createPpmcTable(jericho.status, jericho.properties), "ppmcEnabled");
  // The remaining steps spoil the mixed switch's properties for good, so they come after the
  // checks that need them.
  oldest->ppmcTableSizeIs(0);
  EXPECT_DEATH(createPpmcTable(mixed.status, mixed.properties), "ppmcTableSize");
  mixed.properties->typePropertiesDelAll();
  EXPECT_DEATH(createPpmcTable(mixed.status, mixed.properties), "No properties for ");
}

}  // namespace
}  // namespace Hardware::VornTunnel
