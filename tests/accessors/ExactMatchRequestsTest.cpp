/*
 * Checks the layouts, addresses, images and discriminators of the two exact-match request
 * accessors, IsemMgmtReq and EsemMgmtReq, against values spelled out here. The tile helpers show
 * that fields lie end to end, expectFrame applies them to what second-generation requests share,
 * and the format tables supply the keys and payloads that differ by variant. Image tests then
 * compare whole words, and death tests pin down the order in which discriminators are checked. The
 * numbers hang together: changing one width in the frame moves the fields above it and with them
 * the images and the expected failure texts.
 */
#include "accessors/EsemMgmtReq.h"
#include "accessors/IsemMgmtReq.h"
#include "tests/accessors/Harness.h"

namespace AccessorTest {
namespace {

using Hardware::EsemMgmtReq;
using Hardware::Field;
using Hardware::IsemMgmtReq;
using enum ChipType;
using enum Field;

constexpr ChipType firstGenerationChips[] = {bcm88375A0, bcm88375B0, bcm88470A0, bcm88470B0, bcm88680A0};
constexpr ChipType secondGenerationChips[] = {bcm88690B0, bcm88800A0, bcm88850A0,
                                              bcm88859A2, bcm88480A0, bcm88480B0};

// False for an empty list of choices. expectFrame also uses the result as a number, 0 or 1.
bool oneOf(auto value, auto... choices) { return ((value == choices) || ...); }

// Both requests span their named fields with wide ones, which hide a misplaced field from the all-fields
// mask. So the fields are also checked to follow one another; a width of 0 says that the field is absent.
using Tiles = std::vector<std::pair<Field, int>>;

// Tiles are listed from the lowest bit up, and the result is the offset just past the last one.
// From 0, a command of 9 bits and an entry of 137 put the entry at 9 and return 146.
int expectTilesFrom(const AsicUtils::AsicBase& request, int offset, const Tiles& tiles) {
  for (const auto& [field, width] : tiles) {
    EXPECT_EQ(request.fieldWidth(fieldId(field)), width) << accessorName(field);
    // An absent field takes no room and has no offset to ask for. This lets one list serve chips
    // with and without a field.
    if (width == 0) continue;
    EXPECT_EQ(request.fieldOffset(fieldId(field)), offset) << accessorName(field);
    // Moves on by the expected width, so a field of the wrong width does not spoil the offsets
    // expected of those after it.
    offset += width;
  }
  return offset;
}

void expectTiles(const AsicUtils::AsicBase& request, Field whole, const Tiles& tiles) {
  const int offset = request.fieldOffset(fieldId(whole));
  // The tiles have to end exactly where the enclosing field ends, so a tile missing at the top
  // fails too.
  EXPECT_EQ(expectTilesFrom(request, offset, tiles), offset + request.fieldWidth(fieldId(whole)))
      << accessorName(whole);
}

// A second-generation request is a command, an entry, and the fields that control the lookup.
void expectFrame(const auto& request, ChipType chip, int wayBits, bool longEntry) {
  const int shorter = oneOf(chip, bcm88480A0, bcm88480B0);
  // With five way bits the frame has 184 bits: entry at 9, wayIndex at 146, prefixNum at 151,
  // address at 153, entryType at 170, tid at 173, hits at 179 and found at 183. On the BCM88480
  // chips entry and address are one bit narrower each, so the frame loses two bits.
  expectTilesFrom(request, 0,
                  {{command, 9},
                   {entry, 137 - shorter},
                   {wayIndex, wayBits},
                   {prefixNum, 2},
                   {address, 17 - shorter},
                   {entryType, 3},
                   {tid, 6},
                   {hits, 4},
                   {found, 1}});
  EXPECT_EQ(request.keyOffset(), 9);
  EXPECT_EQ(request.payloadOffset() + request.payloadLen(), request.vmvOffset());
  // A long format fills the entry up to 9 + 137 = 146. A short one ends 60 bits lower, though the
  // entry field keeps its full width.
  EXPECT_EQ(request.vmvOffset() + request.vmvLen(), (longEntry ? 146 : 86) - shorter);
  EXPECT_EQ(request.entryType(), longEntry ? 0 : 1);
  // The two fields overlap: appId is the low end of tid and may be narrower than its six bits.
  EXPECT_EQ(request.appIdOffset(), request.tidOffset());
}

// Rebuilds the text of a failed discriminator check from the field's width, its offset and the
// value wanted. For variant 0 of an IsemMgmtReq on BCM88690, (3, 170, 1) means entryType.
testing::Matcher<const std::string&> expectedAt(int width, int offset, int value) {
  return asserts(Zel::join({"({ U8 n = 0; getBuf( buf_, len_, (U8 *)&n, sizeof( U8 ), ", width, ", ", offset,
                            " ); ( n == ", value, " ); })"}));
}

TEST(IsemMgmtReq, Layouts) {
  // The bit ranges agree with the sums of the tiles: 3 + 8 + 50 + 17 + 5 = 83 bits give 0-82, and
  // the frame with five way bits gives 0-183. Each way bit fewer shortens the range by one.
  expectLayouts(IsemMgmtReq::schema, {{"4,5,8", "0", 17, "0-82"},
                                      {"6,7", "0", 17, "0-81"},
                                      {"10,11", "0", 18, "0-183"},
                                      {"10,11", "11", 16, "0-183"},
                                      {"10,11", "14", 19, "0-183"},
                                      {"12,14-16", "0", 18, "0-181"},
                                      {"12,14-16", "11", 16, "0-181"},
                                      {"12,14-16", "14", 19, "0-181"},
                                      {"10-12,14", "7,8,15,16", 15, "0-182"},
                                      {"10-12,14", "1,2,5,6,9,10,21-24,27-30", 16, "0-182"},
                                      {"10-12,14", "17-20,25,26", 17, "0-182"},
                                      {"10-12,14", "3,4,12,13", 18, "0-182"},
                                      {"15,16", "7,8,15,16", 15, "0-180"},
                                      {"15,16", "1,2,5,6,9,10,21-24,27-30", 16, "0-180"},
                                      {"15,16", "17-20,25,26", 17, "0-180"},
                                      {"15,16", "3,4,12,13", 18, "0-180"}});
}

TEST(IsemMgmtReq, FactsAndAddresses) {
  // Variants grouped by base address. Where two variants share a format, as 3 and 4 do, one is in
  // the second group and the other in the third.
  constexpr const char* first = "0,11,14";
  constexpr const char* second = "1,3,5,7,9,12,15,17,19,21,23,25,27,29";
  constexpr const char* third = "2,4,6,8,10,13,16,18,20,22,24,26,28,30";
  expectFacts(
      IsemMgmtReq::schema,
      {{"4,5,8", "0", 1, 3, 1, 2}, {"6,7", "0", 1, 3, 1, 1}, {secondGeneration, "0-30", 1024, 6, 1, 1}});
  // The entry index is added to the base: 0x14000 + 1023 = 0x143ff.
  expectAddresses(IsemMgmtReq::schema, {{"4,5", "0", 0, 0, 0, 0x1000000, 0, 60},
                                        {"4,5", "0", 1, 0, 0, 0x1000000, 0, 61},
                                        {"6-8", "0", 0, 0, 0, 0x1000000, 0, 64},
                                        {"8", "0", 1, 0, 0, 0x1000000, 0, 65},
                                        {"10", first, 0, 0, 0, 0x5000, 2, 5},
                                        {"10", second, 0, 5, 0, 0x11005, 2, 5},
                                        {"10", third, 0, 5, 0, 0x17005, 2, 5},
                                        {"11", first, 0, 0, 0, 0x4000, 0, 12},
                                        {"11", second, 0, 1, 0, 0x9001, 0, 12},
                                        {"11", third, 0, 1023, 0, 0x143ff, 0, 12},
                                        {"12,14", first, 0, 1, 0, 0x4001, 24, 36},
                                        {"12,14", second, 0, 0, 0, 0x9000, 24, 36},
                                        {"12,14", third, 0, 2, 0, 0x14002, 24, 36},
                                        {"15,16", first, 0, 7, 0, 0x4007, 8, 20},
                                        {"15,16", second, 0, 3, 0, 0x9003, 8, 20},
                                        {"15,16", third, 0, 0, 0, 0x14000, 8, 20}});
}

TEST(IsemMgmtReq, FirstGenerationRegister) {
  for (ChipType chip : firstGenerationChips) {
    SCOPED_TRACE(chip);
    const IsemMgmtReq::WithStorage request(chip, 0);
    const int payloadBits = oneOf(chip, bcm88470A0, bcm88470B0) ? 16 : 17;
    EXPECT_EQ(words(request), Words{});
    expectTilesFrom(
        request, 0,
        {{isemType, 3}, {isemStamp, 8}, {isemKey, 50}, {isemPayload, payloadBits}, {isemReservedLow, 5}});
    expectTiles(request, isemReservedLow, {{isemAgeStatus, 3}, {isemSelf, 1}, {isemRefreshedByDsp, 1}});
    // Other views of the key, which starts at bit 3 + 8 = 11. Their tiles cover only 39 of its 50
    // bits, so the offsets are checked but not a complete cover.
    expectTilesFrom(request, 11,
                    {{isemKeyInAcVd, 9},
                     {isemKeyInAcInnerOrOuter, 2},
                     {isemKeyInAcVid, 12},
                     {isemKeyInAcInnerVid, 12},
                     {isemKeyInAcOuterTpidHwIndex, 2},
                     {isemKeyInAcInnerTpidHwIndex, 2}});
    expectTilesFrom(request, 11, {{isemKeyTcamSharingVd, 9}, {isemKeyTcamSharingVid, 12}});
    // The last six bits of the key, 55 to 60.
    expectTilesFrom(request, 55, {{isemKeyTunnelType, 6}});
  }
}

// One layout and the variants that share it, with tiles from the lowest bit up. A vmv of 3 goes
// with the long entry, and the default payload is a lone inLif.
struct IsemFormat {
  std::vector<U8> variants;
  U8 appId;
  U8 vmv;
  Tiles key;
  Tiles payload = {{inLif, 20}};
};

// The argument is the width of the domain fields, 9 or 11 bits by chip. The rows name each of the
// variants 0 to 30 once. The test walks these rows and not the schema, so a variant left out here
// would go unchecked without a failure.
std::vector<IsemFormat> isemFormats(int domain) {
  return {
      {{0}, 1, 1, {{vlanDomain, domain}, {sVid, 12}, {tpidIndexOuterVlan, 3}}, {{sweepBit, 1}, {inLif, 20}}},
      {{1, 2}, 27, 2, {{mplsLabel, 20}, {mplsBos, 1}}},
      {{3, 4}, 7, 3, {{ipv4TunnelType, 4}, {ipv4Dip, 32}, {vrf, 16}, {zeroPadding, 8}}},
      {{5, 6}, 10, 2, {{vni, 24}, {nextLayerNetworkDomain, domain}}},
      {{7, 8}, 61, 2, {{ipv4Sip, 32}}},
      {{9, 10}, 20, 2, {{vlanDomain, domain}, {zeroPadding, 11}}},
      {{11}, 19, 1, {{zeroPadding, 11}, {vlanDomain, domain}}},
      {{12, 13}, 8, 3, {{ipv4TunnelType, 4}, {ipv4Dip, 32}, {ipv4Sip, 32}, {vrf, 16}}},
      {{14},
       3,
       1,
       {{vlanDomain, domain}, {sVid, 12}, {cVid, 12}, {tpidIndexOuterVlan, 3}, {tpidIndexInnerVlan, 3}}},
      {{15, 16}, 17, 3, {{ipv6, 80}}, {{ipv6AddressMsbsId, 16}}},
      {{17, 18}, 15, 3, {{ipv6MpTunnelIdx, 20}, {ipv6, 48}, {ipv6AddressMsbsId, 16}}},
      {{19, 20}, 62, 3, {{vidOuterVlan, 12}, {ipv4Dip, 32}, {ipv4Sip, 32}}},
      {{21, 22}, 25, 2, {{vid, 12}, {globInLif, 22}}},
      {{23, 24}, 4, 2, {{zeroPadding, 14}, {svtagTxsci, 10}}},
      {{25, 26},
       12,
       2,
       {{vni, 24}, {nextLayerNetworkDomain, domain}},
       {{fodoVrf, 18}, {fodoPdResultType, 3}}},
      {{27, 28}, 58, 2, {{ipv6MpTunnelIdx, 20}, {ipv6Address16, 16}}},
      {{29, 30}, 53, 2, {{ipv4Group, 28}, {vrf, 16}}, {{rpaid, 8}}},
  };
}

TEST(IsemMgmtReq, SecondGenerationFormats) {
  for (ChipType chip : secondGenerationChips) {
    // Applies to variants 0, 11 and 14 only; the others have four way bits on each of these chips.
    const int firstTableWayBits = oneOf(chip, bcm88850A0, bcm88859A2) ? 3 : 5;
    for (const IsemFormat& format : isemFormats(oneOf(chip, bcm88690B0, bcm88850A0, bcm88859A2) ? 9 : 11)) {
      for (U8 variant : format.variants) {
        SCOPED_TRACE(Zel::join({chip, " variant ", variant}));
        const IsemMgmtReq::WithStorage request(chip, variant);
        expectFrame(request, chip, oneOf(variant, 0, 11, 14) ? firstTableWayBits : 4,
                    /*longEntry=*/format.vmv == 3);
        expectTiles(request, key, format.key);
        expectTiles(request, payload, format.payload);
        EXPECT_EQ(request.appId(), format.appId);
        // Four bits are enough for the appIds 8 and 15 of these variants, and leave the top two
        // bits of tid free.
        EXPECT_EQ(request.appIdLen(), oneOf(variant, 12, 13, 17, 18) ? 4 : 6);
        EXPECT_EQ(request.vmv(), format.vmv);
        EXPECT_EQ(request.vmvLen(), 2);
      }
    }
  }
}

TEST(IsemMgmtReq, Images) {
  using Request = IsemMgmtReq::WithStorage;
  // vmv 1 at bit 84 is 0x100000 in word 2. entryType 1 at bit 170 and appId 1 at bit 173 are 0x400
  // and 0x2000 in word 5. On BCM88850, two way bits fewer move them to 168 and 171, which gives
  // 0x900.
  EXPECT_EQ(words(Request(bcm88690B0, 0)), (Words{0, 0, 0x100000, 0, 0, 0x2400}));
  EXPECT_EQ(words(Request(bcm88850A0, 0)), (Words{0, 0, 0x100000, 0, 0, 0x0900}));
  EXPECT_EQ(words(Request(bcm88800A0, 3)), (Words{0, 0, 0, 0, 0x30000, 0x7000}));

  // mplsBos follows the label at 9 + 20 = 29. inLif starts at 63 on this chip, so the two set bits
  // of 0x81 land at 63 and 70, in different words.
  Request label(bcm88480A0, 1);
  label.commandIs(0x1ff);
  label.mplsBosIs(1);
  label.inLifIs(0x81);
  EXPECT_EQ(words(label), (Words{0x200001ff, 0x80000000, 0x100040, 0, 0, 0x6c80}));

  Request source(bcm88690B0, 7);
  // This key has 32 bits, so the second word is dropped. 0x12345678 << 9 is 0x2468acf000, split
  // over words 0 and 1.
  source.keyIs({{0x12345678, 0xffffffff}});
  EXPECT_EQ(words(source), (Words{0x68acf000, 0x24, 0x200000, 0, 0, 0x3d200}));
  EXPECT_EQ(source.ipv4Sip(), 0x12345678u);
}

TEST(IsemMgmtReq, RecognisesItsDiscriminatorsAlone) {
  U8 buf[24] = {};
  const IsemMgmtReq request(bcm88690B0, buf, sizeof buf, /*existing=*/false, 12);
  // Sets bit 176, which is bit 4 of the tid that starts at 172: tid reads 16 + 8 = 24, while appId
  // in bits 172 to 175 is still 8.
  buf[22] = 1;  // in `tid`, above the four bits of `appId`
  EXPECT_EQ(request.tid(), 24);
  EXPECT_EQ(IsemMgmtReq(bcm88690B0, buf, sizeof buf, /*existing=*/true, 12).appId(), 8);
  // 22 bytes are 176 bits, which reach exactly to the end of the four-bit appId; 21 are too few.
  EXPECT_TRUE(IsemMgmtReq::isIsemMgmtReq(bcm88850A0, buf, 22, 13));
  EXPECT_FALSE(IsemMgmtReq::isIsemMgmtReq(bcm88690B0, buf, 21, 12));
  EXPECT_FALSE(IsemMgmtReq::isIsemMgmtReq(bcm88690B0, buf, sizeof buf, 17));
  EXPECT_FALSE(IsemMgmtReq::isIsemMgmtReq(bcm88480A0, buf, sizeof buf, 12));
  // vmv lies in bits 144 and 145, so this turns its 3 into a 1.
  buf[18] = 1;  // only the last discriminator is wrong
  EXPECT_FALSE(IsemMgmtReq::isIsemMgmtReq(bcm88690B0, buf, sizeof buf, 12));
}

TEST(IsemMgmtReqDeathTest, ChecksDiscriminatorsInOrder) {
  U8 buf[24] = {};
  const auto open = [&](U16 len, bool existing) { IsemMgmtReq(bcm88690B0, buf, len, existing, 0); };
  // entryType is stamped first and ends at bit 172, within 22 bytes. appId comes next and ends at
  // bit 178, so it needs 23.
  EXPECT_DEATH(open(10, /*existing=*/false), asserts("len_ >= 22"));
  EXPECT_DEATH(open(22, /*existing=*/false), asserts("len_ >= 23"));
  EXPECT_DEATH(open(24, /*existing=*/true), expectedAt(3, 170, 1));
  // Sets bit 170. entryType now reads 1, and the failure moves on to appId.
  buf[21] = 0x04;
  EXPECT_DEATH(open(22, /*existing=*/true), asserts("len_ >= 23"));
  EXPECT_DEATH(open(24, /*existing=*/true), expectedAt(6, 173, 1));
  // Adds bit 173, so appId reads 1 as well and only vmv at bit 84 is still wrong.
  buf[21] = 0x24;
  EXPECT_DEATH(open(24, /*existing=*/true), expectedAt(2, 84, 1));
}

TEST(EsemMgmtReq, Layouts) {
  expectLayouts(EsemMgmtReq::schema, {{"4-7", "0", 12, "0-72"},
                                      {"8", "0,1", 15, "0-72"},
                                      {"10-12,14", "0", 26, "0-182"},
                                      {"10-12,14", "3", 17, "0-182"},
                                      {"10", "1,4", 29, "0-182"},
                                      {"10", "2", 20, "0-182"},
                                      {"10", "5", 27, "0-182"},
                                      {"11,12,14", "1,4", 28, "0-182"},
                                      {"11,12,14", "2", 19, "0-182"},
                                      {"11,12,14", "5", 25, "0-182"},
                                      {"12,14", "6", 17, "0-181"},
                                      {"15,16", "0", 26, "0-180"},
                                      {"15,16", "1,4", 28, "0-180"},
                                      {"15,16", "2", 19, "0-180"},
                                      {"15,16", "3", 17, "0-180"},
                                      {"15,16", "5", 25, "0-180"}});
}

TEST(EsemMgmtReq, FactsAndAddresses) {
  expectFacts(EsemMgmtReq::schema, {{firstGeneration, "0", 1, 3, 1, 1},
                                    {"8", "1", 1, 3, 1, 1},
                                    {secondGeneration, "0-5", 1024, 6, 1, 1},
                                    {"12,14", "6", 1024, 6, 1, 1}});
  // On BCM88680 the two variants have base addresses of their own, as has variant 6 on the chips
  // that possess it.
  expectAddresses(EsemMgmtReq::schema, {{"4-7", "0", 0, 0, 0, 0x7a0000, 0, 52},
                                        {"8", "0", 0, 0, 0, 0x7a0000, 0, 56},
                                        {"8", "1", 0, 0, 0, 0x7c0000, 0, 56},
                                        {"10", "0-5", 0, 1023, 0, 0x753ff, 2, 5},
                                        {"11", "0-5", 0, 0, 0, 0x63000, 0, 12},
                                        {"12,14", "0-5", 0, 1, 0, 0x63001, 24, 36},
                                        {"12,14", "6", 0, 7, 0, 0x73007, 24, 36},
                                        {"15,16", "0-5", 0, 2, 0, 0x63002, 8, 20}});
}

TEST(EsemMgmtReq, FirstGenerationRegister) {
  // The two variants on BCM88680 place their fields alike, but under names with esem0 and esem1.
  const EsemMgmtReq::WithStorage only(bcm88375B0, 0), first(bcm88680A0, 0), second(bcm88680A0, 1);
  expectTilesFrom(only, 0,
                  {{esemType, 3}, {esemStamp, 8}, {esemKey, 40}, {esemPayload, 17}, {esemReservedLow, 5}});
  expectTiles(only, esemReservedLow, {{esemAgeStatus, 3}, {esemSelf, 1}, {esemRefreshedByDsp, 1}});
  expectTilesFrom(
      first, 0, {{esem0Type, 3}, {esem0Stamp, 8}, {esem0Key, 40}, {esem0Payload, 17}, {esem0ReservedLow, 5}});
  expectTiles(first, esem0ReservedLow, {{esem0AgeStatus, 3}, {esem0Self, 1}, {esem0RefreshedByDsp, 1}});
  expectTilesFrom(
      second, 0,
      {{esem1Type, 3}, {esem1Stamp, 8}, {esem1Key, 40}, {esem1Payload, 17}, {esem1ReservedLow, 5}});
  expectTiles(second, esem1ReservedLow, {{esem1AgeStatus, 3}, {esem1Self, 1}, {esem1RefreshedByDsp, 1}});

  // Iterates over copies, because the setters cannot be called on the const requests. The three
  // generic names used below work on all of them, also on BCM88680.
  for (EsemMgmtReq::WithStorage request : {only, first, second}) {
    expectTilesFrom(request, 11, {{esemKeyCvid, 12}, {esemKeyVsi, 16}, {esemKeyVd, 9}, {esemKeyDbId, 1}});
    request.esemTypeIs(5);
    request.esemKeyIs(0x923456789a);
    request.esemPayloadIs(0x10001);
    // The key 0x923456789a << 11 puts 0xb3c4d000 into word 0 and 0x491a2 into word 1. The payload
    // starts at bit 51, so its lowest bit adds 0x80000 to word 1 and its highest is bit 3 of word
    // 2.
    EXPECT_EQ(words(request), (Words{0xb3c4d005, 0x000c91a2, 0x8}));
  }
}

// The result type is kept apart from the tiles because its width depends on the chip; the test
// appends it.
struct EsemFormat {
  U8 appId;
  U8 resultType;
  Tiles key;
  Tiles result;  // the payload below its result type
};

// By variant.
std::vector<EsemFormat> esemFormats(ChipType chip) {
  // One bit or none. With the 9-bit domain the key is 12 + 9 + 18 + 1 = 40 bits; with the 11-bit
  // domain it is 41 and the padding is absent.
  const int spare = chip == bcm88690B0;
  const int domain = chip == bcm88690B0 ? 9 : 11;
  const Tiles vlanKey = {{cVid, 12}, {vlanDomain, domain}, {fodo, 18}, {zeroPadding, spare}};
  // Puts nine common tiles of 56 bits in total below the given ones, working on its own copy of
  // the list. With 24 bits more, the result type starts at bit 80 of the payload.
  const auto fullAc = [](Tiles last) {
    last.insert(last.begin(), {{statObjectId, 17},
                               {statObjectCmd, 5},
                               {nwkQosIdx, 11},
                               {egressLastLayer, 1},
                               {outLifProfile, 6},
                               {encapQosModel, 3},
                               {remarkProfile, 5},
                               {vlanEditProfile, 6},
                               {actionProfile, 2}});
    return last;
  };
  return {
      {4, 11, {{fodo, 18}, {zeroPadding, 6}}, fullAc({{encapDestination, 24}})},
      {2, 11, vlanKey, fullAc({{vlanEditVid1, 12}, {vlanEditVid2, 12}})},
      {2, 53, vlanKey, {{tcpSynMssV6, 16}, {tcpSynMss, 16}}},
      {6, 61, {{vlanDomain, domain}, {globInLif, 22}}, {{dualHoming, 20}}},
      {2, 47, vlanKey, fullAc({{vlanEditVid1, 12}, {vlanEditVid2, 12}})},
      {2,
       33,
       vlanKey,
       {{statObjectId, 15},
        {statObjectCmd, 5},
        {outLifProfile, 3},
        {encap1QosModel, 3},
        {remarkProfile, spare},
        {actionProfile, 2},
        {vlanEditVid1, 12},
        {vlanEditProfile, 6},
        {fwdDomainNwkName, 24}}},
      {8, 50, {{esemLocalOutLif, 20}, {zeroPadding, 4}}, {{encapDestination, 33}}},
  };
}

TEST(EsemMgmtReq, SecondGenerationFormats) {
  for (ChipType chip : secondGenerationChips) {
    // Variant 6 exists only on BCM88850 and BCM88859. The call to at() throws if a chip reports
    // more variants than the table has rows.
    for (U8 variant = 0; variant < EsemMgmtReq::tableVariantCount(chip); ++variant) {
      SCOPED_TRACE(Zel::join({chip, " variant ", variant}));
      const EsemMgmtReq::WithStorage request(chip, variant);
      EsemFormat format = esemFormats(chip).at(variant);
      format.result.emplace_back(resultType, oneOf(chip, bcm88850A0, bcm88859A2) ? 7 : 6);
      // The two short formats have a vmv of two bits, the long ones of a single bit.
      const bool longEntry = !oneOf(variant, 3, 6);
      expectFrame(request, chip, variant == 6 ? 3 : 4, longEntry);
      expectTiles(request, key, format.key);
      expectTiles(request, payload, format.result);
      EXPECT_EQ(request.appId(), format.appId);
      EXPECT_EQ(request.appIdLen(), variant == 6 ? 6 : 3);
      EXPECT_EQ(request.resultType(), format.resultType);
      EXPECT_EQ(request.vmv(), 1);
      EXPECT_EQ(request.vmvLen(), longEntry ? 1 : 2);
    }
  }
}

TEST(EsemMgmtReq, Images) {
  using Request = EsemMgmtReq::WithStorage;
  // In word 2, result type 61 at bit 78 gives 0xf4000 and vmv at bit 84 gives 0x100000. In word 5,
  // entryType 1 at bit 169 and appId 6 at bit 172 give 0x200 and 0x6000.
  EXPECT_EQ(words(Request(bcm88690B0, 3)), (Words{0, 0, 0x1f4000, 0, 0, 0x6200}));
  EXPECT_EQ(words(Request(bcm88480A0, 0)), (Words{0, 0, 0, 0, 0x12c00, 0x1000}));

  Request ac(bcm88690B0, 1);
  ac.cVidIs(0xabc);
  ac.vlanDomainIs(0x155);
  ac.fodoIs(0x2aaaa);
  ac.zeroPaddingIs(1);
  ac.statObjectIdIs(0x1abcd);
  ac.statObjectCmdIs(0x15);
  ac.nwkQosIdxIs(0x5a5);
  ac.egressLastLayerIs(1);
  ac.outLifProfileIs(0x2a);
  ac.encapQosModelIs(5);
  ac.remarkProfileIs(0x13);
  ac.vlanEditProfileIs(0x3c);
  ac.actionProfileIs(2);
  ac.vlanEditVid1Is(0x123);
  ac.vlanEditVid2Is(0xabc);
  // The sum of 0xabc, 0x155 << 12, 0x2aaaa << 21 and 1 << 39, in the order of the key's tiles.
  EXPECT_EQ(ac.key(), 0xd555555abcu);
  // nwkQosIdx in bits 22 to 32 and vlanEditVid1 in bits 56 to 67 cross word borders. Word 2 holds
  // the last 1 of vlanEditVid1, then 0xabc << 4, then 11 << 16, the result type stamped by the
  // constructor.
  EXPECT_EQ(ac.payload(), (Raw128{{0x696babcd, 0x23bc9dab, 0xbabc1}}));

  Request encap(bcm88850A0, 6);
  encap.encapDestinationIs(0x123456789);
  // The destination has 33 bits, so its top bit is bit 0 of word 1, below the result type: (50 <<
  // 1) + 1 = 0x65.
  EXPECT_EQ(encap.payload(), (Raw128{{0x23456789, 0x65}}));
}

TEST(EsemMgmtReqDeathTest, ChecksDiscriminatorsInOrder) {
  U8 buf[24] = {};
  const auto open = [&](U8 variant) { EsemMgmtReq(bcm88850A0, buf, sizeof buf, /*existing=*/true, variant); };
  // Stamps the buffer for variant 1, which the calls of open then compare with the variant they
  // are given.
  EsemMgmtReq request(bcm88850A0, buf, sizeof buf, /*existing=*/false, 1);
  open(1);
  EXPECT_TRUE(EsemMgmtReq::isEsemMgmtReq(bcm88850A0, buf, 22, 1));

  request.entryIs({});  // clears `resultType` and `vmv`
  // The checks run from entryType to appId, resultType and vmv. entryType and appId lie above the
  // entry and survived the clearing, so variant 3 fails on entryType, variant 0 on appId, and
  // variant 1 only on resultType.
  EXPECT_DEATH(open(3), expectedAt(3, 169, 1));
  EXPECT_DEATH(open(0), expectedAt(3, 172, 4));
  EXPECT_DEATH(open(1), expectedAt(7, 138, 11));
  // 0xb0000 in word 2 is 11 at bit 80 of the payload. The payload starts at bit 58, so resultType
  // at bit 138 is right again and vmv alone is wrong.
  request.payloadIs({{0, 0, 0xb0000}});
  EXPECT_DEATH(open(1), expectedAt(1, 145, 1));
  EXPECT_FALSE(EsemMgmtReq::isEsemMgmtReq(bcm88850A0, buf, sizeof buf, 1));
}

TEST(EsemMgmtReqDeathTest, NamesTheOnlyVariantThatHasAFieldOnThatChip) {
  using Request = EsemMgmtReq::WithStorage;
  // The text names a variant when exactly one on that chip has the field. It is 0 when several
  // have it, as variants 0 and 6 do on BCM88850, and also when none does, as with esemStamp on
  // BCM88680.
  EXPECT_DEATH(Request(bcm88690B0, 1).encapDestination(), asserts("variant_ == 0"));
  EXPECT_DEATH(Request(bcm88850A0, 1).encapDestination(), asserts("0"));
  EXPECT_DEATH(Request(bcm88680A0, 0).esem1Type(), asserts("variant_ == 1"));
  EXPECT_DEATH(Request(bcm88680A0, 0).esemStamp(), asserts("0"));
}

}  // namespace
}  // namespace AccessorTest
