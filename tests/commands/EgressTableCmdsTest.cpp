/*
 * Checks the exact messages that the EPNI ISID and EEDB AC commands produce. Each test builds a
 * Switch from chip type numbers, one per FAP, and passes a factory's command to sent(), whose text
 * names the FAP and core first, then the header, address and data words. A FAP that joins after
 * the command was made is covered too.
 */
#include "commands/AradEedbAcDownloadCmd.h"
#include "commands/EpniIsidCmds.h"
#include "tests/commands/Switch.h"

namespace Hardware::VornTunnel {
namespace {

using namespace CommandTest;
using testing::ElementsAre, testing::StartsWith;

TEST(EpniIsid, ARowAndARangeReachBothCores) {
  const Switch system{8};
  EXPECT_THAT(system.sent(aradEpniIsidWriteCmdFactory(allFaps, system.status, 12287, 0xabcdef)),
              ElementsAre("0.0 9/0/52/4 @172fff abcdef", "0.1 9/0/53/4 @172fff abcdef"));
  // 0x500002000 travels as two words, low half first: 2000, then 5. Index 2048 is 0x800, which
  // gives address 0x170800.
  EXPECT_THAT(system.sent(aradEpniIsidDownloadCmdFactory(allFaps, system.status, 2048, 0x500002000, 4, 1024)),
              ElementsAre("0.0 6/0/52/0 @170800 2000 5 4 0 400 0", "0.1 6/0/53/0 @170800 2000 5 4 0 400 0"));
}

TEST(EpniIsid, AJericho2ThatComesUpAfterAWriteWasMadeIsLeftOut) {
  Switch system{8};
  const Ptr<const Quillix::SchanCmd> writes[] = {
      aradEpniIsidWriteCmdFactory(allFaps, system.status, 5, 0xabcdef),
      aradEpniIsidDownloadCmdFactory(allFaps, system.status, 0, 0x500002000, 4, 2048)};
  system.status->fapIs(1, Vorn::FapRevision::of(ChipType{10}));
  for (const auto& write : writes) {
    EXPECT_THAT(system.sent(write), ElementsAre(StartsWith("0.0 "), StartsWith("0.1 ")))
        << write->typeData().name;
  }
}

TEST(EedbAcDownload, OnlyTheFirstGenerationAddressesTheBank) {
  const Switch system{8, 10};
  const auto cmd = aradEedbAcDownloadCmdFactory(allFaps, system.status, 0x20, 0x500002000, 12, 0x40, 3);
  // Bank 3 adds 0x3000 to the address on FAP 0; FAP 1 gets plain entry 0x20.
  EXPECT_THAT(system.sent(cmd),
              ElementsAre("0.0 6/0/56/0 @103020 2000 5 c 0 40 0", "1.0 6/10/1/0 @20 2000 5 c 0 40 0"));
  EXPECT_EQ(cmd->managedTableId(), VornMdb::ManagedTableId{28});

  SchanCmdletBuf buf;
  U32 entryIndex = 0, entryBits = 0;
  cmd->fillMdbSchanCmdlet(&buf, system.status->fapRevision(1), 0, entryIndex, entryBits);
  EXPECT_EQ(entryIndex, 0x20u);
  EXPECT_EQ(entryBits, 150u);

  // The factory takes this bank number; the check comes only when the command is sent.
  const auto unallocated = aradEedbAcDownloadCmdFactory(allFaps, system.status, 0, 0, 12, 1, 0xffffffff);
  EXPECT_DEATH(system.sent(unallocated), "Bank is not allocated.");
}

}  // namespace
}  // namespace Hardware::VornTunnel
