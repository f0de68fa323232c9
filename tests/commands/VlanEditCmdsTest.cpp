/*
 * Builds the writes for VLAN edits and compares them, as text, with what the cores of a simulated
 * switch receive. The factories take a FAP mask, the chip status and the edit, and sent() gives
 * one line for each FAP and core that the command reaches. A line starts with FAP.core and ends
 * with the address after @ and the data words in hex. An empty list means that no chip took the
 * command, while some arguments out of range raise RangeError instead.
 */
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "commands/EvecCmds.h"
#include "commands/IvecCmds.h"
#include "commands/RegisterCmds.h"
#include "tests/commands/Switch.h"

namespace Hardware::VornTunnel {
namespace {

using namespace CommandTest;
using testing::ElementsAre;

// No two fields of one width are equal, so that a swap shows.
template <class Format>
Format someEdit() {
  Format format;
  format.tagsToRemoveIs(2);
  format.outerTpidIndexIs(1);
  format.innerTpidIndexIs(3);
  format.outerVidSrcIs(Vorn::VidSource{3});
  format.innerVidSrcIs(Vorn::VidSource{4});
  format.outerPcpDeiSrcIs(Vorn::PcpDeiSource{1});
  format.innerPcpDeiSrcIs(Vorn::PcpDeiSource{2});
  return format;
}

// A two-core chip of each generation.
struct VlanEditCmds : testing::Test, Switch {
  // As the expected lines show, 8 becomes FAP 0 of the first generation and 10 becomes FAP 1, a
  // Jericho2.
  VlanEditCmds() : Switch{8, 10} {}

