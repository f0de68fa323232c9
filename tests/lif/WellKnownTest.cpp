/*
 * Checks the in-LIF entries that a start places at fixed indexes, 12 in bank 0 and 30 in bank 1.
 * The tests compare the placed map with literal images, turn features before or after the start,
 * and look in the command ring, the shadow and the simulated chips for the result. Settling
 * matters to them: the start's batches can be counted in the ring before the agent settles, and
 * chip contents are read after it. The last two tests cover starts and removals that end the
 * process, and initialisers called by name.
 */
#include "base/zel/Reflection.h"
#include "tests/lif/Switch.h"

namespace Hardware::VornTunnel {
namespace {

// Reads the entry back from the map that the start fills, not from the shadow or a chip. Bank 1 is
// the default because it holds 30 of the 42; bank 0 is passed explicitly.
AradLifEntry wellKnown(const Switch& s, U32 index, AradLifBank bank = 1) {
  return s.lif.table.wellKnownLifIndexToEntry->lifEntryAndUniqueKey({index, bank}).entry();
}

// Word 2 is fixed at its top bit alone, so each comparison with an image also pins that word.
// Words left out are expected to be zero: image(14, 6) demands 0 in words 1 and 3.
constexpr AradLifEntry image(U32 type, U64 word0, U64 word1 = 0, U64 word3 = 0) {
  return AradLifEntry(LifType{type}, {word0, word1, 0x8000000000000000, word3});
}

TEST(WellKnownLifs, AColdStartWritesAll42) {
  Switch s({Sim::jericho, Sim::jericho2});
  // Started without settling, so that the batches are still in the ring when they are counted;
  // Switch::start would drain them first.
  s.agent.start();
  EXPECT_EQ(s.ring().cmdBatchCount(), 42u + 4);  // and the profile rows
  EXPECT_EQ(s.inUse(0), 12u);
  EXPECT_EQ(s.inUse(1), 30u);
  for (U32 index = 0; index < 30; ++index) {
    EXPECT_EQ(s.lif.table.shadow->lifEntry({index, 1}), wellKnown(s, index));
  }

  // Bank 0 is the table manager's alone.
  EXPECT_TRUE(s.onChip(0, VornLifIndex(1, 0)).empty());
  // Row 1 of bank 0 does reach the Jericho2, which is FAP 1, and the Jericho does get its row of
  // bank 1. onChip settles before it reads, so an empty row is not just a write still queued.
  EXPECT_FALSE(s.onChip(1, VornLifIndex(1, 0)).empty() || s.onChip(0, VornLifIndex(0, 1)).empty());
}

TEST(WellKnownLifs, EveryImageIsExactWithAllFeaturesOffAndOn) {
  const std::vector bank0{
      image(4, 0x1000c0000, 0x18000400000, 0x0100000800000000),
      image(4, 0x1000c0000, 0x18000400000, 0x0100000800000000),
      image(4, 0x100000000, 0x18000401f00, 0x800000000),  // the class profiles begin at 62, and wrap
      image(4, 0x100000000, 0x18000401f80, 0x800000000),
      image(4, 0x100000000, 0x18000400000, 0x800000000),
      image(4, 0x100000000, 0x18000400080, 0x800000000),
      image(4, 0x100000000, 0x18000400100, 0x800000000),
      image(4, 0x100000000, 0x18000400180, 0x800000000),
      image(4, 0x100000000, 0x18000400200, 0x800000000),
      image(4, 0x100000000, 0x18000400280, 0x800000000),
      image(4, 0x100000000, 0x18000400000, 0x800000000),
      image(1, 0x300c30),
  };
  // The position in the list is the index in the bank. Entries 0 and 19 are equal here, as are 21
  // and 24, and differ once the features are on.
  const std::vector bank1{
      /* 0*/ image(13, 0x00800180007ffb87, 0x0100000000000000, 0x80000000),
      /* 1*/ image(7, 0x10, 0x4000),
      /* 2*/ image(7, 0),
      /* 3*/ image(11, 0x0054000000000080, 0x0080000400000000),
      /* 4*/ image(11, 0x00540000000000a0, 0x0080000400000000),
      /* 5*/ image(11, 0x00540000000000c0, 0x0080000400000000),
      /* 6*/ image(11, 0x0054000000000180, 0x0080000400000000),
      /* 7*/ image(11, 0x00540000000001a0, 0x0080000400000000),
      /* 8*/ image(11, 0x00540000000001c0, 0x0080000400000000),
      /* 9*/ image(11, 0x0044000000000060, 0x0080000000000000),
      /*10*/ image(11, 0x004c000000000060, 0x0080000000000000),
      /*11*/ image(7, 0x1b, 0x000000010000c000),
      /*12*/ image(7, 0x280, 0xc000),
      /*13*/ image(7, 0x80084),
      /*14*/ image(13, 0x0080008000000000),
      /*15*/ image(13, 0, 0, U64{0x1f80e8} << 35),
      /*16*/ image(15, 0x181c),
      /*17*/ image(16, 0x604),
      /*18*/ image(13, 0x00800180207ffb87, 0x0100000000000000, 0x80000000),
      /*19*/ image(13, 0x00800180007ffb87, 0x0100000000000000, 0x80000000),
      /*20*/ image(16, 0x8000),
      /*21*/ image(14, 6),
      /*22*/ image(13, 0x0082008000000000),
      /*23*/ image(13, 0x00800080000081f7, 0x0100000000000000, 0x80000000),
      /*24*/ image(14, 6),
      /*25*/ image(29, 0x20),
      /*26*/ image(14, 0x61e),
      /*27*/ image(7, 0x280, 0xc000),
      /*28*/ image(13, 0x00800180207ffb87, 0x0100000000000000, 0x80040000),
      /*29*/ image(13, 0x00800180207ffb87, 0x0100000000000000, 0x80000000),
  };
  // Made as a copy, so an index that is not replaced below must come out unchanged with all five
  // features on.
  std::vector bank1On = bank1;
  // Two features meet in this entry: bridging clears bit 0 of word 0, from 87 to 86 at its end,
  // and the ECN pipe mode puts 0x05 in the top byte of word 3.
  bank1On[0] = image(13, 0x00800180007ffb86, 0x0100000000000000, 0x0500000080000000);
  bank1On[9] = image(11, 0x0044000000000070, 0x0080000000000000);
  bank1On[10] = image(11, 0x004c000000000070, 0x0080000000000000);
  bank1On[18] = bank1On[29] = image(13, 0x00800180207ffb86, 0x0100000000000000, 0x80000000);
  // Word 0 follows bridging and word 3 follows multicast EVPN. With multicast EVPN alone, as in
  // the next test, word 0 still ends in 87.
  bank1On[19] = image(13, 0x00800180007ffb86, 0x0100000000000000, U64{0x1060f5} << 35 | 0x80000000);
  bank1On[21] = image(14, 7);
  bank1On[22] = image(13, 0x0082008000000000, 0, 0x0500000000000000);
  bank1On[28] = image(13, 0x00800180207ffb86, 0x0100000000000000, 0x80040000);

  for (const ChipType chip : {Sim::jericho, Sim::jericho2}) {
    for (const bool on : {false, true}) {
      Switch s({chip});
      // With a base of 62, the first class has 62 << 7 = 0x1f00 in the low bits of word 1, the
      // second 63 << 7 = 0x1f80, and the third wraps from 64 to 0. This and the features are set
      // before the start, so that the placing is tested and not a later rewrite.
      s.lif.qos->tcProfileBaseIs(62);
      s.lif.mplsPropagation->propagationModeIs(Mpls::Hardware::PropagationMode{on});
      s.lif.vxlanEcn->decapDscpEcnPipeModeIs(on);
      s.lif.vtepBridging->vtepToVtepBridgingIs(on);
      s.lif.mcastEvpn->mcastEvpnStateEnabledIs(on);
      s.lif.evpnMpls->vlanServiceDot1qEnabledIs(on);
      s.start();
      // 42 is 12 + 30, so the two loops below cover the whole map and no further entry can hide in
      // another bank.
      EXPECT_EQ(s.lif.table.wellKnownLifIndexToEntry->lifEntryAndUniqueKey().size(), 42u);
      for (U32 i = 0; i < 12; ++i) EXPECT_EQ(wellKnown(s, i, 0), bank0.at(i)) << i;
      for (U32 i = 0; i < 30; ++i) EXPECT_EQ(wellKnown(s, i), (on ? bank1On : bank1).at(i)) << i;
    }
  }
}

TEST(WellKnownLifs, EachFeatureRewritesExactlyItsEntries) {
  // One feature to turn, the bank 1 indexes it must rewrite in the order of their writes, and the
  // entry then expected at the last of those indexes.
  struct Case {
    std::function<void(Sim::LifSection&, bool)> turn;
    std::vector<U32> indices;
    AradLifEntry last;
  };
  const Case cases[] = {
      {[](auto& lif, bool on) {
         lif.mplsPropagation->propagationModeIs(Mpls::Hardware::PropagationMode{on});
       },
       {9, 10},
       image(11, 0x004c000000000070, 0x0080000000000000)},
      {[](auto& lif, bool on) { lif.vxlanEcn->decapDscpEcnPipeModeIs(on); },
       {0, 22},
       image(13, 0x0082008000000000, 0, 0x0500000000000000)},
      {[](auto& lif, bool on) { lif.vtepBridging->vtepToVtepBridgingIs(on); },
       {0, 18, 28, 29},
       image(13, 0x00800180207ffb86, 0x0100000000000000, 0x80000000)},
      {[](auto& lif, bool on) { lif.mcastEvpn->mcastEvpnStateEnabledIs(on); },
       {19},
       image(13, 0x00800180007ffb87, 0x0100000000000000, U64{0x1060f5} << 35 | 0x80000000)},
      {[](auto& lif, bool on) { lif.evpnMpls->vlanServiceDot1qEnabledIs(on); }, {21}, image(14, 7)},
  };
  for (const Case& c : cases) {
    Switch s({Sim::jericho2});
    s.start();
    const Sim::Image off = s.agent.chips->image();
    c.turn(s.lif, true);
    std::vector<U32> written;
    // The start has settled and nothing has settled since the turn, so the queue holds just the
    // rewrites. A missing, repeated or reordered write makes the lists differ.
    for (const auto& queued : s.ring().queued()) {
      written.push_back(Pilko::checkedCast<AradLifWriteCmd>(*queued.batch->cmd(0)).swLifIndex().index());
    }
    EXPECT_EQ(written, c.indices);
    EXPECT_EQ(wellKnown(s, c.indices.back()), c.last);

    s.agent.restart();  // placing with the feature on gives the same entry as the rewrite
    EXPECT_EQ(wellKnown(s, c.indices.back()), c.last);
    c.turn(s.lif, false);
    s.agent.settle();
    // The bridging case is the one with four indexes. The restart placed index 19 with bridging
    // on, and turning it off rewrites 0, 18, 28 and 29 alone, so the chip does not return to its
    // first image. A new case with four indexes would skip this comparison too.
    if (c.indices.size() != 4) {  // bridging leaves index 19 as it was placed
      EXPECT_EQ(s.agent.chips->image(), off);
    }
  }
}

TEST(WellKnownLifs, AMisplacedEntryOrTooManyClassesEndTheProcess) {
  Switch s({Sim::jericho});
  s.lif.qos->numTcSupportedIs(9);
  // A death test runs its statement in a child process, so this switch is still not started and
  // can be given a valid class count next.
  EXPECT_DEATH(s.start(), "initTrafficClassLifs numTcSupported > 8");
  s.lif.qos->numTcSupportedIs(4);
  s.start();
  // Supporting four classes still takes 12 entries in bank 0, the same as in the cold start above.
  EXPECT_EQ(s.inUse(0), 12u);
  EXPECT_DEATH(s.lif.table.wellKnownLifIndexToEntry->lifEntryAndUniqueKeyDel({3, 1}),
               "Invalid removal of well-known");

  // A machine that starts where index 1 of bank 1 is taken.
  s.lif.table.capacity->unusableEntryIs({1, 1});
  // The second machine is built over the tables of the running one. Passing over the unusable
  // index, the allocator gives 2 where 1 is due, and the start ends there because these entries
  // must sit at their fixed indexes.
  const Sim::LifSection& l = s.lif;
  EXPECT_DEATH(AradLifSm::AradLifSmIs(l.appConfigDir, l.appStatusDir, s.agent.vornStatus, l.table.capacity,
                                      l.table.lifIndexToEntry, l.table.startupLifIndexToEntry,
                                      l.table.wellKnownLifIndexToEntry, l.qos, l.mplsPropagation, l.vxlanEcn,
                                      l.vtepBridging, l.mcastEvpn, l.evpnMpls),
               "in-LIF allocated at incorrect index .*index=2.*, expected at 1");
}

// Only the start places them. Called by name on a running machine, even one whose `initialized` a host has
// cleared, each refuses and nothing is allocated, placed or written.
TEST(WellKnownLifs, NoInitialiserRunsAgainByName) {
  // Initialisers that take an argument are listed with more than one value, so that a refusal does
  // not hang on the argument.
  const std::pair<const char*, Zel::Any::List> calls[] = {
      {"handleInitialized", {}},
      {"initWellKnownEntries", {}},
      {"initDefaultLif", {}},
      {"initTrafficClassLifs", {}},
      {"initL3FloodPortLif", {}},
      {"initTapAggVlanMembershipDropLif", {}},
      {"initVxlanMyVtepLif", {true}},
      {"initVxlanMyVtepLif", {false}},
      {"initDecapGroupLif", {}},
      {"initMplsOverGreWorkaroundLif", {}},
      {"initTapAggMplsLifs", {}},
      {"initMplsReservedPopLifs", {}},
      {"initVxlanMyVtepSkipEthLif", {}},
      {"initVxlanDropLif", {12}},
      {"initVxlanDropLif", {40}},
      {"initTapAggVxlanLif", {}},
      {"initJericho2VxlanBringupLif", {}},
      {"initJericho2VxlanInnerEthLif", {}},
      {"initJericho2MplsStaticLifs", {}},
      {"initVxlanDecapSGILif", {}},
      {"initVxlanDecapSGIMissLif", {}},
      {"initVxlanDecapSipMissLif", {}},
      {"initJericho2EvpnMplsL2DecapLif", {false}},
      {"initJericho2EvpnMplsL2DecapLif", {true}},
      {"initJericho2VxlanBringupV6Lif", {true}},
      {"initJericho2VxlanBringupV6Lif", {false}},
      {"initVxlanDecapFromPeerMlagVtepLif", {}},
      {"initJericho2PwInnerEthLif", {}},
      {"initJericho2Vtt5VniToVrfDummyLif", {}},
      {"initJericho2MplsStaticPwInnerEthLif", {}},
      {"initVxlanJericho2DummyDropLif", {}},
      {"initVxlanDecapSGIBudNodeLif", {}},
      {"initVxlanDecapPeerMlagVtepSGILif", {}},
  };
  for (const ChipType chip : {Sim::jericho, Sim::jericho2}) {
    Switch s({chip});
    s.start();
    // An application's entry is held throughout, to show that the refused calls leave it alone and
    // to fix where the next allocation must land.
    const VornLifIndex held = s.request(appA, ac(1));
    s.agent.settle();
    const auto writes = s.agent.chips->writes();
    // Copies the pairs out, so that the later comparison is with a snapshot and not with the live
    // map.
    const auto placed = [&] {
      std::vector<std::pair<VornLifIndex, AradLifEntry>> all;
      for (const auto& [index, placedEntry] : s.lif.table.wellKnownLifIndexToEntry->lifEntryAndUniqueKey()) {
        all.emplace_back(index, placedEntry.entry());
      }
      return all;
    };
    const auto wellKnownBefore = placed();
    const Sim::Image image = s.agent.chips->image();
    const std::vector inUse{s.inUse(0), s.inUse(1), s.inUse(2), s.inUse(3)};
    const Zel::Any lifSm = s.lif.lifSm;
    // Nine classes ended the process in the test above, so here the call must be refused before
    // that check is reached.
    s.lif.qos->numTcSupportedIs(9);  // read at the start alone
    for (const bool initialized : {true, false}) {
      lifSm.call("initializedIs", {initialized});
      for (const auto& [name, arguments] : calls) {
        EXPECT_THROW(lifSm.call(name, arguments), Zel::RangeError) << name;
      }
    }
    lifSm.call("initializedIs", {true});
    s.agent.settle();
    EXPECT_EQ(placed(), wellKnownBefore);
    EXPECT_EQ(s.agent.chips->image(), image);
    // The image alone would not show a row rewritten with the same content.
    EXPECT_EQ(s.agent.chips->writes(), writes);
    EXPECT_EQ((std::vector{s.inUse(0), s.inUse(1), s.inUse(2), s.inUse(3)}), inUse);
    EXPECT_EQ(s.lif.status(appA)->lifEntry(ac(1)), held);
    // Done last, because this allocation itself changes the usage counts compared above. The index
    // right after the held one shows that no call used one up in between.
    EXPECT_EQ(s.lif.lifSm->lifIndexMgr()->alloc(ac(2), false).index(), held.index() + 1);
  }
}

}  // namespace
}  // namespace Hardware::VornTunnel
