/*
 * Checks how AC words are packed into an OutAcValue, written out as chip entries, and stored in a
 * shadow record. Most encoding tests write a value into a zeroed buffer through Encoded and read
 * the fields back through an OutAcBank, so they compare field values and not raw bytes.
 * First-generation chips pack two ACs into one entry; on Jericho2 one AC takes all three words.
 * The death tests mark the formats and ranges that are refused.
 */
#include <gmock/gmock.h>

#include "accessors/OutAcBank.h"
#include "base/zel/Output.h"
#include "base/zel/Trace.h"
#include "platform/chip/FapRevProperties.h"
#include "types/J2OutAcShadowEntry.h"
#include "types/OutAcValue.h"

namespace Hardware::VornTunnel {
namespace {

using enum EedbArrFormat;
using Vorn::fapTypeJericho;
using Vorn::fapTypeJericho2;

// vid1 0x123, vid2 0x456, outLifProfile 5, oamLifSet, drop; pcpDeiProfile 9, vlanEditProfile 0x2a,
// statObjectId 0xbcd, statObjectCmd 0x15, actionProfile 2.
constexpr U32 acWord0 = 0xc5456123, acWord1 = 0x156f36a9;

struct Encoded {
  Encoded(const OutAcValue& value, U8 chip, EedbArrFormat format, Vorn::Outlif next = {})
      : chipType{chip}, variant(chip < 10 ? 1 : static_cast<U8>(format)) {
    value.writeToChipFormat(chipType, bytes, format, next);
  }
  OutAcBank entry() { return {chipType, bytes, sizeof bytes, /*existing=*/true, variant}; }