  const EvecFormat egress = someEdit<EvecFormat>();
};

TEST_F(VlanEditCmds, TheEvecRowGoesToTheFirstGenerationIfThatHasIt) {
  EvecValue value;
  value.evec0Is(egress);
  EXPECT_THAT(sent(aradEvecWriteCmdFactory(allFaps, status, Vorn::EvecIndex(5, 2), value)),
              ElementsAre("0.0 9/0/52/8 @1c0022 b71a 0", "0.1 9/0/53/8 @1c0022 b71a 0"));
  // FAP 0 has no row for index 40 and FAP 1 does not take this kind of row, so nothing is sent and
  // no error is raised.
  EXPECT_THAT(sent(aradEvecWriteCmdFactory(allFaps, status, Vorn::EvecIndex(40, 2), value)), ElementsAre());
}

TEST_F(VlanEditCmds, FormatMappingAndEncapsulationGoToJericho2) {
  EXPECT_THAT(sent(evecFormatWriteCmdFactory(allFaps, status, 9, egress)),
              ElementsAre("1.0 9/30/2/4 @1830009 9318e", "1.1 9/12/10/4 @1830009 9318e"));
  EXPECT_THAT(sent(evecMappingWriteCmdFactory(allFaps, status, Vorn::EvecIndex(5, 2), 9)),
              ElementsAre("1.0 9/30/2/4 @1820085 589", "1.1 9/12/10/4 @1820085 589"));
  // Against index 5 the address drops by one and the data go from 0x589 to 0x509: bit 7 is set for
  // the odd index and clear for the even one.
  EXPECT_THAT(sent(evecMappingWriteCmdFactory(allFaps, status, Vorn::EvecIndex(4, 2), 9)),
              testing::Each(testing::EndsWith("@1820084 509")));
  EXPECT_THAT(sent(evecMappingWriteCmdFactory(allFaps, status, Vorn::EvecIndex(40, 2), 9)),
              testing::Each(testing::EndsWith(" 109")));
  // The last argument picks the table. The same edit gives 0x498c6 in the upper 20 bits of both
  // writes, and only the low 12 bits differ, 0xa00 against 0x300.
  EXPECT_THAT(sent(evecEncapWriteCmdFactory(allFaps, status, 4, egress, 0)),
              ElementsAre("1.0 9/28/2/4 @1b0004 498c6a00", "1.1 9/10/10/4 @1b0004 498c6a00"));
  EXPECT_THAT(sent(evecEncapWriteCmdFactory(allFaps, status, 41, egress, 1)),
              ElementsAre("1.0 9/30/2/4 @2720029 498c6300", "1.1 9/12/10/4 @2720029 498c6300"));
}

TEST_F(VlanEditCmds, AnIvecReachesTheChipsThatHaveItsIndexAndCopy) {
  auto format = someEdit<Vorn::IvecFormat>();
  format.tpidProfileIs(5);
  const auto write = [&](U16 index, U8 variant) {
    return sent(ivecWriteCmdFactory(allFaps, status, index, format, variant));
  };
  EXPECT_THAT(write(63, 1), ElementsAre("0.0 9/0/50/4 @6c003f 12996d", "0.1 9/0/51/4 @6c003f 12996d",
                                        "1.0 9/30/2/4 @181003f 94659", "1.1 9/12/10/4 @181003f 94659"));
  // FAP 0 drops out for index 64 in copy 0 and for index 0 in copy 2, whereas copy 3 is refused
  // with an exception.
  EXPECT_THAT(write(64, 0), ElementsAre("1.0 9/26/2/4 @2270040 94659", "1.1 9/8/10/4 @2270040 94659"));
  EXPECT_THAT(write(0, 2), ElementsAre("1.0 9/24/2/4 @2f10000 94659", "1.1 9/6/10/4 @2f10000 94659"));
  EXPECT_THROW(write(0, 3), Zel::RangeError);
}

TEST_F(VlanEditCmds, AnIvectRowKeepsItsNeighboursAndZeroesTheEmptyOnes) {
  IvectWriteCmdData row;
  // 128 marks an empty position. The chip's field has seven bits, 0 to 127, so an empty position
  // goes out as zero.
  for (U8 position = 0; position < 8; ++position) row.entryIvecsIs(position, 128);
  const auto write = [&](U32 profile, U8 variant) {
    return sent(ivectWriteCmdFactory(allFaps, status, {profile, 2}, 9, row, variant));
  };
  // Profile 3 is position 3 of its row, at seven bits a position, so entry 9 lands at bit 21: 9 <<
  // 21 = 0x1200000. Profile 8 below opens the next row, 0x11, at bit 0.
  EXPECT_THAT(write(3, 1), ElementsAre("1.0 9/8/2/8 @7c0010 1200000 0", "1.1 9/22/9/8 @7c0010 1200000 0"));
  EXPECT_THAT(write(8, 0), ElementsAre("1.0 9/18/2/8 @7f0011 9 0", "1.1 9/0/10/8 @7f0011 9 0"));

  // The entry being written wins over the 77 at position 3. Position 0 gives 1, position 4 gives
  // 127 << 28, which spills into the second word as 7, and position 7 gives 2 << 49, which is
  // 0x40000 there. The empty position 5 adds nothing, and position 8 lies outside the row. FAP 0
  // gets a plain 9 without neighbours.
  row = IvectWriteCmdData("[[0, 1], [3, 77], [4, 127], [5, 128], [7, 2], [8, 5]]");
  EXPECT_THAT(write(3, 0),
              ElementsAre("0.0 9/0/62/4 @430013 9", "0.1 9/0/63/4 @430013 9",
                          "1.0 9/18/2/8 @7f0010 f1200001 40007", "1.1 9/0/10/8 @7f0010 f1200001 40007"));

  EXPECT_THROW(write(3, 2), Zel::RangeError);
  // An entry that a host put in the row by name, past what the chip's field holds, is not sent to it.
  row.entryIvecsIs(6, 129);
  EXPECT_THAT(write(3, 1), ElementsAre());
}

TEST_F(VlanEditCmds, OnlyTheCopiesOfATpidRegisterGoToEveryCore) {
  const auto write = [&](U8 reg, U8 variant) {
    return tpidRegWriteCmdFactory(allFaps, status, reg, {0x8100, 0x88a8}, variant);
  };
  // Copy 0 is written once, through core 0. The first TPID fills the low half of the word, so
  // 0x8100 and 0x88a8 give 0x88a88100.
  EXPECT_THAT(sent(write(0, 0)), ElementsAre("1.0 13/0/0/4 @e8 88a88100"));
  EXPECT_THAT(sent(write(1, 0)), ElementsAre("1.0 13/0/0/4 @e9 88a88100"));
  EXPECT_THAT(sent(write(2, 0)), ElementsAre("1.0 13/0/0/4 @f1 88a88100"));
  EXPECT_THAT(sent(write(1, 2)), ElementsAre("1.0 13/26/2/4 @e9 88a88100", "1.1 13/8/10/4 @e9 88a88100"));
  EXPECT_THAT(sent(write(0, 1)), ElementsAre("1.0 13/24/2/4 @e8 88a88100", "1.1 13/6/10/4 @e8 88a88100"));
  // The bytes run from the lowest up and begin with a zero, so the expected string needs its
  // explicit length of 4.
  EXPECT_EQ(write(0, 0)->tpidRegData_py(), std::string("\x00\x81\xa8\x88", 4));
}

// Each chip has three registers of five copies. A write made by name for any other is refused when it is
// made.
TEST_F(VlanEditCmds, ATpidRegisterOrCopyThatNoChipHasIsRefused) {
  const auto make = [&](U32 reg, U32 variant) {
    return Zel::construct("Hardware::VornTunnel::TpidRegWriteCmd", {"{1}", status, reg, 0x88a88100, variant});
  };
  for (const auto& [reg, variant] : {std::pair{3, 0}, {255, 1}, {0, 5}, {2, 255}}) {
    EXPECT_THROW(make(reg, variant), Zel::RangeError) << reg << ' ' << variant;
  }
  EXPECT_THAT(sent(make(2, 4).as<Ptr<const Quillix::SchanCmd>>()),
              ElementsAre("1.0 13/30/2/4 @f1 88a88100", "1.1 13/12/10/4 @f1 88a88100"));
}

TEST_F(VlanEditCmds, TheFirstGenerationTakesTheLowHalfOfTheSizeImage) {
  const auto cmd = fheiIveSizeWriteCmdFactory(allFaps, status, Raw256{{1, 2, 3, 4, 5, 6, 7, 0x41000000}});
  // FAP 0 receives words 0 to 3, which are 16 of the 32 bytes. The command itself keeps the whole
  // image, whose last byte is 0x41, the letter A.
  EXPECT_THAT(sent(cmd), ElementsAre("0.0 13/0/64/16 @1eb 1 2 3 4", "0.1 13/0/65/16 @1eb 1 2 3 4"));
  EXPECT_THAT(cmd->fheiIveSizeData_py(), testing::AllOf(testing::SizeIs(32), testing::EndsWith("A")));
}

// A write made before a chip that cannot hold it came up, or for a mask that names such a chip, reaches the
// others only. Of the first generation, only the later chip takes TPID index 7 in an EVEC row.
TEST(VlanEditJoin, AnEditIsNotSentToAChipThatCannotHoldIt) {
  const Switch system{4, 8, 10};
  auto ingress = someEdit<Vorn::IvecFormat>();
  ingress.tpidProfileIs(200);
  auto egress = someEdit<EvecFormat>();
  egress.outerTpidIndexIs(7);
  EvecValue value;
  value.evec0Is(egress);
  const Zel::Capture capture;
  Zel::traceSettingIs("SchanCmdTypes/0");
  const auto routes = [&](const Ptr<const Quillix::SchanCmd>& cmd) {
    std::vector<std::string> routes;
    for (const std::string& line : system.sent(cmd)) routes.push_back(line.substr(0, 3));
    return routes;
  };
  // TPID profile 200 and, below, IVEC index 75 fit only FAP 2. For the EVEC row FAP 2 is out, as
  // it does not take that kind, and so is FAP 0, which cannot hold TPID index 7.
  EXPECT_THAT(routes(ivecWriteCmdFactory(allFaps, system.status, 63, ingress, 1)), ElementsAre("2.0", "2.1"));
  EXPECT_THAT(routes(ivectWriteCmdFactory(allFaps, system.status, {3, 2}, 75, {}, 0)),
              ElementsAre("2.0", "2.1"));
  EXPECT_THAT(routes(aradEvecWriteCmdFactory(allFaps, system.status, Vorn::EvecIndex(5, 2), value)),
              ElementsAre("1.0", "1.1"));
  Zel::traceSettingIs("");
  const std::string left = " is not sent to FAP 0 (BCM88375_A0), which cannot hold it";
  EXPECT_THAT(
      capture.traces(),
      testing::IsSupersetOf(
          {testing::AllOf(testing::StartsWith("IvecWriteCmd::reaches "), testing::EndsWith(" at 63" + left)),
           testing::AllOf(testing::StartsWith("IvectWriteCmd::reaches 75 at "), testing::EndsWith(left)),
           testing::AllOf(testing::StartsWith("AradEvecWriteCmd::reaches "), testing::EndsWith(left))}));
}

TEST_F(VlanEditCmds, TheTraceTellsWhatWasWritten) {
  const Zel::Capture capture;
  Zel::traceSettingIs("SchanCmdTypes/5");
  sent(evecFormatWriteCmdFactory({1}, status, 9, egress));
  sent(ivectWriteCmdFactory({1}, status, {3, 2}, 9, {}, 1));
  Zel::traceSettingIs("");
  EXPECT_THAT(capture.traces(),
              testing::IsSupersetOf(
                  {"EvecFormatWriteCmd::fillSchanCmdlet():  chipType: BCM88690_B0 coreId: 1 fapmask: {1} "
                   "address: 0x1830009 data0: 0x9318e",
                   "IvectWriteCmd::fillSchanCmdlet Table index=16, ivecIndex=9, dstBlk=9, addr=8126480 "
                   "chipType: BCM88690_B0 coreId: 1"}));
}

}  // namespace
}  // namespace Hardware::VornTunnel
