/*
 * Checks registers, which go through the same schema checks as tables but have a single entry.
 * Beyond layouts and addresses, the tests cover a value wider than 64 bits, the halves of a 32-bit
 * register, and what happens when a register is asked for facts that belong to tables or for an
 * instance it lacks. Failures come in two kinds: an assertion that ends the process, or a false
 * result with a trace line.
 */
#include "accessors/FheiIveSizeReg.h"
#include "accessors/GlobalTpid.h"
#include "base/zel/Output.h"
#include "base/zel/Trace.h"
#include "tests/accessors/Harness.h"

namespace AccessorTest {
namespace {

using namespace Hardware;

TEST(FheiIveSizeReg, LayoutsFactsAndAddresses) {
  const Schema& schema = FheiIveSizeReg::schema;
  expectLayouts(schema, {{firstGeneration, "0", 1, "0-127"}, {secondGeneration, "0", 1, "0-255"}});
  expectFacts(schema, {{"4,5,8", "0", 1, 4, 1, 2},
                       {"6,7", "0", 1, 4, 1, 1},
                       {"10,12", "0", 1, 8, 1, 2},
                       {"11,14-16", "0", 1, 8, 1, 1}});
  // The address is a plain register number here, and it depends on the chip: 488 or 491 in the
  // first generation, 782 or 785 in the second. Two instances again share it and differ in the
  // last value, on some chips also in the one before.
  expectAddresses(schema, {{"4,5", "0", 0, 0, 0, 488, 0, 60},
                           {"4,5", "0", 1, 0, 0, 488, 0, 61},
                           {"6,7", "0", 0, 0, 0, 491, 0, 60},
                           {"8", "0", 0, 0, 0, 491, 0, 64},
                           {"8", "0", 1, 0, 0, 491, 0, 65},
                           {"10", "0", 0, 0, 0, 782, 14, 2},
                           {"10", "0", 1, 0, 0, 782, 28, 9},
                           {"11", "0", 0, 0, 0, 782, 8, 9},
                           {"12,14", "0", 0, 0, 0, 785, 10, 14},
                           {"12", "0", 1, 0, 0, 785, 10, 26},
                           {"15,16", "0", 0, 0, 0, 782, 2, 18}});
}

TEST(FheiIveSizeReg, FirstGenerationTakesTheLowHalfOfTheValue) {
  // The eight words run from least to most significant, so a 128-bit register keeps words 0 to 3
  // and reads back with zeros above them.
  const Raw256 value{{1, 2, 3, 4, 5, 6, 7, 8}};
  // This accessor works on a buffer of the caller, which must outlive it. Sixteen bytes hold
  // exactly the 128 bits of this generation.
  U8 buf[16];
  FheiIveSizeReg narrow(ChipType::bcm88470A0, buf, sizeof buf, /*existing=*/false, 0);
  narrow.pphFheiIveSizeIs(value);
  EXPECT_EQ(narrow.pphFheiIveSize(), (Raw256{{1, 2, 3, 4}}));
  // The second argument picks a 64-bit piece of the field. Piece 2 would be words 4 and 5, which
  // lie past the narrow register, so it reads as 0. On the wide register below, piece 3 is words 6
  // and 7, giving 7 in its low half and 8 in its high half.
  EXPECT_EQ(narrow.stringField("pphFheiIveSize", 2), 0u);

  FheiIveSizeReg::WithStorage wide(ChipType::bcm88690B0, 0);
  wide.pphFheiIveSizeIs(value);
  EXPECT_EQ(wide.getAllFields(), value);
  EXPECT_EQ(wide.stringField("pphFheiIveSize", 3), 0x8'00000007u);
}

TEST(FheiIveSizeReg, CannotBeSetByIdOrName) {
  FheiIveSizeReg::WithStorage reg(ChipType::bcm88850A0, 0);
  // 298 is the id of the register's one field. It is 256 bits wide, more than the 64-bit setters
  // can carry, and both the setter by id and the setter by name end in an assertion.
  EXPECT_EQ(reg.fieldWidth(298), 256);
  EXPECT_DEATH(reg.setField64(298, 0), asserts("false"));
  EXPECT_DEATH(reg.stringFieldIs("pphFheiIveSize", 0), asserts("false"));
  // Names are matched with their case, so this spelling fails with a different message, as an
  // unknown field.
  EXPECT_DEATH(reg.stringFieldIs("pphfheiivesize", 0), "fieldName not found or is const.");
}

TEST(GlobalTpid, LayoutsFactsAndAddresses) {
  // The three registers agree in everything but their number, so one loop checks them all.
  const std::pair<const Schema&, U32> registers[] = {
      {GlobalTpid_0_1::schema, 232}, {GlobalTpid_2_3::schema, 233}, {GlobalTpid_4_5::schema, 241}};
  for (const auto& [schema, address] : registers) {
    expectLayouts(schema, {{secondGeneration, "0-4", 2, "0-31"}});
    expectFacts(schema,
                {{"10,12", "0", 1, 1, 1, 1}, {"10,12", "1-4", 1, 1, 1, 2}, {"11,14-16", "0-4", 1, 1, 1, 1}});
    // The variant leaves the register number alone and changes the last two values. On chips 10
    // and 12, variant 0 has one instance and variants 1 to 4 have two, as the facts above state.
    expectAddresses(schema, {{secondGeneration, "0", 0, 0, 0, address, 0, 0},
                             {"10", "1", 0, 0, 0, address, 24, 2},
                             {"10", "2", 0, 0, 0, address, 26, 2},
                             {"10", "3", 0, 0, 0, address, 28, 2},
                             {"10", "4", 0, 0, 0, address, 30, 2},
                             {"10", "1", 1, 0, 0, address, 6, 10},
                             {"10", "2", 1, 0, 0, address, 8, 10},
                             {"10", "3", 1, 0, 0, address, 10, 10},
                             {"10", "4", 1, 0, 0, address, 12, 10},
                             {"11", "1", 0, 0, 0, address, 0, 9},
                             {"11", "2", 0, 0, 0, address, 20, 5},
                             {"11", "3", 0, 0, 0, address, 2, 9},
                             {"11", "4", 0, 0, 0, address, 8, 4},
                             {"12,14", "1", 0, 0, 0, address, 24, 13},
                             {"12,14", "2", 0, 0, 0, address, 26, 13},
                             {"12,14", "3", 0, 0, 0, address, 28, 13},
                             {"12,14", "4", 0, 0, 0, address, 30, 13},
                             {"12", "1", 1, 0, 0, address, 24, 25},
                             {"12", "2", 1, 0, 0, address, 26, 25},
                             {"12", "3", 1, 0, 0, address, 28, 25},
                             {"12", "4", 1, 0, 0, address, 30, 25},
                             {"15,16", "1", 0, 0, 0, address, 24, 17},
                             {"15,16", "2", 0, 0, 0, address, 8, 8},
                             {"15,16", "3", 0, 0, 0, address, 16, 9},
                             {"15,16", "4", 0, 0, 0, address, 24, 9}});
  }
}

// Takes the setters as member pointers so that one body serves three classes whose setters have
// different names. The two values differ, so swapped halves would give 0x810088a8 instead.
template <class Register>
void expectHalves(void (Register::*lowIs)(U16), void (Register::*highIs)(U16)) {
  typename Register::WithStorage first(ChipType::bcm88690B0, 0);
  (first.*lowIs)(0x8100);
  (first.*highIs)(0x88a8);
  EXPECT_EQ(first.getAllFields(), 0x88a8'8100u);

  // The generic names of the halves must reach the same bits as the specific ones, here on another
  // chip and variant.
  typename Register::WithStorage other(ChipType::bcm88480A0, 3);
  other.field015Is(0x8100);
  other.field1631Is(0x88a8);
  EXPECT_EQ(other.getAllFields(), 0x88a8'8100u);
}

TEST(GlobalTpid, HoldsTheEvenTpidInItsLowHalf) {
  expectHalves(&GlobalTpid_0_1::tpid0Is, &GlobalTpid_0_1::tpid1Is);
  expectHalves(&GlobalTpid_2_3::tpid2Is, &GlobalTpid_2_3::tpid3Is);
  expectHalves(&GlobalTpid_4_5::tpid4Is, &GlobalTpid_4_5::tpid5Is);
}

TEST(Register, HasItsOwnFactsAndNotThoseOfATable) {
  // Questions that make sense for tables alone, such as the number of entries, end the process
  // when put to a register. Callers therefore have to look at isTable() first.
  const FheiIveSizeReg::WithStorage reg(ChipType::bcm88690B0, 0);
  EXPECT_FALSE(reg.isTable());
  EXPECT_EQ(FheiIveSizeReg::regWidth(ChipType::bcm88690B0, 0), 8);
  EXPECT_EQ(reg.maxIdentifier(), 0u);
  EXPECT_EQ(reg.addrStride(), 1u);
  EXPECT_DEATH(reg.entries(), "entries invalid for this class");
  EXPECT_DEATH(reg.tableVariantCount(), asserts("false"));
  EXPECT_DEATH(reg.entrySpans(), asserts("false"));
}

TEST(Register, ALoneInstanceAnswersToBothCores) {
  // These registers have one instance, yet identifier 1 is accepted and yields what identifier 0
  // does: number 232 with 0 and 0 for variant 0 of chip 10. Identifier 2 is already an error.
  expectAddresses(GlobalTpid_0_1::schema,
                  {{"10", "0", 1, 0, 0, 232, 0, 0}, {"11", "2", 1, 0, 0, 232, 20, 5}});

  const GlobalTpid_0_1::WithStorage reg(ChipType::bcm88800A0, 2);
  // One variable can stand for all three outputs because each call is expected to die before the
  // result matters.
  U32 out = 0;
  EXPECT_DEATH(reg.getSchanAddress(out, out, out, 2, 0, 0),
               asserts("hasIdentifier( chipType, variant, identifier )"));
  EXPECT_DEATH(reg.getSchanAddress(out, out, out, 0, 1, 0), asserts("tableEntry == 0"));
  EXPECT_DEATH(reg.getSchanAddress(out, out, out, 0, 0, 1), asserts("arrayIndex < 1"));
}

TEST(Register, TwoInstancesAcceptAThirdIdentifierButGiveItNoAddress) {
  // Variant 1 of this chip has two instances, 0 and 1. Identifier 2 still passes the range check,
  // so a caller must test the result of the address lookup and not rely on hasIdentifier() alone.
  const GlobalTpid_0_1::WithStorage reg(ChipType::bcm88690B0, 1);
  EXPECT_TRUE(reg.hasIdentifier(2));
  EXPECT_FALSE(reg.hasIdentifier(3));

  // Distinct starting values make it visible that a failed lookup leaves its three outputs as they
  // were.
  U32 schanAddr = 7, accType = 8, dstBlk = 9;
  Zel::Capture capture;
  // Tracing has to be on before the lookup and is switched off right after it, so that the capture
  // holds this one line and the setting does not leak into other tests.
  Zel::traceSettingIs("AsicUtilsVornTunnelMetaInfo/0");
  EXPECT_FALSE(reg.getSchanAddress(schanAddr, accType, dstBlk, 2, 0, 0));
  Zel::traceSettingIs("");
  EXPECT_EQ((Words{schanAddr, accType, dstBlk}), (Words{7, 8, 9}));
  EXPECT_THAT(
      capture.traces(),
      testing::ElementsAre("static bool Hardware::GlobalTpid_0_1::getSchanAddress(U32, U8, U32&, U32&, "
                           "U32&, U16, U32, U16) chipType: 10 variant: 1 failed."));
}

}  // namespace
}  // namespace AccessorTest