  ChipType chipType;
  U8 variant;
  // Zeroed first, so that a field the writer leaves out reads as 0. The 80 bytes hold the larger
  // of the two entry sizes that GivesScriptsAWholeEntry expects.
  U8 bytes[80]{};
};

TEST(OutAcValue, EachFirstGenerationHalfKeeps41BitsAndLeavesTheRestAlone) {
  const EedbAcFormat ones(etpsAc, ~0u, ~0u, ~0u);
  OutAcValue value;
  value.acFormatIs(true, ones, fapTypeJericho);
  // The first half is word 0 and the low 9 bits of word 1, 32 + 9 = 41. The second takes the other
  // 23 bits of word 1 and 18 bits of word 2.
  EXPECT_EQ(value, OutAcValue(~0u, 0x1ff, 0));
  value = {};
  value.acFormatIs(false, ones, fapTypeJericho);
  EXPECT_EQ(value, OutAcValue(0, 0xfffffe00, 0x3ffff));

  // Starting from all ones shows both directions of the masking: bits of the written half must be
  // cleared as well as set, and those outside it must stay.
  value = {~0u, ~0u, ~0u};
  value.acFormatIs(false, {etpsAc, 0x80000001, 0x100, 0}, fapTypeJericho);
  // The second half starts at bit 9 of word 1. Bit 0 lands there, giving 0x3ff with the first
  // half; bits 31 and 40 land on bits 8 and 17 of word 2, whose top 14 bits keep their ones.
  EXPECT_EQ(value, OutAcValue(~0u, 0x3ff, 0xfffe0100));
  EXPECT_EQ(value.acFormat(etpsAc, false, fapTypeJericho), EedbAcFormat(etpsAc, 0x80000001, 0x100, 0));
  EXPECT_EQ(value.acFormat(etpsAc, true, fapTypeJericho), EedbAcFormat(etpsAc, ~0u, 0x1ff, 0));
  EXPECT_EQ(OutAcValue::acFormatMsb(fapTypeJericho), 40);

  // Jericho2 has no halves, so a value stored with false is read back whole with true. The format
  // in the result is the one the reader asks for.
  value.acFormatIs(false, {arpAcTapAggDest, 1, 2, 3}, fapTypeJericho2);
  EXPECT_EQ(value.acFormat(etpsAcAlternate, true, fapTypeJericho2), EedbAcFormat(etpsAcAlternate, 1, 2, 3));
}

TEST(OutAcValue, EncodesBothAcsOfAFirstGenerationEntry) {
  // Each half once with the flags set and once with them clear.
  const EedbAcFormat flagged(etpsAc, acWord0, acWord1, 0), plain(etpsAc, 0x02abc987, 0x1f6, 0);
  // The flagged vlanEditProfile is 0x0a and not 0x2a, because a half keeps only 9 bits of word 1:
  // 0x0a9 leaves 9 for pcpDeiProfile and 0x0a above it.
  const std::vector<int> flaggedFields{0x123, 0x456, 5, 1, 1, 9, 0x0a},
      plainFields{0x987, 0xabc, 2, 0, 0, 6, 0x1f};
  for (const bool flaggedFirst : {true, false}) {
    OutAcValue value;
    value.acFormatIs(true, flaggedFirst ? flagged : plain, fapTypeJericho);
    value.acFormatIs(false, flaggedFirst ? plain : flagged, fapTypeJericho);
    for (const U8 chip : {4, 5, 6, 7, 8}) {
      SCOPED_TRACE(Zel::join({chip, ' ', flaggedFirst}));
      Encoded encoded(value, chip, etpsAc);
      const OutAcBank e = encoded.entry();
      EXPECT_EQ((std::vector<int>{e.ac0ActionVid1(), e.ac0ActionVid2(), e.ac0ActionOutlifProfile(),
                                  e.ac0ActionOamLifSet(), e.ac0ActionDrop(), e.ac0ActionPcpDeiProfile(),
                                  e.ac0ActionVlanEditProfile()}),
                flaggedFirst ? flaggedFields : plainFields);
      EXPECT_EQ((std::vector<int>{e.ac1ActionVid1(), e.ac1ActionVid2(), e.ac1ActionOutlifProfile(),
                                  e.ac1ActionOamLifSet(), e.ac1ActionDrop(), e.ac1ActionPcpDeiProfile(),
                                  e.ac1ActionVlanEditProfile()}),
                flaggedFirst ? plainFields : flaggedFields);
    }
  }
}

TEST(OutAcValue, EncodesTheJericho2AcFormats) {
  for (const U8 chip : {10, 11, 12, 14, 15, 16}) {
    for (const auto& [format, resultType] :
         {std::pair{etpsAc, 8}, {etpsAcAlternate, 9}, {etpsAcWithNextOutlif, 9}}) {
      SCOPED_TRACE(Zel::join({chip, ' ', format}));
      Encoded encoded({acWord0, acWord1, 0}, chip, format, 0xabcde);
      const OutAcBank e = encoded.entry();
      EXPECT_THAT((std::vector<U32>{e.vlanEditVid1(), e.vlanEditVid2(), e.outLifProfile(), e.oamLifSet(),
                                    e.remarkProfile(), e.vlanEditProfile(), e.statObjectId(),
                                    e.statObjectCmd(), e.actionProfile(), e.egressLastLayer()}),
                  testing::ElementsAre(0x123, 0x456, 5, 1, 9, 0x2a, 0xbcd, 0x15, 2, 1));
      EXPECT_EQ(e.resultType(), resultType);
      // The next outlif is passed for each format but checked only for the one that carries it.
      if (format == etpsAcWithNextOutlif) {
        EXPECT_EQ(e.nextOutlifPointer(), 0xabcdeu);
      }
    }
  }
}

TEST(OutAcValue, EncodesMacAddressesWithTheirPartsReversed) {
  Zel::Capture capture;
  Zel::traceSettingIs("TableTypes/5");
  // The 16-bit parts of 00:11:22:33:44:55 are stored lowest first: 0011, 2233, 4455. Word 0 and
  // the top half of word 2 are all ones to show that they do not reach the entry.
  Encoded one({~0u, 0x22330011, 0xffff4455}, 10, arpAcTapAggDest);
  EXPECT_EQ(one.entry().l2Mac(), 0x445522330011u);
  EXPECT_EQ(one.entry().rawData(), 0u);

  Encoded two({0x22330011, 0xaabb4455, 0xeeffccdd}, 12, arpAcTapAggDestAndSrc);
  EXPECT_EQ(two.entry().l2Mac(), 0x445522330011u);
  // The source address starts in the top half of word 1, so aabb is the lowest part, then ccdd and
  // eeff.
  EXPECT_EQ(two.entry().rawData(), 0xeeffccddaabbu);
  // Two addresses fill all 96 bits of the value, so this profile and the flag below come from the
  // writer.
  EXPECT_EQ(two.entry().vlanEditProfile(), 2);
  EXPECT_EQ(two.entry().egressLastLayer(), 1);
  EXPECT_THAT(
      capture.traces(),
      testing::Contains(
          "ArpAcTapAggValue::writeToChipFormat destMac: 00:11:22:33:44:55 srcMac: aa:bb:cc:dd:ee:ff"));
  Zel::traceSettingIs("");
}

TEST(OutAcValue, GivesScriptsAWholeEntry) {
  const OutAcValue value(acWord0, acWord1, 0);
  for (const auto& [chip, size] : {std::pair<U8, size_t>{8, 12}, {12, 80}}) {
    const Encoded encoded(value, chip, etpsAc);
    EXPECT_EQ(value.writeToChipFormat_py(Vorn::FapRevision::of(ChipType{chip}), fapRevPropertiesFactory()),
              std::string(encoded.bytes, encoded.bytes + size));
  }
}

TEST(OutAcValue, RefusesWhatAChipCannotHold) {
  EXPECT_DEATH(OutAcValue().acFormatIs(true, ArpAcTapAggDestFormat(), fapTypeJericho), "== etpsAc_");
  EXPECT_DEATH(OutAcValue().acFormat(etpsAc, true, Vorn::fapTypeJ3), "fapTypeJericho_");
  EXPECT_DEATH(Encoded({}, 8, etpsAcAlternate), "eedbArrFormat == etpsAc_");
  // A null outlif is not taken as "no next outlif" here; it fails the 20-bit range check.
  EXPECT_DEATH(Encoded({}, 10, etpsAcWithNextOutlif, Vorn::Outlif::null()), "value <= 0xfffff");
}

TEST(J2OutAcShadowEntry, StoresAKeyAtItsFixedBits) {
  OutAcKey key({3}, {etpsAcWithNextOutlif, 0x11111111, 0x22222222, 0x33333333}, OutAcPool::poolCommon, 21);
  key.intfIdIs(Qenet::IntfId::fromValue(0x0102030405060708));
  key.vlanIdIs(4094);
  key.innerOutlifIs(0xabcde);
  key.isL2SubIntfIs(true);

  J2OutAcShadowEntry record;
  // Ones set beforehand reveal which bits the setters touch: the top 4 bits of dword2 and the top
  // 16 of dword3 still hold them afterwards.
  record.dword2Is(~U64{0});
  record.dword3Is(~U64{0});
  record.acIndexIs(0x12345);
  record.acKeyIs(key);
  EXPECT_THAT(
      (std::bit_cast<std::array<U64, 4>>(record)),
      testing::ElementsAre(0x2222222211111111, 0x0102030405060708, 0xf048d16b000abcde, 0xffff0ffe33333333));
  // Storing a key leaves the record's own index alone.
  EXPECT_EQ(record.acIndex(), 0x12345);
  EXPECT_EQ(record.acKey(3), key);

  OutAcKey fuller = key;
  fuller.poolIs(OutAcPool::poolSviEgress);
  fuller.acIndexIs(7);
  fuller.isL3SubIntfIs(true);
  record.acKeyIs(fuller);
  // Pool, index and the L3 flag are not kept in the record, so the fuller key reads back as the
  // plain one.
  EXPECT_EQ(record.acKey(3), key);
  // Storing the key again must clear the L2 bit, not only set it.
  key.isL2SubIntfIs(false);
  record.acKeyIs(key);
  EXPECT_EQ(record.acKey(3), key);
}

TEST(J2OutAcShadowEntry, KeepsNoneAndRefusesWhatDoesNotFit) {
  J2OutAcShadowEntry record;
  record.acIndexIs(OutAcIndex::invalid());
  record.innerOutlifIs(Vorn::Outlif::null());
  // An invalid index becomes twenty ones in bits 38-57, and a null inner outlif 32 ones in the low
  // half.
  EXPECT_EQ(record.dword2(), 0x03ffffc0ffffffffu);
  EXPECT_EQ(record.acIndex(), OutAcIndex::invalid());
  EXPECT_FALSE(record.innerOutlif().valid());

  EXPECT_DEATH(record.acIndexIs(0x100000), "acIndex <= 0xfffff");
  EXPECT_DEATH(record.innerOutlifIs(0x100000), "innerOutlif <= 0xfffff");
  OutAcKey key;
  key.vlanIdIs(4095);
  EXPECT_THROW(record.acKeyIs(key), Zel::RangeError);
  // The raw setter accepts 4095, so the range is checked again when the key is read.
  record.dword3vlanIdIs(4095);
  EXPECT_THROW(record.acKey(0), Zel::RangeError);
}

}  // namespace
}  // namespace Hardware::VornTunnel
