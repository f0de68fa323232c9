/*
 * Checks what the commands have in common: header filling, mask type lists, factory range checks
 * and construction by name. The header test drives fillHeader over a reused buffer, the range test
 * compares node and reference counts around failing factories, and the toggle test needs a child
 * process because a toggle is read once per process. Only the by-name test goes all the way to a
 * sent message.
 */
#include <fstream>

#include "base/zel/Reflection.h"
#include "commands/EpniIsidCmds.h"
#include "commands/IvecCmds.h"
#include "commands/LifProfileAttributesWriteCmd.h"
#include "commands/PortCmds.h"
#include "sim/TemporaryDirectory.h"
#include "tests/commands/Switch.h"

namespace Hardware::VornTunnel {
namespace {

using namespace CommandTest;
using testing::ElementsAre;

TEST(Frame, TheOpcodeDecidesWhetherLengthAndAddressAreWritten) {
  // A null status will do, since fillHeader is handed the revision and the command is never sent.
  const auto cmd = aradEpniIsidWriteCmdFactory(allFaps, nullptr, 0, 0);
  const Vorn::FapRevision revision = Vorn::FapRevision::of(ChipType::bcm88680A0);
  const struct {
    U32 opcode, dataLen, address;
  } cases[] = {{9, 4, 0x170005}, {13, 4, 0x170005}, {53, 4, 0x170005},
               {6, 0, 0x170005}, {57, 0, 0},        {58, 0, 0}};
  SchanCmdletBuf buf;
  for (const auto& [opcode, dataLen, address] : cases) {
    SCOPED_TRACE(opcode);
    // The 7s expose stale words: word 1 must be zeroed for opcodes 57 and 58, and word 3 must keep
    // its 7 because the header ends at word 2.
    std::ranges::fill(buf.words, 7);
    EXPECT_EQ(fillHeader<Hardware::EpniIsidTable>(*cmd, &buf, revision, 1, Opcode{opcode}, 5), 4u);
    EXPECT_EQ(buf.header().opcode, Opcode{opcode});
    EXPECT_EQ(buf.header().dstBlk, 53u);
    EXPECT_EQ(buf.header().dataLen, dataLen);
    EXPECT_THAT(std::vector(buf.words + 1, buf.words + 4), ElementsAre(address, 0, 7));
  }
  EXPECT_DEATH(fillHeader<Hardware::EpniIsidTable>(*cmd, &buf, revision, 0, Opcode{7}), "Unknown opcode");
  EXPECT_DEATH(fillHeader<Hardware::LifProfileAttributes>(*cmd, &buf, revision, 0, Opcode{9}),
               "validAddress");
}

TEST(Frame, MaskTypesOfEachFapType) {
  EXPECT_THAT(numbersOf(fapTypeToFapMaskTypeList(Vorn::FapType{1})), ElementsAre(16));
  EXPECT_THAT(numbersOf(fapTypeToFapMaskTypeList(Vorn::FapType{2})), ElementsAre(3, 4, 5));
  EXPECT_THAT(numbersOf(fapTypeToFapMaskTypeList(Vorn::FapType{3})), ElementsAre(6, 7, 8, 9, 10));
  EXPECT_THAT(numbersOf(fapTypeToFapMaskTypeList(Vorn::FapType{4})), ElementsAre(11, 12, 13, 14));
  EXPECT_DEATH(fapTypeToFapMaskTypeList(Vorn::FapType{0}), "Unknown fapType ");

  std::vector types{Vorn::FapMaskType{9}};
  fillGen3FapMaskType(types);
  EXPECT_THAT(numbersOf(getFapMaskType(types)), ElementsAre(3, 4, 5, 9));
}

TEST(Frame, TheBringUpToggleDecidesTheRevisionOfChip20) {
  // A process reads a toggle only once.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto majorWithToggleOff = [] {
    const Sim::TemporaryDirectory directory;
    std::ofstream(directory.path() + "/VornToggles.json") << R"({"J3AiBringup": false})";
    setenv("VORN_TOGGLE_DIR", directory.path().c_str(), /*overwrite=*/1);
    return chipTypeToFapRevMajor(ChipType{20});
  };
  // The comparison is inverted to make an exit code: major 12 gives false, which is 0.
  EXPECT_EXIT(_exit(majorWithToggleOff() != Vorn::FapRevMajor{12}), testing::ExitedWithCode(0), "");
  EXPECT_EQ(chipTypeToFapRevMajor(ChipType{20}), Vorn::FapRevMajor{11});
}

TEST(Frame, FixedListsAreSharedAndOthersAreNew) {
  const auto fixed = ivecWriteCmdFactory(allFaps, nullptr, 0, {}, 0);
  // Identity is compared, not contents: two calls on one unchanged command return the same list
  // here and two different lists below.
  EXPECT_EQ(fixed->fapMaskTypesList(), fixed->fapMaskTypesList());
  const auto fresh = lifProfileAttributesWriteCmdFactory(allFaps, nullptr, 0, 0);
  EXPECT_NE(fresh->fapMaskTypesList(), fresh->fapMaskTypesList());
}

TEST(Frame, RangeErrorsComeInOrderAndLeaveNothingBehind) {
  const Switch system{10};
  // Taken once the Switch exists, so the counts at the end differ only if a factory call kept a
  // node or a reference.
  const S32 nodes = Pilko::liveNodes, references = system.status->referenceCount();
  const auto error = [&](const auto& factory, U32 first, U32 second) -> std::string {
    try {
      factory(allFaps, system.status, first, second);
      return "";
    } catch (const Zel::RangeError& e) {
      return e.what();
    }
  };
  EXPECT_EQ(error(aradEpniIsidWriteCmdFactory, 12287, 0xffffff), "");
  // Both arguments are too large and the error names the first, so the index is checked before the
  // data.
  EXPECT_EQ(error(aradEpniIsidWriteCmdFactory, 12288, 0x1000000),
            "Hardware::VornTunnel::AradEpniIsidWriteCmd::vsiIndex < 0 or > "
            "Hardware::Vorn::ExtendedVlanConstants::jericho2ExtendedVlanIdMax not allowed");
  EXPECT_EQ(error(aradEpniIsidWriteCmdFactory, 0, 0x1000000),
            "Hardware::VornTunnel::AradEpniIsidWriteCmd::isidData < 0 or > 0x00ffffff not allowed");
  EXPECT_EQ(error(lifProfileAttributesWriteCmdFactory, 255, 3), "");
  EXPECT_EQ(error(lifProfileAttributesWriteCmdFactory, 256, 4),
            "Hardware::VornTunnel::LifProfileAttributesWriteCmd::inLifProfile < 0 or > 255 not allowed");
  EXPECT_EQ(error(lifProfileAttributesWriteCmdFactory, 0, 4),
            "Hardware::VornTunnel::LifProfileAttributesWriteCmd::"
            "daNotFoundDestinationProfile < 0 or > 3 not allowed");
  // Domain 512 passes the factory even though chip type 10 cannot hold it; that limit is applied
  // for each FAP when the command is sent.
  EXPECT_EQ(error(ingressPpPortToVdWriteCmdFactory, 1023, 512), "");
  EXPECT_EQ(error(ingressPpPortToVdWriteCmdFactory, 1024, 513),
            "Hardware::VornTunnel::IngressPpPortToVdWriteCmd::ppPort < 0 or > 1023 not allowed");
  EXPECT_EQ(error(ingressPpPortToVdWriteCmdFactory, 0, 513),
            "Hardware::VornTunnel::IngressPpPortToVdWriteCmd::vlanDomain < 0 or > 512 not allowed");
  EXPECT_EQ(Pilko::liveNodes, nodes);
  EXPECT_EQ(system.status->referenceCount(), references);
}

TEST(Frame, ACommandIsMadeAndReadByName) {
  const Switch system{11};
  // The mask and the list are given as text, and construct has to turn them into the factory's
  // argument types.
  const Zel::Any cmd = Zel::construct("Hardware::VornTunnel::IvectWriteCmd",
                                      {"{0}", system.status, IvectIndex(0, 0), 9, "[[1, 1]]", 1});
  EXPECT_EQ(cmd.get("variant").as<U32>(), 1u);
  EXPECT_EQ(cmd.call("entrySize", {11}).as<U32>(), 2u);
  EXPECT_THAT(system.sent(cmd.as<Ptr<const Quillix::SchanCmd>>()), ElementsAre("0.0 9/8/10/8 @7c0000 89 0"));
}

}  // namespace
}  // namespace Hardware::VornTunnel
