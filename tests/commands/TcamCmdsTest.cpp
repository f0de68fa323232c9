/*
 * Checks the commands that write tunnel-termination and VRF-selection entries and their actions,
 * one at a time or as a download. A test makes a command through its factory, in some cases
 * changes the switch, and then compares the lines that sent() gives. The factories refuse an entry
 * index that no chip present can hold, while a fill decides again for the FAPs as they stand at
 * that moment. Several tests therefore depend on the order of making the command, changing a FAP
 * and sending.
 */
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "commands/Ip6VrfSelectionKeys.h"
#include "commands/TcamCmds.h"
#include "commands/TunnelTerminationKeys.h"
#include "tests/commands/Switch.h"

namespace {

using namespace CommandTest;
using namespace Hardware::VornTunnel;
using enum TcamEntryType;
using enum TunnelTerminationVxlanTunnelType;
using enum VornTcam::Database;
using Hardware::Vorn::fapTypeJericho;
using Hardware::Vorn::fapTypeJericho2;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Only the GRE part of the entry is filled in. The flag `mask` asks for the mask row, which
// matters on chips that keep data and mask in separate rows.
auto greWrite(const Switch& system, U8 bank, U32 entry, bool mask,
              TcamEntryType type = tcamEntryTypeGreTunnel) {
  return tunnelTerminationTcamWriteCmdFactory(nullptr, allFaps, system.status, true, bank, entry, type, {},
                                              {Qenet::IpAddr("10.0.0.1"), Qenet::IpAddr("10.0.0.2"), 5},
                                              mask);
}

// Without a start the in-LIFs follow the layout of the oldest FAP.
auto actionWrite(const Switch& system, bool valid, bool isAction0, VornTcam::Database db) {
  // Bank 5 and entry 7 are fixed, which is why the action addresses below end in 5007 or 5807. The
  // in-LIF is 0x2345 of bank 2; where a bank spans 0x8000 numbers it becomes 2 * 0x8000 + 0x2345 =
  // 0x12345.
  const auto cmd =
      tunnelTerminationActionWriteCmdFactory(nullptr, allFaps, system.status, valid, 5, 7, isAction0);
  cmd->lifIndexIs({0x2345, 2});
  cmd->dbIs(db);
  cmd->fapRevPropertiesIs(system.properties);
  return cmd;
}

TEST(TcamCmds, ARowGoesToEachTcamAndAMaskRowToTheFirstGenerationOnly) {
  const Switch system{4, 10};
  // Here data and mask travel together in 44 bytes, or eleven words, where the first generation
  // sends 24 bytes for a row. The mask sits four bits higher than in a row of its own, so 83febd,
  // with the top digit 7 of the word before it, reads 83febd7.
  const std::string combined = "80000053 80000082 400142 0 0 fffffa00 fffff7d7 83febd7 0 0 30f0";
  // Entry 5 owns rows 10 and 11 of its bank, so in bank 2 the data lies at 0x200a and the mask at
  // 0x200b.
  EXPECT_THAT(system.sent(greWrite(system, 2, 5, false)),
              ElementsAre("0.0 9/0/63/24 @1a00200a 80000053 80000082 400142 0 0 300",
                          "0.1 9/0/63/24 @1a00200a 80000053 80000082 400142 0 0 300",
                          "1.0 9/4/6/44 @100200a " + combined, "1.1 9/6/6/44 @100200a " + combined));
  EXPECT_THAT(system.sent(greWrite(system, 2, 5, true)),
              ElementsAre("0.0 9/0/63/24 @1a00200b 7fffffa3 7fffff7d 83febd 0 0 30f",
                          "0.1 9/0/63/24 @1a00200b 7fffffa3 7fffff7d 83febd 0 0 30f"));
  const Zel::Any cmd(Ptr<const Quillix::SchanCmd>(greWrite(system, 2, 5, false)));
  EXPECT_FALSE(cmd.call("supportPerCoreWrite", {4}).as<bool>());
  EXPECT_TRUE(cmd.call("supportPerCoreWrite", {10}).as<bool>());
}

// The codecs have tests of their own; here it is what the commands hand to them.
TEST(TcamCmds, ARowCarriesItsEntryItsDatabasesPrefixAndItsFlags) {
  const Ip6TcamHwEntryInfo info(Qenet::Ip6Prefix("2001:db8::/32"), 3, 0x1f, 0xb8, 0xfc);
  // The expected prefix is 0b1010 in four bits for VRF selection and empty for the other two. The
  // last case clears `valid` to show that the flag is passed on.
  const struct {
    U8 chipType;
    TcamEntryType type;
    bool mask, valid;
    U32 prefixLen, prefixBits;
  } cases[] = {{11, tcamEntryTypeIp6VrfSelection, false, true, 4, 0b1010},
               {6, tcamEntryTypeIp6DecapGroup, true, true, 0, 0},
               {6, tcamEntryTypeGreTunnel, false, false, 0, 0}};
  for (const auto& [chipType, type, mask, valid, prefixLen, prefixBits] : cases) {
    SCOPED_TRACE(Zel::toText(type));
    const Switch system{chipType};
    const auto cmd = tunnelTerminationTcamWriteCmdFactory(nullptr, allFaps, system.status, valid, 0, 0, type,
                                                          info, {}, mask);
    const Message message = system.messages(cmd).at(0);
    // Copying the message keeps its header and address, so the comparison turns on the data words
    // that the encoder writes over the copy.
    SchanCmdletBuf expected = message.cmdlet;
    ip6TunnelDipTcamBankEntryWriteToBuf(system.status->fapRevision(0), expected.data(), type, info, mask,
                                        valid, prefixLen, prefixBits);
    EXPECT_THAT(message.cmdlet.words, testing::ElementsAreArray(expected.words));
  }
}

TEST(TcamCmds, AVrfSelectionEntryAndItsActionReachBothCores) {
  const Switch system{10};
  const Ip6VrfSelectionTcamHwEntryInfo info(3, 0x1f, 0xb8, 0xfc, Qenet::Ip6AddrWithMask("2001:db8::/32"), {});
  // The comparison with 5 makes bank 5 hold the second row of the pair and bank 4 the first. Entry
  // 7 starts at row 14, hence 0x500e.
  const auto half = [&](U8 bank) {
    return ip6VrfSelectionTcamWriteCmdFactory(nullptr, allFaps, system.status, true, bank, 7, info, bank == 5,
                                              false);
  };
  EXPECT_THAT(system.sent(half(5)),
              ElementsAre(StartsWith("0.0 9/4/6/44 @100500e "), StartsWith("0.1 9/6/6/44 @100500e ")));
  Message first = system.messages(half(4)).at(0), second = system.messages(half(5)).at(0);
  // Each buffer goes in twice, as data and as mask, because a message for this chip holds both. It
  // takes the two halves to get `info` back.
  EXPECT_EQ(ip6VrfSelectionTcamEntryDecode(system.status->fapRevision(0), first.cmdlet.data(),
                                           first.cmdlet.data(), second.cmdlet.data(), second.cmdlet.data()),
            info);
  // No action info was set, so both words are 0. An action takes one row for an entry, not two, so
  // entry 7 is at 0x5007.
  EXPECT_THAT(system.sent(ip6VrfSelectionActionWriteCmdFactory(nullptr, allFaps, system.status, true, 5, 7,
                                                               true, true)),
              ElementsAre("0.0 9/4/6/8 @1105007 0 0", "0.1 9/6/6/8 @1105007 0 0"));
}

TEST(TcamCmds, AnEntryThatTheBankLacksOrAnUnknownKindCannotBeMadeAndABadDbStopsTheFill) {
  const Switch system{15};
  // A bank of this chip ends at entry 1023. The value 65536 would turn into entry 0 if it were cut
  // to sixteen bits before the check.
  for (const U32 entry : {1024, 65536}) {
    EXPECT_THROW(greWrite(system, 0, entry, false), Zel::RangeError);
    EXPECT_THROW(
        ip6VrfSelectionTcamWriteCmdFactory(nullptr, allFaps, system.status, true, 0, entry, {}, false, false),
        Zel::RangeError);
  }
  EXPECT_THROW(greWrite(system, 0, 0, false, tcamEntryTypeInvalid), Zel::RangeError);
  // What is set after the command is made the shadow checks, and a chip that it does not suit is left out.
  EXPECT_THAT(system.sent(actionWrite(system, true, true, none)), IsEmpty());
}

// A chip with a shorter bank, present or come up since, is left out of an entry past its end; the others get
// it.
TEST(TcamCmds, AnEntryPastTheEndOfAChipsBankIsNotSentToIt) {
  Switch system{10};
  // Entry 2047 is the last of a 2048-entry bank; chip type 15 has 1024. Both commands must be made
  // before that chip joins, or the test would not show that the fill checks again.
  const auto row = greWrite(system, 0, 2047, false);
  const auto action =
      tunnelTerminationActionWriteCmdFactory(nullptr, allFaps, system.status, false, 0, 2047, true);
  system.status->fapIs(1, Hardware::Vorn::FapRevision::of(Hardware::ChipType{15}));
  const Zel::Capture capture;
  Zel::traceSettingIs("SchanCmdTypes/0");
  EXPECT_THAT(system.sent(row), ElementsAre(StartsWith("0.0 "), StartsWith("0.1 ")));
  EXPECT_THAT(system.sent(action), ElementsAre(StartsWith("0.0 "), StartsWith("0.1 ")));
  // With both chips present a new write is still accepted, because one of them can hold the entry.
  // Entry 2048 is past the end of both banks and is refused at once.
  EXPECT_THAT(system.sent(greWrite(system, 0, 2047, false)),
              ElementsAre(StartsWith("0.0 "), StartsWith("0.1 ")));
  EXPECT_THROW(greWrite(system, 0, 2048, false), Zel::RangeError);
  Zel::traceSettingIs("");
  const std::string left =
      "::reaches bank 0 entry 2047 is not sent to FAP 1 (BCM88480_A0), which cannot hold it";
  // A GRE write is sent twice after FAP 1 joined, so its trace can come more than once; a superset
  // check allows for that.
  EXPECT_THAT(capture.traces(), testing::IsSupersetOf({"TunnelTerminationTcamWriteCmd" + left,
                                                       "TunnelTerminationActionWriteCmd" + left}));
}

// A chip that came up after a write was made is left out of an entry that it cannot hold, where the fill
// ended the process: this first-generation chip has no IPv4 tunnel-termination key, no VRF selection, and
// half the rows of a Jericho2's in-LIF bank. Every chip gets a GRE row.
TEST(TcamCmds, AnEntryThatAChipComeUpSinceCannotHoldIsNotSentToIt) {
  Switch system{10};
  const Ip6VrfSelectionTcamHwEntryInfo info(3, 0x1f, 0xb8, 0xfc, Qenet::Ip6AddrWithMask("2001:db8::/32"), {});
  const auto action = actionWrite(system, true, true, ip4TunnelTermination);
  // 20000 fits a bank of 0x8000 rows but not one of 16384, so the chip that joins cannot place
  // this in-LIF.
  action->lifIndexIs({20000, 1});
  // The traces expected at the end follow the order of this array.
  const Ptr<const Quillix::SchanCmd> writes[] = {
      tunnelTerminationTcamWriteCmdFactory(nullptr, allFaps, system.status, true, 5, 7,
                                           tcamEntryTypeVrfSelection, {}, {}, false),
      ip6VrfSelectionTcamWriteCmdFactory(nullptr, allFaps, system.status, true, 5, 7, info, true, false),
      ip6VrfSelectionActionWriteCmdFactory(nullptr, allFaps, system.status, true, 5, 7, true, true), action};
  const auto gre = greWrite(system, 5, 7, false);
  // This must come after the commands are made, so that they were accepted for a switch with FAP 0
  // alone.
  system.status->fapIs(1, Hardware::Vorn::FapRevision::of(Hardware::ChipType{6}));
  const Zel::Capture capture;
  Zel::traceSettingIs("SchanCmdTypes/0");
  for (const auto& write : writes) {
    EXPECT_THAT(system.sent(write), ElementsAre(StartsWith("0.0 "), StartsWith("0.1 ")))
        << write->typeData().name;
  }
  // The new chip has one core, so there is a 1.0 and no 1.1. This write adds no trace, which the
  // exact list below confirms.
  EXPECT_THAT(system.sent(gre), ElementsAre(StartsWith("0.0 "), StartsWith("0.1 "), StartsWith("1.0 ")));
  Zel::traceSettingIs("");
  const std::string left =
      "::reaches bank 5 entry 7 is not sent to FAP 1 (BCM88470_A0), which cannot hold it";
  EXPECT_THAT(capture.traces(),
              ElementsAre("TunnelTerminationTcamWriteCmd" + left, "Ip6VrfSelectionTcamWriteCmd" + left,
                          "Ip6VrfSelectionActionWriteCmd" + left, "TunnelTerminationActionWriteCmd" + left));
}

TEST(TcamCmds, AnActionNamesItsInLifInTheFormatOfItsDatabase) {
  const Switch system{11};
  // The first data word is words[2], after the header and the address.
  const auto wordOf = [&](const auto& cmd) { return system.messages(cmd).at(0).cmdlet.words[2]; };
  // The twenty bits 0x12345 are shifted left by 12 to the top of the word. The other action of the
  // pair and an invalid one hold 0; the invalid one needs no database.
  EXPECT_EQ(wordOf(actionWrite(system, true, true, ip4TunnelTermination)), 0x12345000);
  EXPECT_EQ(wordOf(actionWrite(system, true, false, ip4TunnelTermination)), 0);
  EXPECT_EQ(wordOf(actionWrite(system, false, true, none)), 0);

  // An IPv6 action puts four type bits above the in-LIF and shifts the 24 bits left by 8: 0x112345
  // becomes 0x11234500. The tunnel type has no effect until v6VxlanTunnelIs(true); then the type
  // bits are 7 for the Hollo tunnel and 6 for none.
  const auto ip6 = actionWrite(system, true, true, ip6TunnelTermination);
  ip6->vxlanTunnelTypeIs(v6VxlanHolloTunnel);
  EXPECT_EQ(wordOf(ip6), 0x11234500);
  ip6->v6VxlanTunnelIs(true);
  EXPECT_EQ(wordOf(ip6), 0x71234500);
  ip6->vxlanTunnelTypeIs(v6VxlanTunnelNone);
  EXPECT_EQ(wordOf(ip6), 0x61234500);
}

// In the first generation's layout in-LIF 0x2345 of bank 2 lies in row 0x34e8 of that bank on every chip.
TEST(TcamCmds, LaterSecondGenerationChipsSwapTheActionBanks) {
  const Switch system{4, 10, 11};
  // Bank 2 starts at 0x10000, so row 0x34e8 gives 0x134e8, at the bottom of the Jericho's one word
  // and at the top of the later chips' two. A TCAM bank has two action banks of 0x800 rows: bank 5
  // has those at 0x5000 and 0x5800. Chip type 11 keeps action 0 in the upper one.
  EXPECT_THAT(system.sent(actionWrite(system, true, true, ip4TunnelTermination)),
              ElementsAre("0.0 9/0/63/4 @1a105007 134e8", "0.1 9/0/63/4 @1a105007 134e8",
                          "1.0 9/4/6/8 @1105007 134e8000 0", "1.1 9/6/6/8 @1105007 134e8000 0",
                          "2.0 9/28/12/8 @1105807 134e8000 0"));
}

// A Jericho that joins a Jericho2 switch changes the oldest FAP, not the layout of the start.
TEST(TcamCmds, AnActionPlacesItsInLifInTheLayoutOfTheStartWhateverFapsJoined) {
  Switch system{10, 10};
  // The layout must be taken while both FAPs are still Jericho2. Without it the in-LIF would
  // follow the oldest FAP, and the Jericho's arrival would change 0x12345 to 0x134e8 on both.
  system.start();
  system.status->fapIs(0, Hardware::Vorn::FapRevision::of(Hardware::ChipType::bcm88375A0));
  const auto cmd = actionWrite(system, true, true, ip4TunnelTermination);
  EXPECT_THAT(system.sent(cmd),
              ElementsAre("0.0 9/0/63/4 @1a105007 12345", "0.1 9/0/63/4 @1a105007 12345",
                          "1.0 9/4/6/8 @1105007 12345000 0", "1.1 9/6/6/8 @1105007 12345000 0"));
}

TEST(TcamCmds, OnlyAction0OfTheSecondBankHoldsTheVrfs) {
  const Switch system{14};
  const auto sent = [&](bool valid, U8 bank, bool isAction0) {
    const auto cmd = ip6VrfSelectionActionWriteCmdFactory(nullptr, allFaps, system.status, valid, bank, 7,
                                                          isAction0, bank == 5);
    // Both ids are wider than their twelve bits: 0x1123 and 0xf456 are cut to 0x123 and 0x456,
    // joined as 0x456123 and shifted left by 8 to 0x45612300.
    cmd->ip6VrfSelectionActionInfoIs({0x1123, 0xf456});
    return system.sent(cmd).at(0);
  };
  EXPECT_EQ(sent(true, 5, true), "0.0 9/16/36/8 @1105807 45612300 0");
  // This line and the next two each change one condition of the case above, and any one of them is
  // enough to make the word 0.
  EXPECT_EQ(sent(true, 5, false), "0.0 9/16/36/8 @1105007 0 0");
  EXPECT_EQ(sent(true, 4, true), "0.0 9/16/36/8 @1104807 0 0");
  EXPECT_EQ(sent(false, 5, true), "0.0 9/16/36/8 @1105807 0 0");
}

TEST(TcamCmds, ADownloadGoesToOneFapTypeAndSkipsTheImagesBeforeItsStart) {
  const Switch system{4, 12};
  // A source above 32 bits shows that both halves of the address are sent, the low word first and
  // then the 5.
  const U64 source = 0x5'0000'1000;
  const auto rows = [&](Hardware::Vorn::FapType type) {
    return system.sent(
        tunnelTerminationTcamBulkCmdFactory(nullptr, allFaps, system.status, type, 3, 17, 32, source));
  };
  // Seventeen images of 24 bytes are 0x198 bytes, so the source moves from 0x1000 to 0x1198; with
  // images of 44 bytes it moves by 0x2ec. The image size follows as 18 or 2c, and the count of 32
  // as 20.
  EXPECT_THAT(rows(fapTypeJericho), ElementsAre("0.0 6/0/63/0 @1a003010 1198 5 18 0 20 0"));
  EXPECT_THAT(rows(fapTypeJericho2), ElementsAre("1.0 6/16/36/0 @1003010 12ec 5 2c 0 20 1",
                                                 "1.1 6/18/36/0 @1003010 12ec 5 2c 0 20 1"));

  const Zel::Any bulk = Zel::construct("Hardware::VornTunnel::TunnelTerminationTcamBulkCmd",
                                       {nullptr, "{0}", system.status, 2, 0, 0, 2, 0});
  // Starting from allCores shows that setCoreInfo writes the field, and that core0 was not simply
  // there before.
  bulk.set("coreInfo", {"allCores"});
  bulk.call("setCoreInfo", {});
  EXPECT_EQ(bulk.get("coreInfo").as<Hardware::Vorn::CoreInfo>(), Hardware::Vorn::CoreInfo::core0);

  const auto actions = [&](Hardware::Vorn::FapType type) {
    return system.sent(tunnelTerminationActionBulkCmdFactory(nullptr, allFaps, system.status, type, 3, 17, 32,
                                                             source, false));
  };
  // Action images are 4 or 8 bytes, so seventeen of them move the source by 0x44 or 0x88. Passing
  // false picks action 1, which is at 0x3800 on the Jericho and at 0x3000 on this later chip.
  EXPECT_THAT(actions(fapTypeJericho), ElementsAre("0.0 6/0/63/0 @1a103811 1044 5 4 0 20 0"));
  EXPECT_THAT(actions(fapTypeJericho2), ElementsAre("1.0 6/16/36/0 @1103011 1088 5 8 0 20 0",
                                                    "1.1 6/18/36/0 @1103011 1088 5 8 0 20 0"));
}

// A download carries the images that the chips of its type took when it was made. A chip of another revision
// in a FAP's place may keep its banks or number its in-LIFs otherwise, and is left out; so is a chip whose
// bank the run leaves, where no chip of the type was there to make the download for.
TEST(TcamCmds, ADownloadReachesOnlyTheRevisionsThatItWasMadeForAndWithinTheirBanks) {
  // One id comes back for each message. A download to a Jericho is a single message to core 0, so
  // its id appears once.
  const auto sentTo = [](const Switch& system, const Ptr<const Quillix::SchanCmd>& cmd) {
    std::vector<U32> faps;
    for (const Message& message : system.messages(cmd)) faps.push_back(message.route.fap);
    return faps;
  };
  const auto rows = [](const Switch& system, U32 start) {
    // Start and count are in rows, so 2048 from row 2048 is the upper half of a Jericho's 4096-row
    // bank.
    return tunnelTerminationTcamBulkCmdFactory(nullptr, allFaps, system.status, fapTypeJericho, 3, start,
                                               2048, 0x5'0000'1000);
  };
  const Switch system{4, 4};
  const auto high = rows(system, 2048);
  const auto actions = tunnelTerminationActionBulkCmdFactory(nullptr, allFaps, system.status, fapTypeJericho,
                                                             3, 0, 1024, 0x5'0000'1000, true);
  const Switch bare{10};
  // No Jericho is present when these two are made, so no revision binds them and the bank size
  // alone decides later.
  const auto early = rows(bare, 2048);
  const auto low = rows(bare, 0);
  // In `system` this swaps one Jericho revision for another; in `bare` it adds the first chip of
  // the type. The status can change through a const Switch because only the pointer to it is
  // const.
  for (const Switch* replaced : {&system, &bare}) {
    replaced->status->fapIs(1, Hardware::Vorn::FapRevision::of(Hardware::ChipType::bcm88470A0));
  }

  const Zel::Capture capture;
  Zel::traceSettingIs("SchanCmdTypes/0");
  // The action run is short enough for the new chip but was made for another revision, so FAP 1 is
  // left out. The low run ends exactly where the new chip's 2048-row bank does, and is sent. FAP 0
  // of `bare` is of another type and is passed over without a trace.
  EXPECT_THAT(sentTo(system, high), ElementsAre(0));
  EXPECT_THAT(sentTo(system, actions), ElementsAre(0));
  EXPECT_THAT(sentTo(bare, early), IsEmpty());
  EXPECT_THAT(sentTo(bare, low), ElementsAre(1));
  Zel::traceSettingIs("");
  const std::string left = " is not sent to FAP 1 (BCM88470_A0), which cannot hold it";
  EXPECT_THAT(capture.traces(),
              ElementsAre("TunnelTerminationTcamBulkCmd::reaches bank 3 images 2048+2048" + left,
                          "TunnelTerminationActionBulkCmd::reaches bank 3 images 0+1024" + left,
                          "TunnelTerminationTcamBulkCmd::reaches bank 3 images 2048+2048" + left));
}

}  // namespace
