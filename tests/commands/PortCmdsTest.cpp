/*
 * Checks the writes to port tables: VLAN domain, default in-LIF and virtual port entries. Every
 * test sends commands through a Switch and compares the text, in some cases with FAPs that joined
 * after the layout was set or the command was made. A FAP that cannot hold a value is skipped, and
 * two tests capture the trace that reports it.
 */
#include "base/zel/Output.h"
#include "commands/PortCmds.h"
#include "commands/PrtVirtualPortCmds.h"
#include "tests/commands/Switch.h"

namespace Hardware::VornTunnel {
namespace {

using namespace CommandTest;
using testing::ElementsAre, testing::StartsWith;

TEST(PortCmds, AVlanDomainMustFitTheChip) {
  const Switch system{10, 11};
  EXPECT_THAT(system.sent(ingressPpPortToVdWriteCmdFactory(allFaps, system.status, 255, 511)),
              ElementsAre("0.0 9/16/2/4 @6500ff 1ff", "1.0 9/4/10/4 @6500ff 1ff"));
  EXPECT_THAT(system.sent(ingressPpPortToVdWriteCmdFactory({1}, system.status, 1023, 512)),
              ElementsAre("1.0 9/4/10/4 @6503ff 200"));
  const Zel::Capture capture;
  Zel::traceSettingIs("SchanCmdTypes/0");
  EXPECT_THAT(system.sent(ingressPpPortToVdWriteCmdFactory(allFaps, system.status, 0, 512)),
              ElementsAre("1.0 9/4/10/4 @650000 200"));
  Zel::traceSettingIs("");
  EXPECT_THAT(capture.traces(),
              testing::Contains("IngressPpPortToVdWriteCmd::reaches pp port 0 VLAN domain 512 "
                                "is not sent to FAP 0 (BCM88690_B0), which cannot hold it"));
}

// The layout is that of the FAPs present at the start, whatever FAPs have joined since.
TEST(PortCmds, TheDefaultInLifFollowsTheInLifLayout) {
  // start() fixes the in-LIF layout, so the joining chip has to replace FAP 0 after it; in the
  // other order that chip would count in the layout.
  const auto write = [](Switch&& system, VornLifIndex lif, U8 joining = 0) {
    system.start();
    if (joining) system.status->fapIs(0, Vorn::FapRevision::of(ChipType{joining}));
    return system.sent(vttPpPortConfigWriteCmdFactory(allFaps, system.status, 3, lif, 7, system.properties));
  };
  // Row 5 of bank 2 is 0x10005. Shifted left by 9 it gives 2000a00, and by 10, on chip type 11,
  // 4001400.
  EXPECT_THAT(write({10, 11}, {5, 2}),
              ElementsAre("0.0 9/18/2/12 @760003 7 2000a00 0", "1.0 9/6/10/12 @760003 7 4001400 0"));
  // With a first-generation chip at the start, row 5 becomes row 8: 0x10008 shifted left by 9 is
  // 2001000.
  EXPECT_THAT(write({8, 10}, {5, 2}), ElementsAre("1.0 9/18/2/12 @760003 7 2001000 0"));
  EXPECT_THAT(write({10, 10}, {5, 2}, 8), ElementsAre("1.0 9/18/2/12 @760003 7 2000a00 0"));
  // Past the rows that the first generation's layout would give it.
  EXPECT_THAT(write({10, 10}, {32767, 2}, 8), ElementsAre("1.0 9/18/2/12 @760003 7 2fffe00 0"));
  EXPECT_THAT(write({10}, {}), ElementsAre("0.0 9/18/2/12 @760003 7 0 0"));
}

TEST(PortCmds, AVirtualPortKeyTakesOneHalfOfItsOwnRow) {
  const Switch system{10};
  // Port 0x123 starts at bit 6 for even entry 6 (0x123 << 6 is 48c0) and at bit 24 for odd entry
  // 7, where its top bit falls into the second word.
  EXPECT_THAT(system.sent(prtVirtualPortTcamKeyWriteCmdFactory(allFaps, system.status, 6, 0x123)),
              ElementsAre("0.0 9/16/2/12 @700006 48c9 7fb7000 0"));
  const auto odd = prtVirtualPortTcamKeyWriteCmdFactory(allFaps, system.status, 7, 0x123);
  odd->coreInfoIs(Vorn::CoreInfo::core1);
  EXPECT_THAT(system.sent(odd), ElementsAre("0.1 9/30/9/12 @700007 23000011 fb700001 7"));
}

TEST(PortCmds, AVirtualPortActionKeepsAsMuchOfThePortAsTheChipHas) {
  const Switch system{10, 11};
  // On FAP 0 the last argument keeps 8 bits: 0x123 << 8 | 0xab is 123ab. On FAP 1 it is whole:
  // 0x123 << 10 | 0x1ab is 48dab.
  EXPECT_THAT(system.sent(prtVirtualPortTcamActionWriteCmdFactory(allFaps, system.status, 6, 0x123, 0x1ab)),
              ElementsAre("0.0 9/16/2/4 @540006 123ab", "1.0 9/4/10/4 @540006 48dab"));
}

// FAP 1 comes up as a Jericho, which has no such table, and FAP 2 as a chip of one core.
TEST(PortCmds, AVirtualPortWriteGoesToTheFapsThatComeUpSinceThatHaveItsCore) {
  Switch system{10};
  const auto onCore = [&](Vorn::CoreInfo core) {
    const Ptr<Vorn::VornSchanCmdlet> writes[] = {
        prtVirtualPortTcamKeyWriteCmdFactory(allFaps, system.status, 6, 0x123),
        prtVirtualPortTcamActionWriteCmdFactory(allFaps, system.status, 6, 0x123, 0x1ab)};
    for (const auto& write : writes) write->coreInfoIs(core);
    return std::to_array(writes);
  };
  const auto core0 = onCore(Vorn::CoreInfo::core0), core1 = onCore(Vorn::CoreInfo::core1);
  system.status->fapIs(1, Vorn::FapRevision::of(ChipType{6}));
  system.status->fapIs(2, Vorn::FapRevision::of(ChipType{11}));
  const Zel::Capture capture;
  Zel::traceSettingIs("SchanCmdTypes/0");
  for (const auto& write : core0) {
    EXPECT_THAT(system.sent(write), ElementsAre(StartsWith("0.0 "), StartsWith("2.0 ")));
  }
  for (const auto& write : core1) EXPECT_THAT(system.sent(write), ElementsAre(StartsWith("0.1 ")));
  Zel::traceSettingIs("");
  // Port 0x123 prints as 291. Only FAP 2, which has the table but not the core, is reported; FAP 1
  // leaves no line.
  const std::string left =
      "::reaches entry 6 of system port 291 on core1 is not sent to FAP 2 "
      "(BCM88800_A0), which cannot hold it";
  EXPECT_THAT(capture.traces(),
              ElementsAre("PrtVirtualPortTcamKeyWriteCmd" + left, "PrtVirtualPortTcamActionWriteCmd" + left));
}

}  // namespace
}  // namespace Hardware::VornTunnel
