#include <gmock/gmock.h>

#include "platform/chip/DestinationId.h"
#include "platform/chip/EedbBank.h"
#include "platform/chip/FapTypeList.h"

namespace Hardware::Vorn {
namespace {

using Quillix::Fapmask;
using testing::ElementsAre;

TEST(Fapmask, IsWalkedInAscendingOrderAcrossBothWords) {
  const Fapmask mask{127, 64, 0, 63, Quillix::FapId::null()};
  std::vector<int> walked, stepped;
  for (const Quillix::FapId fap : mask) walked.push_back(fap.value());
  for (auto fap = mask.nextFapId({}); fap != Quillix::FapId::null(); fap = mask.nextFapId(fap)) {
    stepped.push_back(fap.value());
  }
  EXPECT_THAT(walked, ElementsAre(0, 63, 64, 127));
  EXPECT_EQ(stepped, walked);
  EXPECT_EQ(mask.fapIds(), 4u);
  EXPECT_FALSE(Fapmask::allFaps().fapId(Quillix::FapId::null()));
  // Also checked where the compiler catches a store beyond the mask.
  static_assert(Fapmask{Quillix::FapId::null()}.empty());
  EXPECT_EQ(Fapmask().firstFapId(), Quillix::FapId::null());
}

TEST(Fapmask, IsASet) {
  const Fapmask left{1, 2, 100}, right{2, 100, 101};
  EXPECT_EQ(left & right, (Fapmask{2, 100}));
  EXPECT_EQ(left | right, (Fapmask{1, 2, 100, 101}));
  EXPECT_EQ(left - right, Fapmask{1});
  EXPECT_EQ((~left).fapIds(), 125u);
  EXPECT_NE(Fapmask::allFaps(), Fapmask{127});
  EXPECT_LT(Fapmask{63}, Fapmask{64});
  EXPECT_NE(Fapmask{0}.hash(), Fapmask{64}.hash());
}

TEST(Fapmask, IsSingleWithExactlyOneMember) {
  for (const Fapmask& mask : {Fapmask{0}, Fapmask{63}, Fapmask{64}, Fapmask{127}}) EXPECT_TRUE(mask.single());
  for (const Fapmask& mask :
       {Fapmask(), Fapmask{0, 1}, Fapmask{63, 64}, Fapmask{64, 127}, Fapmask::allFaps()}) {
    EXPECT_FALSE(mask.single()) << mask;
  }
}

TEST(Fapmask, RoundTripsThroughItsText) {
  for (const auto& [mask, text] : {std::pair{Fapmask(), "{}"},
                                   {Fapmask{3}, "{3}"},
                                   {Fapmask{0, 1, 2, 5, 127}, "{0-2,5,127}"},
                                   {Fapmask::allFaps(), "{0-127}"}}) {
    EXPECT_EQ(mask.valueToStrep(), text);
    EXPECT_EQ(Zel::fromText<Fapmask>(text), mask);
  }
  for (const char* bad : {"", "{", "3", "{1,}", "{,1}", "{1,,2}", "{2-1}", "{128}", "{1}x", "{1}}"}) {
    EXPECT_THROW(Zel::fromText<Fapmask>(bad), Zel::Error) << bad;
  }
}

TEST(FapId, KeepsItsLowByteInAMask) {
  EXPECT_EQ(FapId().toQuillix(), 0);
  EXPECT_EQ(FapId(256 + 128).toQuillix(), Quillix::FapId::null());
  EXPECT_THROW(FapId(129).toQuillix(), Zel::RangeError);
}

TEST(FapId, CoresMapToTheirSelection) {
  EXPECT_EQ(localCoreIdToCoreInfo(1), CoreInfo::core1);
  EXPECT_EQ(Zel::valueOf(localCoreIdToCoreInfo(2)), 4);
  EXPECT_EQ(CoreMap().value(), 0x60800u);
  EXPECT_DEATH(localCoreIdToCoreInfo(3), "localCoreIdToCoreInfo");
}

TEST(FapRevision, AgreesWithTheChipTypeConversions) {
  struct Chip {
    U8 type;
    U32 major, minor, fapType;
    U8 cores;
  };
  constexpr Chip chips[] = {{4, 3, 0, 2, 2},  {5, 3, 1, 2, 2},   {6, 5, 0, 2, 1},  {7, 5, 1, 2, 1},
                            {8, 4, 0, 2, 2},  {10, 6, 0, 3, 2},  {11, 7, 0, 3, 1}, {12, 8, 0, 3, 2},
                            {14, 9, 0, 3, 1}, {15, 10, 0, 3, 1}, {16, 10, 1, 3, 1}};
  for (const Chip& chip : chips) {
    const ChipType type{chip.type};
    const FapRevision revision(FapRevMajor{chip.major}, chip.minor);
    SCOPED_TRACE(type);
    EXPECT_EQ(revision.chipType(), type);
    EXPECT_EQ(FapRevision::of(type), revision);
    EXPECT_EQ(chipTypeToFapRevMajor(type), revision.major());
    EXPECT_EQ(chipTypeToFapType(type), FapType{chip.fapType});
    EXPECT_EQ(revision.fapType(), FapType{chip.fapType});
    EXPECT_EQ(revision.coreCount(), chip.cores);
  }
  EXPECT_EQ(chipTypeToFapRevMajor(ChipType{20}), FapRevMajor{11});
  EXPECT_EQ(chipTypeToFapRevMajor(ChipType{24}), FapRevMajor{13});
  EXPECT_EQ(chipTypeToFapType(ChipType{22}), FapType{4});
  EXPECT_DEATH(chipTypeToFapRevMajor(ChipType{22}), "Invalid chipType");
  EXPECT_DEATH(chipTypeToFapType(ChipType{26}), "Unhandled chipType 26");
}

TEST(FapMaskTypeList, HoldsEachTypeOnceInAscendingOrder) {
  const auto list = fapMaskTypeListFactory();
  for (const U32 type : {16, 6, 3, 6, 4}) list->maskTypeIs(FapMaskType{type}, true);
  list->maskTypeIs(maskTypeBcm88680, false);
  std::vector<U32> walked;
  for (const FapMaskType type : *list) walked.push_back(Zel::valueOf(type));
  EXPECT_THAT(walked, ElementsAre(3, 6, 16));
}

TEST(DestinationId, KeepsItsKindsApartWithin21Bits) {
  DestinationId port, flow, code;
  port.systemPortIs(43);
  flow.destinationFlowFromSysportIs(43);
  code.destinationIs(0x60f5);
  code.snsIs(3);
  code.fwsIs(7);
  code.destinationIs(43);
  EXPECT_EQ(port.encodedDestId(fapTypeJericho2), 0x04002bu);
  EXPECT_EQ(flow.encodedDestId(fapTypeJericho2), 0x08002bu);
  EXPECT_EQ(code.encodedDestId(fapTypeJericho2), 0x1f802bu);
  EXPECT_THROW(code.snsIs(4), Zel::RangeError);
}

TEST(EedbBank, IsAnArrayIndexOnlyOnTheFirstGeneration) {
  const FapRevision jericho(majorBcm88470, 0);
  EXPECT_EQ(EedbBank(17).physicalBankId(jericho), 17u);
  EXPECT_EQ(EedbBank(17).physicalBankId(FapRevision::fapRevJericho2B1()), 0u);
  EXPECT_DEATH(EedbBank(18).physicalBankId(jericho), "No EEDB bank 18");
}

}  // namespace
}  // namespace Hardware::Vorn
