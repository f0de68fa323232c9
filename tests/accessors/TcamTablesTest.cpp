/*
 * Checks the TCAM bank and action tables and the key and action images that go with them. The two
 * tables have real sizes and addresses on each chip, while the images share one set of
 * placeholder-like facts and matter for their bit layouts. The image tests set fields by name and
 * compare raw words or bytes, which fixes both the position and the width of a field. One action
 * type also carries a type value that tells its variants apart.
 */
#include "accessors/Ip6VrfSelectionTcamAction.h"
#include "accessors/Ipv4TtTcamAction.h"
#include "accessors/IrppCrossStageVar2.h"
#include "accessors/TcamActionTable.h"
#include "accessors/TcamBankIp6VrfSelection.h"
#include "accessors/TcamBankIpv4Tt.h"
#include "accessors/TcamBankTable.h"
#include "accessors/TcamBankTableFormatter.h"
#include "tests/accessors/Harness.h"

namespace AccessorTest {
namespace {

using namespace Hardware;
using enum ChipType;

// Its first and last bits show where a 128-bit field lies.
Raw128 addressEnds() {
  Raw128 address;
  // Word 0 is the least significant, so the two marks are bits 0 and 127 of the address.
  address.words[0] = 1;
  address.words[3] = 0x80000000;
  return address;
}

TEST(TcamBankTable, LayoutsFactsAndAddresses) {
  const Schema& schema = TcamBankTable::schema;
  expectLayouts(schema, {{firstGeneration, "0", 6, "0-179"}, {secondGeneration, "0", 5, "0-333"}});
  // Chips 6, 7, 15 and 16 have half as many rows as the others. A row takes 6 words for its 180
  // bits in the first generation and 11 words for 334 bits in the second.
  expectFacts(schema, {{"4-5,8", "0", 65536, 6, 1, 1},
                       {"6-7", "0", 32768, 6, 1, 1},
                       {"10,12", "0", 65536, 11, 1, 2},
                       {"11,14", "0", 65536, 11, 1, 1},
                       {"15-16", "0", 32768, 11, 1, 1}});
  expectAddresses(schema, {{"4-7", "0", 0, 32767, 0, 0x1a007fff, 0, 63},
                           {"8", "0", 0, 65535, 0, 0x1a00ffff, 0, 70},
                           {"10", "0", 0, 9, 0, 0x1000009, 4, 6},
                           {"10", "0", 1, 9, 0, 0x1000009, 6, 6},
                           {"11", "0", 0, 9, 0, 0x1000009, 28, 12},
                           {"12,14", "0", 0, 9, 0, 0x1000009, 16, 36},
                           {"12", "0", 1, 9, 0, 0x1000009, 18, 36},
                           {"15-16", "0", 0, 9, 0, 0x1000009, 0, 19}});
}

TEST(TcamBankTable, ARowTakesAsManyDataBitsAsItsGenerationHas) {
  const auto image = [](ChipType chip) {
    TcamBankTable::WithStorage row(chip, 0);
    row.tcamCpuCmdWrIs(1);
    row.tcamCpuCmdCmpIs(1);
    row.tcamCpuCmdValidIs(2);
    Raw512 data;
    // The data field starts at bit 4 and has 164 bits in the first generation and 328 in the
    // second. The marks sit on both sides of each limit: bits 163 and 327 are the last ones that
    // fit, 164 and 328 the first ones that do not.
    for (int bit : {0, 163, 164, 327, 328}) data.bitsIs(bit, 1, 1);
    row.tcamCpuCmdDiIs(data);
    return words(row);
  };
  // Data bit 163 lands on bit 167, which is 0x80 in word 5. The valid field follows at bit 168,
  // and its value 2 adds 0x200. Bit 168 itself stays clear, so the surplus data bit 164 was
  // dropped and did not spill into it.
  EXPECT_EQ(image(bcm88375A0), (Words{0x19, 0, 0, 0, 0, 0x280}));
  EXPECT_EQ(image(bcm88690B0), (Words{0x19, 0, 0, 0, 0, 0x180, 0, 0, 0, 0, 0x2800}));
}

TEST(TcamActionTable, LayoutsFactsAndAddresses) {
  const Schema& schema = TcamActionTable::schema;
  expectLayouts(schema, {{firstGeneration, "0", 1, "0-23"}, {secondGeneration, "0", 1, "0-31"}});
  expectFacts(schema, {{"4-5,8", "0", 2048, 1, 24, 1},
                       {"6-7", "0", 1024, 1, 24, 1},
                       {"10,12", "0", 2048, 2, 24, 2},
                       {"11,14", "0", 2048, 2, 24, 1},
                       {"15-16", "0", 1024, 2, 24, 1}});
  // The 24 arrays follow each other, so the last entry is at base + 24 * 2048 - 1 = 0x1a10bfff.
  // With 1024 entries the same step puts array 1 at base + 0x400.
  expectAddresses(schema, {{"4-5", "0", 0, 2047, 23, 0x1a10bfff, 0, 63},
                           {"6-7", "0", 0, 1023, 23, 0x1a105fff, 0, 63},
                           {"10", "0", 1, 5, 1, 0x1100805, 6, 6},
                           {"15-16", "0", 0, 0, 1, 0x1100400, 0, 19}});
}

TEST(TcamImages, Layouts) {
  expectLayouts(TcamBankIpv4Tt::schema, {{secondGeneration, "0", 8, "0-112"}});
  expectLayouts(TcamBankTableFormatter::schema,
                {{firstGeneration, "0", 2, "0-137"}, {secondGeneration, "0", 5, "0-154"}});
  expectLayouts(TcamBankIp6VrfSelection::schema, {{secondGeneration, "0", 4, "0-266"}});
  expectLayouts(Ipv4TtTcamAction::schema, {{secondGeneration, "0", 1, "0-19"}});
  expectLayouts(Ip6VrfSelectionTcamAction::schema, {{secondGeneration, "0", 1, "0-23"}});
  expectLayouts(IrppCrossStageVar2::schema, {{secondGeneration, "0-2", 2, "0-23"}});
}

TEST(TcamImages, FactsAndAddresses) {
  for (const Schema* schema :
       {&TcamBankIpv4Tt::schema, &TcamBankTableFormatter::schema, &TcamBankIp6VrfSelection::schema,
        &Ipv4TtTcamAction::schema, &Ip6VrfSelectionTcamAction::schema, &IrppCrossStageVar2::schema}) {
    // The entry count is the largest 32-bit number and the address is simply the entry number, 7
    // for entry 7. The 20 words per entry are far more than the layouts above use.
    expectFacts(*schema, {{secondGeneration, "0", 4294967295, 20, 1, 1}});
    expectAddresses(*schema, {{"10", "0", 0, 7, 0, 7, 10, 1},
                              {"11", "0", 0, 7, 0, 7, 4, 5},
                              {"12,14", "0", 0, 7, 0, 7, 28, 12},
                              {"15-16", "0", 0, 7, 0, 7, 16, 15}});
  }
  expectFacts(TcamBankTableFormatter::schema, {{firstGeneration, "0", 4294967295, 20, 1, 1}});
  expectAddresses(
      TcamBankTableFormatter::schema,
      {{"4-5", "0", 0, 3, 0, 3, 0, 118}, {"6-7", "0", 0, 3, 0, 3, 0, 120}, {"8", "0", 0, 3, 0, 3, 0, 115}});
}

TEST(TcamImages, Ipv4Key) {
  TcamBankIpv4Tt::WithStorage key(bcm88690B0, 0);
  key.layerTypeIs(3);
  key.ipv4TunnelTypeIs(9);
  key.ipv4SipIs(0x0a000001);
  key.ipv4DipIs(0xc0a80102);
  key.vrfIs(0x1234);
  key.vrfSelectionLabelIs(0x56);
  key.ipProtocolIs(47);
  key.ipv4TosIs(0xb8);
  // The fields start at bits 0, 5, 9, 41, 73, 89, 97 and 105, in the order in which they are set.
  // The first word is 3 + (9 << 5) + (1 << 9) = 0x323, and the last is (0x2f << 1) + (0xb8 << 9) =
  // 0x1705e. Both addresses cross a word border.
  EXPECT_EQ(words(key), (Words{0x00000323, 0x50020414, 0xac246981, 0x1705e}));
}

TEST(TcamImages, TheIpv6DestinationMovesWithTheGeneration) {
  TcamBankTableFormatter::WithStorage first(bcm88680A0, 0);
  first.ipv6DipIs(addressEnds());
  first.vrfIs(0x123);
  // In the first generation the destination fills bits 0 to 127 and the vrf begins right after it,
  // in word 4.
  EXPECT_EQ(words(first), (Words{1, 0, 0, 0x80000000, 0x123}));

  TcamBankTableFormatter::WithStorage second(bcm88690B0, 0);
  second.ipv6DscpIs(0x2e);
  second.vrfSelectionLabelIs(1);
  second.vrfIs(0x123);
  second.ipQualifierAdditionalHeader2NdIs(0x11);
  second.ipv6DipIs(addressEnds());
  // Here four short fields come first, at bits 0, 6, 11 and 22, and the destination starts at bit
  // 27. Its two marks become 0x08000000 in word 0 and bit 154, which is 0x4000000 in word 4.
  EXPECT_EQ(words(second), (Words{0x0c49186e, 0, 0, 0, 0x4000000}));
}

TEST(TcamImages, Ipv6VrfSelectionKey) {
  TcamBankIp6VrfSelection::WithStorage key(bcm88850A0, 0);
  key.ipv6DscpIs(0x2e);
  key.vrfSelectionLabelIs(0x11);
  key.ipv6SipIs(addressEnds());
  // The first word is 0x2e + (0x11 << 6) = 0x46e. The source address occupies bits 139 to 266, so
  // its marks are bit 11 of word 4 and bit 10 of word 8.
  EXPECT_EQ(words(key), (Words{0x46e, 0, 0, 0, 0x800, 0, 0, 0, 0x400}));
}

TEST(IrppCrossStageVar2, TheResultTypeTellsTheKindOfInLif) {
  // The in-lif value fills the low 20 bits and the type the top 4. For 0xabcde the third byte thus
  // ends in a, and its upper digit is the type: 1, 6 or 7 for variants 0, 1 and 2. The test never
  // sets that type itself.
  const struct {
    U8 variant;
    void (IrppCrossStageVar2::*inLifIs)(U32);
    U8 thirdByte;
  } cases[] = {
      {0, &IrppCrossStageVar2::inLifIs, 0x1a},
      {1, &IrppCrossStageVar2::vxlanInLifIs, 0x6a},
      {2, &IrppCrossStageVar2::vxlanHolloInLifIs, 0x7a},
  };
  for (const auto& [variant, inLifIs, thirdByte] : cases) {
    U8 image[3] = {0xff, 0xff, 0xff};
    IrppCrossStageVar2 action(bcm88690B0, image, sizeof image, /*existing=*/false, variant);
    (action.*inLifIs)(0xabcde);
    EXPECT_THAT(image, testing::ElementsAre(0xde, 0xbc, thirdByte));
    // An image must be recognised as its own variant and rejected as the other two, which works
    // because the three types differ.
    for (U8 other : {0, 1, 2}) {
      EXPECT_EQ(IrppCrossStageVar2::isIrppCrossStageVar2(bcm88690B0, image, sizeof image, other),
                other == variant);
    }
  }

  // In these bytes the type is 6 and the value 5. Opening them as an existing image compares the
  // type with the variant, so variant 1 reads 5 while variant 2, which expects 7, stops at an
  // assertion.
  U8 vxlan[3] = {0x05, 0x00, 0x60};
  EXPECT_EQ(IrppCrossStageVar2(bcm88690B0, vxlan, sizeof vxlan, /*existing=*/true, 1).vxlanInLif(), 5u);
  EXPECT_DEATH(IrppCrossStageVar2(bcm88690B0, vxlan, sizeof vxlan, /*existing=*/true, 2),
               asserts("({ U8 n = 0; getBuf( buf_, len_, (U8 *)&n, sizeof( U8 ), 4, 20 ); ( n == 7 ); })"));
}

}  // namespace
}  // namespace AccessorTest
