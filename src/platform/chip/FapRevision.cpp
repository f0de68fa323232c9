#include "platform/chip/FapRevision.h"

#include "base/ulo/Toggles.h"
#include "base/zel/Assert.h"

ZEL_SOURCE("SchanCmdTypes")

using Hardware::ChipType;
using namespace Hardware::Vorn;

namespace {

struct Family {
  FapType fapType;
  FapRevMajor major;
};

// By chip type, those without a name included.
constexpr Family families[] = {
    /* 0 */ {fapTypeUnknown, majorUnknown},
    /* 1 */ {fapTypeLegacy, majorLegacyA},
    /* 2 */ {fapTypeLegacy, majorLegacyA},
    /* 3 */ {fapTypeLegacy, majorLegacyB},
    /* 4 */ {fapTypeJericho, majorBcm88375},
    /* 5 */ {fapTypeJericho, majorBcm88375},
    /* 6 */ {fapTypeJericho, majorBcm88470},
    /* 7 */ {fapTypeJericho, majorBcm88470},
    /* 8 */ {fapTypeJericho, majorBcm88680},
    /* 9 */ {fapTypeJericho2, majorBcm88690},
    /* 10 */ {fapTypeJericho2, majorBcm88690},
    /* 11 */ {fapTypeJericho2, majorBcm88800},
    /* 12 */ {fapTypeJericho2, majorBcm88850},
    /* 13 */ {fapTypeJericho2, majorBcm88850},
    /* 14 */ {fapTypeJericho2, majorBcm88859},
    /* 15 */ {fapTypeJericho2, majorBcm88480},
    /* 16 */ {fapTypeJericho2, majorBcm88480},
    /* 17 */ {fapTypeJ3, majorBcm88860},
    /* 18 */ {fapTypeJ3, majorBcm88860},
    /* 19 */ {fapTypeJ3, majorBcm88860},
    /* 20 */ {fapTypeJ3, majorBcm88890},
    /* 21 */ {fapTypeJ3, majorUnknown},
    /* 22 */ {fapTypeJ3, majorUnknown},
    /* 23 */ {fapTypeJ3, majorUnknown},
    /* 24 */ {fapTypeJ3, majorUnnamedJ3},
    /* 25 */ {fapTypeJ3, majorBcm88870},
};

}  // namespace

FapType chipTypeToFapType(ChipType chipType) {
  const U8 index = Zel::valueOf(chipType);
  ZEL_SASSERT_AS(index < std::size(families), "false", "Unhandled chipType ", chipType);
  return families[index].fapType;
}

FapRevMajor chipTypeToFapRevMajor(ChipType chipType) {
  const U8 index = Zel::valueOf(chipType);
  ZEL_ASSERT_AS(index < std::size(families) && families[index].major != majorUnknown,
                "0 && \"Invalid chipType\"");
  // During its bring-up this chip is driven as its predecessor.
  if (chipType == ChipType::bcm88890A0 && Hardware::toggleJ3AiBringupEnabled()) return majorBcm88860;
  return families[index].major;
}

FapRevision FapRevision::of(ChipType chipType) {
  ZEL_ASSERT(chipTypeToFapType(chipType) != fapTypeUnknown);
  const FapRevision first(families[Zel::valueOf(chipType)].major, 0);
  const FapRevision revision = first.chipType() == chipType ? first : FapRevision(first.major(), 1);
  ZEL_SASSERT(revision.chipType() == chipType, "No FAP revision has chipType ", chipType);
  return revision;
}
