/*
 * Checks the encoders and decoders of TCAM rows and action words down to single bits. An encoder
 * fills a byte buffer; compared() reads its key back as a pattern, and decode() turns the same
 * buffer into an entry, so the two directions are held against each other. A second-generation row
 * is four command bits, 164 data bits and 164 mask bits, so one buffer serves as both data and
 * mask. A valid first-generation entry needs two buffers, one written with the mask flag. Where an
 * input must be rejected, the process is expected to die.
 */
#include <gmock/gmock.h>

#include "commands/Ip6VrfSelectionKeys.h"
#include "commands/TcamActions.h"
#include "commands/TcamBanks.h"
#include "commands/TcamRow.h"
#include "commands/TcamUtils.h"
#include "commands/TunnelTerminationKeys.h"
#include "platform/chip/Status.h"

namespace {

using namespace Hardware::VornTunnel;
using namespace Qenet;
using enum TcamEntryType;
using enum Hardware::ChipType;
using Hardware::Vorn::FapRevision;
using testing::ElementsAre;

const FapRevision firstGeneration = FapRevision::of(bcm88375A0);
const FapRevision secondGeneration = FapRevision::of(bcm88690B0);

using Row = std::array<U8, 44>;

// Bit 0 is the lowest bit of byte 0, so bit 168, where the mask of a second-generation row starts,
// is the lowest bit of byte 21.
bool bitOf(const Row& row, int bit) { return row[bit / 8] >> bit % 8 & 1; }

// What a second-generation row compares at `width` bits of its key, top bit first: '0', '1', or 'x' for
// either.
std::string compared(const Row& row, int keyOffset, int width) {
  std::string pattern;
  for (int keyBit = keyOffset + width - 1; keyBit >= keyOffset; --keyBit) {
    // The entry is two halves of 82 bits, each with two header bits below 80 key bits. Key bit 79
    // is entry bit 81, and key bit 80 skips the second header to entry bit 84.
    const int entryBit = keyBit + (keyBit < 80 ? 2 : 4);
    // The index is the data bit plus twice the mask bit: data alone compares for 1, mask alone for
    // 0, neither for anything. Both set shows as '!', which no expected pattern contains. Key bit
    // 80 is read from row bits 88 and 252.
    pattern += "x10!"[bitOf(row, 4 + entryBit) + 2 * bitOf(row, 4 + 164 + entryBit)];
  }
  return pattern;
}

int comparedBits(const Row& row) { return 160 - std::ranges::count(compared(row, 0, 160), 'x'); }

std::string anyBits(size_t count) { return std::string(count, 'x'); }

// The type passed in is a hint: the decoder returns another one where the row itself shows it, as
// the tests below rely on.
TcamHwShadowEntry decode(TcamEntryType type, const Row& row) {
  return tunnelTerminationTcamEntryDecode(type, secondGeneration, row.data(), row.data());
}

TEST(TcamBits, ARunIsOredInAcrossWordsAtAnyAlignment) {
  const U32 source[] = {0x89abcdef, 0x01234567, 0xffffffff, 0xfedcba98};
  // The longest run ends at source bit 127 and at target bit 111, so nothing leaves the four
  // words. The bits set beforehand at both ends must survive, which a copy that overwrites whole
  // words would fail.
  for (const U16 to : {0, 2, 31, 32}) {
    for (const U16 from : {0, 5, 31, 48}) {
      for (const U16 count : {0, 1, 32, 80}) {
        U32 words[] = {1, 0, 0, 0x80000000};
        U32 expected[] = {1, 0, 0, 0x80000000};
        // A slow model, one bit at a time, to hold the word-wise code against.
        for (int i = 0; i < count; ++i) {
          expected[(to + i) / 32] |= (source[(from + i) / 32] >> (from + i) % 32 & 1) << (to + i) % 32;
        }
        doSetBitStreamInU32Array(words, to, source, from, count);
        EXPECT_THAT(words, testing::ElementsAreArray(expected)) << to << ' ' << from << ' ' << count;
      }
    }
  }
  // Bits 4 to 11 of 0xabcd1234 are 0x23. A position past 31 counts within the word given: 82 is
  // bit 18, and 0x000c0000 has bits 18 and 19 set.
  EXPECT_EQ(bitsValue32(0xabcd1234, 4, 8), 0x23);
  EXPECT_EQ(bitsValue32(0x000c0000, 82, 2), 3);
  EXPECT_DEATH(tcamMaskEncodingForFapRev(FapRevision::of(bcm88860A0), 0, 0), "Unsupported fapType");
}

TEST(TcamBanks, AnEntryOwnsTwoRowsAndNeverReachesIntoTheNextBank) {
  // Eleven banks of 4096 rows plus row 2 * 2047 + 1 give 49151, the last row of the last bank. The
  // next chip has 2048 rows in a bank, so its bank 1 starts at 2048.
  EXPECT_EQ(tcamEntryOffset(bcm88375A0, 11, 2047, true), 49151);
  EXPECT_EQ(tcamEntryOffset(bcm88470A0, 1, 0, false), 2048);
  EXPECT_DEATH(tcamEntryOffset(bcm88375A0, 12, 0, false), "bankId < MAX_TCAM_BANKS");
  // Twice this bank would wrap to action bank 0.
  EXPECT_DEATH(swTcamBankToHwActionBankId(bcm88375A0, 128, true), "bankId < MAX_TCAM_BANKS");
  EXPECT_DEATH(tcamEntryOffset(bcm88480A0, 0, 1024, false), "entryIndex < entriesPerBank");
}

TEST(TcamUtils, OnlyThreeEntryTypesHaveAPrefixAndAShadowEncodesForTheOldestMajor) {
  std::vector<U32> prefixes;
  for (U8 type = 0; type <= 7; ++type) {
    prefixes.push_back(getPrefixInfo(TcamEntryType{type}, secondGeneration).second);
  }
  EXPECT_THAT(prefixes, ElementsAre(0, 0b1001, 0, 0, 0, 0b1001, 0b1010, 0));
  // For a chip of neither generation this function returns an empty prefix, where
  // tcamMaskEncodingForFapRev ends the process.
  EXPECT_EQ(getPrefixInfo(tcamEntryTypeIpDecapGroup, FapRevision::of(bcm88860A0)), std::pair(0u, 0u));

  const auto status = Hardware::Vorn::statusFactory();
  status->fapIs(0, FapRevision::of(bcm88480B0));
  status->fapIs(1, FapRevision::of(bcm88800A0));
  // The 88480 has the lower FAP id, but the 88800 is chosen, so the id does not decide. With no
  // FAP of the type there is nothing to choose from, and the call dies.
  EXPECT_EQ(fapTypeToFapRevForTcamEntries(Hardware::Vorn::fapTypeJericho2, status).chipType(), bcm88800A0);
  EXPECT_DEATH(fapTypeToFapRevForTcamEntries(Hardware::Vorn::fapTypeJericho, status),
               "fapRevMajors\\(\\) != 0");
}

TEST(TcamKeys, AGreEntryIsTheSameOnBothGenerations) {
  const IpAddr local("10.0.0.1"), remote("10.0.0.2");
  // The ones set in data[3] and mask[5] show that the encoder clears words it has no use for.
  TcamEntryImage entry{.data = {0, 0, 0, ~0u}, .mask = {0, 0, 0, 0, 0, ~0u}};
  greEncodeTcamEntryData(firstGeneration, entry.data, entry.mask, local, remote, 0x1005);
  EXPECT_THAT(entry.data, ElementsAre(0x28000005, 0x28000008, 0x00040014, 0, 0, 0));
  // Where a bit is compared, the mask is the complement of the data: 0xd7fffffa is ~0x28000005.
  // The four bits in the fifth word are compared for 0.
  EXPECT_THAT(entry.mask, ElementsAre(0xd7fffffa, 0xd7fffff7, 0x00083feb, 0, 0xf0000000, 0));

  for (const FapRevision& revision : {firstGeneration, secondGeneration}) {
    Row data{}, mask{};
    greTcamWriteEntryToBuf(revision, data.data(), local, remote, 0x1005, false, true);
    greTcamWriteEntryToBuf(revision, mask.data(), local, remote, 0x1005, true, true);
    // The second generation ignores the mask flag, as its row already holds both parts, so the two
    // writes come out alike.
    EXPECT_EQ(data == mask, revision == secondGeneration);
    TcamHwShadowEntry expected(true, tcamEntryTypeGreTunnel);
    expected.greInfoIs({local, remote, 5});
    EXPECT_EQ(tunnelTerminationTcamEntryDecode(tcamEntryTypeGreTunnel, revision, data.data(), mask.data()),
              expected);
  }

  // The same entry one word further on.
  TcamImage<7> shifted;
  std::ranges::copy(entry.data, shifted.data + 1);
  std::ranges::copy(entry.mask, shifted.mask + 1);
  EXPECT_EQ(greTcamEntryDecodeData(firstGeneration, shifted.data, shifted.mask, 32).greInfo().remoteTepIp(),
            remote);
}

TEST(TcamKeys, AnIp4EntryComparesWhatItsMasksSayUnderItsDatabasesPrefix) {
  Ip4TcamHwEntryInfo info(0xa5, 0xb8, 47, IpAddrWithFullMask("192.168.7.9/255.0.255.0"),
                          IpAddrWithFullMask("10.0.0.1/255.255.255.255"));
  info.labelMaskIs(0x0f);
  info.tosMaskIs(0xfc);
  info.ipProtoMaskIs(0xff);
  info.tunnelTypeIs(Jericho2Ipv4TunnelType::Item::vxlan);
  Row row{};
  ip4TcamWriteEntryToBuf(secondGeneration, row.data(), tcamEntryTypeIpDecapGroup, info, false, true, 4, 0x15);
  // Key bits 5 to 8 hold the tunnel type, 0100 for vxlan; the five bits below are not compared.
  EXPECT_EQ(compared(row, 0, 9), "0100xxxxx");
  EXPECT_EQ(compared(row, 9, 32), "11000000xxxxxxxx00000111xxxxxxxx");
  EXPECT_EQ(compared(row, 41, 32), "00001010000000000000000000000001");
  // From the top: TOS 0xb8 under 0xfc, protocol 47, and label 0xa5 under 0x0f, which leaves 0101.
  EXPECT_EQ(compared(row, 73, 40), "101110xx00101111xxxx0101" + anyBits(16));
  // The prefix takes the top of the key. Its length of 4 keeps the low four bits of 0x15, which
  // are 0101.
  EXPECT_EQ(compared(row, 113, 47), "0101" + anyBits(43));

  // A bit that is not compared cannot be read back, so the label returns as 0xa5 & 0x0f = 0x05 and
  // the source as 192.0.7.0. The row is recognised as VRF selection although another type is
  // passed in.
  TcamHwShadowEntry expected(true, tcamEntryTypeVrfSelection);
  info.labelIs(0x05);
  info.srcIpIs(IpAddrWithFullMask("192.0.7.0/255.0.255.0"));
  expected.ip4InfoIs(info);
  EXPECT_EQ(decode(tcamEntryTypeIpDecapGroup, row), expected);
  TcamImage<7> shifted;
  getTcamDataAndMask(row.data(), shifted.data + 1, shifted.mask + 1, secondGeneration);
  EXPECT_EQ(ip4TcamEntryDecodeData(secondGeneration, shifted.data, shifted.mask, 32), expected);

  // The row is written again without being cleared first, so the tunnel type and prefix of the
  // last write must vanish.
  info.tunnelTypeIs(Jericho2Ipv4TunnelType::Item::any);
  ip4TcamWriteEntryToBuf(secondGeneration, row.data(), tcamEntryTypeVrfSelection, info, false, true, 0, 0x15);
  EXPECT_EQ(compared(row, 5, 4) + compared(row, 156, 4), anyBits(8));
  EXPECT_EQ(decode(tcamEntryTypeVrfSelection, row).ip4Info(), info);

  // A prefix that reaches into the fields replaces their bits.
  ip4TcamWriteEntryToBuf(secondGeneration, row.data(), tcamEntryTypeVrfSelection, info, false, true, 55,
                         0x41);
  // A prefix of 55 bits reaches from key bit 159 down to 105, so its low eight bits, 0x41, replace
  // the TOS field.
  EXPECT_EQ(compared(row, 105, 8), "01000001");
  EXPECT_DEATH(ip4TcamWriteEntryToBuf(secondGeneration, row.data(), tcamEntryTypeVrfSelection, info, false,
                                      true, 64, 0),
               "len < 64");
  // A length of 73 is over the limit of 64 too, yet the slice check answers first.
  EXPECT_DEATH(ip4TcamWriteEntryToBuf(secondGeneration, row.data(), tcamEntryTypeVrfSelection, info, false,
                                      true, 73, 0),
               "startSlice >= endSlice - 8");

  EXPECT_DEATH(
      ip4TcamWriteEntryToBuf(secondGeneration, row.data(), tcamEntryTypeGreTunnel, info, false, true, 0, 0),
      "Unexpected TcamEntryType: tcamEntryTypeGreTunnel");
  // The empty pattern accepts any message; what counts is that a valid VRF-selection entry cannot
  // be encoded for this generation.
  EXPECT_DEATH(
      ip4TcamWriteEntryToBuf(firstGeneration, row.data(), tcamEntryTypeVrfSelection, info, false, true, 0, 0),
      "");
}

TEST(TcamKeys, AnIp6EntryComparesItsDestinationOrItsLabelAndDscp) {
  const auto rowOf = [](TcamEntryType type, const Ip6TcamHwEntryInfo& info, U32 prefixLen = 0) {
    Row row{};
    ip6TunnelDipTcamBankEntryWriteToBuf(secondGeneration, row.data(), type, info, false, true, prefixLen,
                                        0b1010);
    return row;
  };
  const Ip6Prefix prefix("2001:db8::/32");
  const Ip6TcamHwEntryInfo info(prefix, 3, 0x1f, 0xb9, 0xf3);

  const Row plain = rowOf(tcamEntryTypeIp6DecapGroup, info);
  // The address fills key bits 27 to 154, so the first 32 bits of the prefix are at 123 to 154.
  EXPECT_EQ(compared(plain, 123, 32), "00100000000000010000110110111000");
  // Label and TOS are not encoded for this type, which is why they decode as 0 below.
  EXPECT_EQ(comparedBits(plain), 32);
  // Nothing in a plain row tells these types apart, so the type passed in comes back.
  EXPECT_EQ(decode(tcamEntryTypeSrv6Endpoint, plain).entryType(), tcamEntryTypeSrv6Endpoint);
  EXPECT_EQ(decode(tcamEntryTypeIp6DecapGroup, plain).ip6Info(), Ip6TcamHwEntryInfo(prefix, 0, 0, 0, 0));

  const Ip6TcamHwEntryInfo host(Ip6Prefix("2001:db8:1:2:3:4:5:6/128"), 0, 0, 0, 0);
  const Row vxlan = rowOf(tcamEntryTypeIp6VxlanTunnel, host);
  // The first four places are the low digit 6 of the address. The five after them, 10011, mark the
  // VXLAN type, which makes 128 + 5 = 133 compared bits and lets the decoder know the row whatever
  // type it is given.
  EXPECT_EQ(compared(vxlan, 22, 9), "011010011");
  EXPECT_EQ(comparedBits(vxlan), 133);
  EXPECT_EQ(decode(tcamEntryTypeIp6DecapGroup, vxlan).entryType(), tcamEntryTypeIp6VxlanTunnel);
  EXPECT_EQ(decode(tcamEntryTypeIp6DecapGroup, vxlan).ip6Info(), host);

  const Row selection = rowOf(tcamEntryTypeIp6VrfSelection, info, 4);
  // The low eleven bits are the label 00011 and the upper six bits of the TOS: 0xb9 under 0xf3
  // leaves 1011xx. The lowest two TOS bits have no place, so value and mask return as 0xb0 and
  // 0xf0, and the destination prefix is not in the row at all.
  EXPECT_EQ(compared(selection, 0, 160), "1010" + anyBits(145) + "000111011xx");
  EXPECT_EQ(decode(tcamEntryTypeIp6DecapGroup, selection).entryType(), tcamEntryTypeIp6VrfSelection);
  EXPECT_EQ(decode(tcamEntryTypeIp6DecapGroup, selection).ip6Info(),
            Ip6TcamHwEntryInfo({}, 3, 0x1f, 0xb0, 0xf0));
  // With label 0 and no database prefix the decoder falls back to the type passed in.
  const Row unlabelled = rowOf(tcamEntryTypeIp6VrfSelection, {{}, 0, 0x1f, 0xb8, 0xfc});
  EXPECT_EQ(decode(tcamEntryTypeIp6DecapGroup, unlabelled).entryType(), tcamEntryTypeIp6DecapGroup);

  EXPECT_DEATH(rowOf(tcamEntryTypeIp6DecapGroup, {}), "Invalid PrefixMask: 0");

  Row data{}, mask{};
  ip6TunnelDipTcamBankEntryWriteToBuf(firstGeneration, data.data(), tcamEntryTypeIp6DecapGroup, host, false,
                                      true, 0, 0);
  ip6TunnelDipTcamBankEntryWriteToBuf(firstGeneration, mask.data(), tcamEntryTypeIp6DecapGroup, host, true,
                                      true, 0, 0);
  EXPECT_EQ(
      tunnelTerminationTcamEntryDecode(tcamEntryTypeIp6DecapGroup, firstGeneration, data.data(), mask.data())
          .ip6Info(),
      host);
}

TEST(TcamKeys, AnInvalidEntryIsABareWriteAndADamagedRowStopsTheDecoder) {
  for (const FapRevision& revision : {firstGeneration, secondGeneration}) {
    Row row{};
    ip4TcamWriteEntryToBuf(revision, row.data(), tcamEntryTypeVrfSelection, {}, false, false, 4, 9);
    // Only the two write-command bits remain, whatever type and prefix were given. Both
    // generations accept the type here because the key of an invalid entry is not encoded.
    EXPECT_EQ(row, Row{3});
    EXPECT_EQ(tunnelTerminationTcamEntryDecode(tcamEntryTypeIpDecapGroup, revision, row.data(), row.data()),
              TcamHwShadowEntry(false, tcamEntryTypeIpDecapGroup));
  }

  Row row{};
  greTcamWriteEntryToBuf(secondGeneration, row.data(), IpAddr(1), IpAddr(2), 3, false, true);
  // Damages one bit of a copy, so `row` stays good for the next case. Bit 0 belongs to the write
  // command, bit 3 is the compare command, and bit 4 is the first bit of the entry.
  const auto flipped = [&](int bit) {
    Row copy = row;
    copy[bit / 8] ^= 1 << bit % 8;
    return copy;
  };
  EXPECT_DEATH(decode(tcamEntryTypeGreTunnel, flipped(0)),
               "dataEntry.tcamCpuCmdWr\\(\\) == maskEntry.tcamCpuCmdWr");
  EXPECT_DEATH(decode(tcamEntryTypeGreTunnel, flipped(3)), "maskEntry.tcamCpuCmdCmp\\(\\) == 0");
  EXPECT_DEATH(decode(tcamEntryTypeGreTunnel, flipped(4)), "bitsValue32\\( mask");
  EXPECT_DEATH(decode(tcamEntryTypeInvalid, row), "tunnelTerminationTcamEntryDecode");
  // The data is valid while the mask row is a bare write, so their valid bits disagree.
  EXPECT_DEATH(
      tunnelTerminationTcamEntryDecode(tcamEntryTypeGreTunnel, secondGeneration, row.data(), Row{3}.data()),
      "== validBitsValue");
}

TEST(TcamKeys, AVrfSelectionEntrySpansTwoRows) {
  Ip6VrfSelectionTcamHwEntryInfo info(3, 0x1f, 0xb8, 0xfc, Ip6AddrWithMask("2001:db8::3f:ffff/110"),
                                      Ip6AddrWithMask("ff::/8"));
  Row first{}, second{}, invalid{};
  ip6VrfSelectionTcamWriteEntryToBuf(secondGeneration, first.data(), true, false, info);
  ip6VrfSelectionTcamWriteEntryToBuf(secondGeneration, second.data(), true, true, info);
  ip6VrfSelectionTcamWriteEntryToBuf(secondGeneration, invalid.data(), false, true, info);
  // A /110 source has three bits more than the second row holds; they go to the top of this one,
  // above label and DSCP. The destination ff::/8 is not encoded, and its place reads as x.
  EXPECT_EQ(compared(first, 0, 160), "111" + anyBits(146) + "00011101110");
  // This row holds the top 107 bits of the source: 32 for 2001:db8, then 74 zeros and the first 1
  // of 3f.
  EXPECT_EQ(compared(second, 0, 160),
            anyBits(53) + "00100000000000010000110110111000" + std::string(74, '0') + "1");
  // The header bits of both halves compare for 1.
  for (const int headerBit : {0, 1, 82, 83}) {
    EXPECT_TRUE(bitOf(second, 4 + headerBit) && !bitOf(second, 168 + headerBit));
  }

  const auto decodePair = [](const Row& row1, const Row& row2) {
    return ip6VrfSelectionTcamEntryDecode(secondGeneration, row1.data(), row1.data(), row2.data(),
                                          row2.data());
  };
  // Past 110 bits the address is lost, so 3f:ffff returns as 3c:0.
  info.srcIpIs(Ip6AddrWithMask("2001:db8::3c:0/110"));
  info.dstIpIs({});
  EXPECT_EQ(decodePair(first, second), info);
  // Half an entry counts as none: one invalid row is enough to give an empty result.
  EXPECT_EQ(decodePair(first, invalid), Ip6VrfSelectionTcamHwEntryInfo());
  EXPECT_EQ(decodePair(invalid, second), Ip6VrfSelectionTcamHwEntryInfo());
  EXPECT_DEATH(ip6VrfSelectionTcamEntryDecode(secondGeneration, first.data(), first.data(), second.data(),
                                              invalid.data()),
               "maskEntry2.tcamCpuCmdValid\\(\\) == dataEntry2");
  // A valid row that holds no entry.
  Row empty{};
  const U32 none[tcamEntryWords] = {};
  fillTunnelTerminationTcamEntryDataIntoBuf(secondGeneration, none, none, empty.data(), true, false);
  EXPECT_EQ(decodePair(empty, empty), Ip6VrfSelectionTcamHwEntryInfo());
  // After an empty first row the second must be empty too; its header bits of 11 stop the decoder.
  EXPECT_DEATH(decodePair(empty, second), "bitsValue32\\( data2\\[ 0 \\], 0, 2 \\) == 0");
  first[0] ^= 1;
  EXPECT_DEATH(decodePair(first, second), "dataEntry1.tcamCpuCmdWr");
  // The second flip restores the row, or its own check would answer before that of the second row.
  first[0] ^= 1;
  second[0] ^= 1;
  EXPECT_DEATH(decodePair(first, second), "dataEntry2.tcamCpuCmdWr");

  // Neither a length of 0 nor one past the 128 bits of an address sets any mask bit.
  for (const U8 matchesAll : {0, 129}) {
    U32 mask[10] = {};
    createIp6VrfSelectionTcamMask(bcm88690B0, mask, 0, 0, matchesAll);
    EXPECT_THAT(mask, testing::Each(0));
  }
}

TEST(TcamActions, AWordDecodesInTheFormatOfTheDatabaseNamed) {
  using enum VornTcam::Database;
  using enum TunnelTerminationVxlanTunnelType;
  const auto decodeWord = [](const FapRevision& revision, U32 word, VornTcam::Database db) {
    const auto bytes = std::bit_cast<std::array<U8, 4>>(word);
    return tcamActionDecodeFromBuf(revision, bytes.data(), bytes.size(), db);
  };
  // The same in-LIF sits at bit 12 for IPv4 and at bit 8 for IPv6, where the top digit gives the
  // tunnel: 1 for none, 6 for VXLAN and 7 for Hollo. Decoding a word under the wrong database
  // would therefore give another in-LIF.
  EXPECT_EQ(decodeWord(secondGeneration, 0x12345000, ip4TunnelTermination),
            TcamActionInfo(0x12345, v6VxlanTunnelNone));
  EXPECT_EQ(decodeWord(secondGeneration, 0x11234500, ip6TunnelTermination),
            TcamActionInfo(0x12345, v6VxlanTunnelNone));
  EXPECT_EQ(decodeWord(secondGeneration, 0x61234500, ip6TunnelTermination),
            TcamActionInfo(0x12345, v6VxlanTunnel));
  EXPECT_EQ(decodeWord(secondGeneration, 0x71234500, ip6TunnelTermination),
            TcamActionInfo(0x12345, v6VxlanHolloTunnel));
  EXPECT_EQ(decodeWord(secondGeneration, 0, ip6TunnelTermination), TcamActionInfo(0, v6VxlanTunnelNone));
  // The second generation reads no in-LIF for this database, while the first returns the whole
  // word whatever database is named.
  EXPECT_EQ(decodeWord(secondGeneration, 0x71234500, inLifFeature), TcamActionInfo(0, v6VxlanTunnelNone));
  EXPECT_EQ(decodeWord(firstGeneration, 0x712345, inLifFeature), TcamActionInfo(0x712345, v6VxlanTunnelNone));
  EXPECT_EQ(decodeIp6VrfSelectionTcamAction(bcm88690B0, 0x45612300), Ip6VrfSelectionActionInfo(0x123, 0x456));
}

// Exported for callers outside: the basic entries alone, before they are moved to the top of an action.
TEST(TcamActions, TheBasicEntriesSitAtTheBottomOfTheirWord) {
  U32 word = 0xffffffff;
  // The return value is the width in bits, which gives the move to the top: 32 - 20 = 12 turns
  // 0x12345 into 0x12345000, and 32 - 24 = 8 turns 0x712345 into 0x71234500. The word starts full
  // of ones to show that the upper bits are cleared too.
  EXPECT_EQ(formatIpv4TtBasicEntry(bcm88690B0, 0x12345, &word), 20u);
  EXPECT_EQ(word, 0x12345u);
  word = 0xffffffff;
  EXPECT_EQ(formatIpv6MpTtBasicEntry(bcm88690B0, 0x12345, true,
                                     TunnelTerminationVxlanTunnelType::v6VxlanHolloTunnel, &word),
            24u);
  EXPECT_EQ(word, 0x712345u);
  word = 0xffffffff;
  // The first id is cut to twelve bits, so 0x1123 becomes 0x123 and does not run into the second
  // id above it.
  EXPECT_EQ(formatIp6VrfSelectionTcamAction(bcm88690B0, {0x1123, 0x456}, &word), 24u);
  EXPECT_EQ(word, 0x456123u);

  // This is the 3 that begins every row, and all there is in an invalid one.
  EXPECT_EQ(fapRevCpuCmdWrValue(firstGeneration), 3u);
  EXPECT_EQ(fapRevCpuCmdWrValue(secondGeneration), 3u);
  EXPECT_DEATH(fapRevCpuCmdWrValue(FapRevision::of(bcm88860A0)), "Unsupported fapType");
}

}  // namespace
