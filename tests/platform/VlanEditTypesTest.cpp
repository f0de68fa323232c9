/*
 * Checks that table indexes, VLAN edit values and their text forms can be turned into what the
 * chip or a reader sees and, where there is a way back, returned unchanged. The index tests cut a
 * row number into bit fields, build an index from them and ask it for the row, so a full sweep
 * also proves that no two rows share an index. Each test builds its own values and needs no
 * running agent.
 */
#include <gmock/gmock.h>

#include "platform/agent/Evec.h"
#include "platform/agent/IvecRecords.h"
#include "platform/agent/Tpid.h"

namespace Hardware::VornTunnel {
namespace {

using namespace Vorn;

TEST(EvecIndex, EveryRowHasAnIndexThatLeadsBackToIt) {
  for (U32 row = 0; row < 512; ++row) {
    // Doubling keeps the first argument even, which here gives the evec0 half; the partner is the
    // other half of the same row. Row 0x123 becomes 6, chip format 2 and 1.
    const EvecIndex index(2 * (row & 0xf), egressSwVlanTagFormat(fapTypeJericho, row >> 4 & 0xf), row >> 8);
    ASSERT_EQ(index.hwIndex(fapTypeJericho), row);
    ASSERT_EQ(index.partnerIndex().hwIndex(fapTypeJericho), row);
    ASSERT_TRUE(index.isEvec0() && !index.partnerIndex().isEvec0());
    ASSERT_EQ(index.partnerIndex().partnerIndex(), index);
  }
  int profilesAlone = 0;
  for (U32 row = 0; row < 4096; ++row) {
    const EvecIndex index(row & 0x3f, egressSwVlanTagFormat(fapTypeJericho2, row >> 6 & 0x1f), row >> 11);
    ASSERT_EQ(index.hwIndex(fapTypeJericho2), row);
    profilesAlone += index.namesProfileAlone();
  }
  // Otherwise a download would miss rows of the encapsulation tables.
  EXPECT_EQ(profilesAlone, 64);
}

TEST(EvecIndex, AnIndexWithoutARowIsRefused) {
  // Jericho takes first arguments up to 30 in the sweep above, so 32 is out of range. Format 15 is
  // refused although chip format 15 has a row, because the index holds the software format, which
  // is converted first.
  for (const EvecIndex& index : {EvecIndex(32, 0), EvecIndex(0, 15)}) {
    EXPECT_FALSE(index.isHwValid(fapTypeJericho)) << index;
    EXPECT_TRUE(index.isHwValid(fapTypeJericho2)) << index;
  }
  EXPECT_FALSE(EvecIndex(0, 31).isHwValid(fapTypeJericho2));
  EXPECT_FALSE(EvecIndex(0).isHwValid(fapTypeJ3));
  EXPECT_DEATH(EvecIndex().hwIndex(fapTypeJericho2), "does not exist");
}

TEST(EvecValue, WritesEachHalfInTheChipsLayout) {
  EvecFormat format;
  format.tagsToRemoveIs(1);
  format.innerPcpDeiSrcIs(PcpDeiSource::innerTag);
  format.outerPcpDeiSrcIs(PcpDeiSource::mapped);
  format.innerVidSrcIs(VidSource::editVid2);
  format.outerVidSrcIs(VidSource::vsi);
  format.innerTpidIndexIs(1);
  format.outerTpidIndexIs(2);
  const auto row = [&](bool isEvec0, ChipType chipType) {
    EvecValue value;
    value.evecFormatIs(isEvec0, format);
    // Starting from all ones exposes any bit that the write leaves untouched, including those of
    // the other half.
    U64 words = ~U64{0};
    value.writeToChipFormat(chipType, reinterpret_cast<U8*>(&words));
    return words;
  };
  EXPECT_EQ(row(true, ChipType::bcm88375A0), 0x9b39);
  EXPECT_EQ(row(false, ChipType::bcm88375A0), 0x9b390000);
  // Both layouts share the low 15 bits, 0x1b39; the highest set bit moves from 15 to 16, and the
  // second half starts at bit 19 instead of 16.
  EXPECT_EQ(row(true, ChipType::bcm88680A0), 0x11b39);
  EXPECT_EQ(row(false, ChipType::bcm88680A0), U64{0x11b39} << 19);
}

TEST(IvectIndex, EveryRowAndFieldHasAnIndexThatLeadsBackToIt) {
  for (U32 row = 0; row < 256; ++row) {
    const IvectIndex index(row & 7, ingressSwVlanTagFormat(fapTypeJericho, row >> 3 & 0xf), row >> 7);
    ASSERT_EQ(index.hwIndex(fapTypeJericho), row);
    ASSERT_EQ(index.hwField(fapTypeJericho), 227);
  }
  for (U32 row = 0; row < 512; ++row) {
    for (U32 position = 0; position < 8; ++position) {
      // Eight neighbouring indexes share a row and differ in field: 13 is 1 * 8 + 5, so it lands
      // in row 1, field 233.
      const IvectIndex index((row & 7) * 8 + position,
                             ingressSwVlanTagFormat(fapTypeJericho2, row >> 3 & 0x1f), row >> 8);
      ASSERT_EQ(index.hwIndex(fapTypeJericho2), row);
      ASSERT_EQ(index.hwField(fapTypeJericho2), 228 + position);
    }
  }
  EXPECT_FALSE(IvectIndex(8, 0).isHwValid(fapTypeJericho));
  EXPECT_FALSE(IvectIndex(0, 16).isHwValid(fapTypeJericho));
  EXPECT_FALSE(IvectIndex(64, 0).isHwValid(fapTypeJericho2));
  EXPECT_FALSE(IvectIndex(0, 32).isHwValid(fapTypeJericho2));
}

TEST(IvectWriteCmdData, RoundTripsThroughItsText) {
  IvectWriteCmdData data;
  EXPECT_EQ(IvectWriteCmdData(Zel::toText(data)), data);
  data.entryIvecsIs(7, 128);
  data.entryIvecsIs(0, 5);
  // Entries come out by ascending index, though 7 was set before 0.
  EXPECT_EQ(Zel::toText(data), "[[0, 5], [7, 128]]");
  EXPECT_EQ(IvectWriteCmdData("[[0, 5], [7, 128]]"), data);
  EXPECT_THROW(IvectWriteCmdData("[[0, 5], 7]"), Zel::ParseError);
}

TEST(IvecFormatSet, RoundTripsThroughItsTextAlsoInsideARequest) {
  IvecFormat pop;
  pop.tagsToRemoveIs(1);
  for (const IvecFormatSet& set : {IvecFormatSet{}, IvecFormatSet{{9, pop}, {2, IvecFormat()}}}) {
    EXPECT_EQ(IvecFormatSet(set.stringValue()), set);
    EXPECT_EQ(IvecRequest(IvecRequest(3, set).stringValue()), IvecRequest(3, set));
  }
  EXPECT_THROW(IvecFormatSet("[[1]]"), Zel::ParseError);
  EXPECT_THROW(IvecFormatSet("[1]"), Zel::ParseError);
}

TEST(TpidRegValue, HoldsTheEvenTpidLow) {
  constexpr TpidRegValue value(0x8100, 0x88a8);
  EXPECT_EQ(value.value(), 0x88a88100);
  EXPECT_EQ(value.even(), 0x8100);
  EXPECT_EQ(value.odd(), 0x88a8);
}

}  // namespace
}  // namespace Hardware::VornTunnel
