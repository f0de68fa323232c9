#include <gmock/gmock.h>

#include "accessors/LifTable.h"
#include "platform/agent/AradLifEntry.h"
#include "platform/agent/VornLifIndex.h"
#include "platform/chip/FapRevProperties.h"

namespace Hardware::VornTunnel {
namespace {

using namespace Vorn;
using Words = std::array<U32, 20>;

constexpr U64 noHitless = U64{1} << 63;

Words written(const AradLifEntry& entry, ChipType chipType) {
  Words words;
  words.fill(0xdeadbeef);
  entry.writeToChipFormat(chipType, reinterpret_cast<U8*>(words.data()));
  return words;
}

TEST(LifIndex, OnlyFirstGenerationExtendedBanksSpreadTheirPairs) {
  const auto row = [](VornLifIndex index, FapType oldest) {
    return index.hwLifIndex(oldest, majorBcm88690).index();
  };
  EXPECT_EQ(row({6, 2}, fapTypeJericho), 9);
  EXPECT_EQ(row({7, 3}, fapTypeJericho), 11);
  EXPECT_EQ(row({7, 1}, fapTypeJericho), 7);
  EXPECT_EQ(row({7, 3}, fapTypeJericho2), 7);
  EXPECT_EQ(VornLifIndex(6, 2).additionalDataLifIndex(), VornHwLifIndex(10, 2));
  EXPECT_EQ(VornLifIndex(7, 2).additionalDataLifIndex(), VornHwLifIndex(10, 2));
}

TEST(LifIndex, TheBanksLieEndToEndInEachChipsArrays) {
  const auto properties = fapRevPropertiesFactory();
  const struct {
    FapRevMajor major;
    VornHwLifIndex index;
    U16 array;
    U32 entry;
  } cases[] = {
      {majorBcm88375, {5, 0}, 0, 5},         {majorBcm88375, {16384, 1}, 3, 0},
      {majorBcm88680, {32767, 3}, 7, 16383}, {majorBcm88470, {5, 1}, 0, 16389},
      {majorBcm88470, {16383, 3}, 1, 32767}, {majorBcm88690, {5, 3}, 0, 98309},
  };
  for (const auto& [major, index, array, entry] : cases) {
    EXPECT_EQ(index.schanLifBank(major, properties), array) << major << index;
    EXPECT_EQ(index.schanLifOffset(major, properties), entry) << major << index;
  }
  EXPECT_EQ(VornLifIndex(3, 2).isemOffset(fapTypeJericho, majorBcm88470, properties), 32773);
  EXPECT_DEATH(VornHwLifIndex(16384, 1).hwOffset(majorBcm88470, properties), "does not exist");
  EXPECT_DEATH(VornHwLifIndex(0, 4).hwOffset(majorBcm88690, properties), "does not exist");
}

TEST(LifIndex, KnowsNullWellKnownAndOutOfRange) {
  EXPECT_EQ(VornLifIndex(), VornLifIndex(0x20000, 4));
  EXPECT_FALSE(VornLifIndex());
  EXPECT_TRUE(VornLifIndex(0, 0));
  EXPECT_TRUE(VornLifIndex(11, 0).isWellKnownIndex() && VornLifIndex(29, 1).isWellKnownIndex());
  for (VornLifIndex index : {VornLifIndex(12, 0), {30, 1}, {0, 2}}) EXPECT_FALSE(index.isWellKnownIndex());
  EXPECT_THROW(VornLifIndex(0x20001, 1), Zel::RangeError);
  EXPECT_THROW(VornHwLifIndex(0x20001, 1), Zel::RangeError);
  EXPECT_THROW(VornLifIndex("Hardware::VornTunnel::VornLifIndex(index=131073, startingBank=1)"),
               Zel::RangeError);
}

TEST(LifEntry, StartsInTheBankOfItsKindAndFlag) {
  const struct {
    AradLifEntry entry;
    U8 firstGeneration, secondGeneration;
  } cases[] = {
      {AradLifAcP2pToAc({0, 0, noHitless}), 0, 0},
      {AradLifAcMp({0, 0, noHitless}), 0, 0},
      {LifVxlanVtep({0, 0, noHitless}), 1, 1},
      {LifLsp({0, 0, noHitless}), 1, 1},
      {LifVxlanVtep(), 1, 3},
      {AradLifAcP2pToAc(), 2, 2},
      {AradLifAcMp(), 2, 2},
      {AradLifIpTt(), 3, 3},
  };
  for (const auto& [entry, firstGeneration, secondGeneration] : cases) {
    EXPECT_EQ(entry.startingBank(fapTypeJericho), firstGeneration) << entry;
    EXPECT_EQ(entry.startingBank(fapTypeJericho2), secondGeneration) << entry;
  }
}

TEST(LifEntry, EveryKindHasAFormatAndItsResultType) {
  constexpr U64 ones = ~U64{0};
  for (U32 type = 1; type < 32; ++type) {
    const AradLifEntry entry(LifType{type}, {ones, 1, ones, 2, 3, ones, ones});
    EXPECT_EQ(AradLifEntry(entry.stringValue()), entry);
    EXPECT_TRUE(LifTable::chipTypeVariantValid(ChipType::bcm88375A0, entry.variant(ChipType::bcm88375A0)));
    const Words words = written(entry, ChipType::bcm88690B0);
    EXPECT_TRUE(LifTable::isLifTable(ChipType::bcm88690B0, reinterpret_cast<const U8*>(words.data()),
                                     sizeof(words), entry.variant(ChipType::bcm88690B0)));
  }
  EXPECT_EQ(written(AradLifAcMp({0x100000002, 3, 4}), ChipType::bcm88690B0), (Words{2, 1, 3, 0, 4, 2 << 14}));
  EXPECT_EQ(written({}, ChipType::bcm88690B0), Words{});
}

TEST(LifEntry, ExactlyTheDataBitsThatTheShadowKeepsReachTheChip) {
  const std::array<unsigned, 7> firstGeneration{64, 57, 0, 64, 64}, secondGeneration{64, 57, 57, 64, 64};
  for (const auto& [chipType, sent] :
       {std::pair{ChipType::bcm88680A0, firstGeneration}, {ChipType::bcm88480A0, secondGeneration}}) {
    const Words plain = written(LifVxlanVtep(), chipType);
    for (size_t word = 0; word < sent.size(); ++word) {
      for (unsigned bit = 0; bit < 64; ++bit) {
        LifVxlanVtep entry;
        entry.dataWordIs(word, U64{1} << bit);
        EXPECT_EQ(written(entry, chipType) != plain, bit < sent[word]) << chipType << entry;
      }
    }
  }
}

TEST(LifEntry, TheAdditionalDataRowHoldsBothHalvesAndEndsWithTheEntry) {
  Words words =
      written(AradLifEntry::additionalDataEntry(0x1ffffffffffff01, 0xff00000000000002), ChipType::bcm88680A0);
  const LifTable row(ChipType::bcm88680A0, reinterpret_cast<U8*>(words.data()), 16, /*existing=*/true, 5);
  EXPECT_EQ(row.lsb(), 0x100000000000002);
  EXPECT_EQ(row.msb(), 0x1ffffffffffff01);
  EXPECT_EQ(words[3], 0x3ffff);
  EXPECT_EQ(words[4], 0xdeadbeef);
}

}  // namespace
}  // namespace Hardware::VornTunnel
