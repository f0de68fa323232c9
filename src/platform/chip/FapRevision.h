// The three grains at which chips are told apart: the FAP type (a generation), the revision major (a chip
// model) and the revision (a model and its stepping, which fix the chip type).
#pragma once

#include "base/asic/ChipType.h"
#include "base/zel/Enum.h"
#include "base/zel/Value.h"

namespace Hardware::Vorn {

// Oldest first. Only the two Jericho generations have table layouts.
ZEL_ENUM(FapType, U32, fapTypeUnknown, fapTypeLegacy, fapTypeJericho, fapTypeJericho2, fapTypeJ3)
using enum FapType;

// clang-format off
ZEL_ENUM(FapRevMajor, U32, majorUnknown, majorLegacyA, majorLegacyB,
         majorBcm88375 = 3, majorBcm88680, majorBcm88470,
         majorBcm88690 = 6, majorBcm88800, majorBcm88850, majorBcm88859, majorBcm88480,
         majorBcm88860 = 11, majorBcm88890, majorUnnamedJ3, majorBcm88870)
// clang-format on
using enum FapRevMajor;

constexpr FapType fapRevMajorToFapType(FapRevMajor major) {
  if (major >= majorBcm88860) return fapTypeJ3;
  if (major >= majorBcm88690) return fapTypeJericho2;
  if (major >= majorBcm88375) return fapTypeJericho;
  return major == majorUnknown ? fapTypeUnknown : fapTypeLegacy;
}

class FapRevision {
  ZEL_VALUE(FapRevision)
  ZEL_FIELD(major, FapRevMajor)
  ZEL_FIELD(minor, U32)

  constexpr FapRevision(FapRevMajor major, U32 minor) : major_(major), minor_(minor) {}

  // The first revision of a chip type. One that no revision has ends the process.
  static FapRevision of(ChipType chipType);
  static constexpr FapRevision fapRevJericho2B1() { return {majorBcm88690, 1}; }

  constexpr FapType fapType() const { return fapRevMajorToFapType(major_); }

  // Steppings after the first share a chip type. Unknown for a major that has none.
  constexpr ChipType chipType() const {
    switch (major_) {
      case majorBcm88375: return minor_ == 0 ? ChipType::bcm88375A0 : ChipType::bcm88375B0;
      case majorBcm88680: return ChipType::bcm88680A0;
      case majorBcm88470: return minor_ == 0 ? ChipType::bcm88470A0 : ChipType::bcm88470B0;
      case majorBcm88690: return ChipType::bcm88690B0;
      case majorBcm88800: return ChipType::bcm88800A0;
      case majorBcm88850: return ChipType::bcm88850A0;
      case majorBcm88859: return ChipType::bcm88859A2;
      case majorBcm88480: return minor_ == 0 ? ChipType::bcm88480A0 : ChipType::bcm88480B0;
      case majorBcm88860: return ChipType::bcm88860A0;
      case majorBcm88890: return ChipType::bcm88890A0;
      case majorBcm88870: return ChipType::bcm88870A0;
      default: return ChipType::unknown;
    }
  }

  constexpr U8 coreCount() const {
    const bool dualCore = major_ == majorBcm88375 || major_ == majorBcm88680 || major_ == majorBcm88690 ||
                          major_ == majorBcm88850;
    return dualCore ? 2 : 1;
  }
};

}  // namespace Hardware::Vorn

// Both end the process for a chip type that they do not know.
Hardware::Vorn::FapType chipTypeToFapType(Hardware::ChipType chipType);
Hardware::Vorn::FapRevMajor chipTypeToFapRevMajor(Hardware::ChipType chipType);
