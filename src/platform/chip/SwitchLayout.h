// What a switch's local memory is laid out for: the chip models that it serves and the FAP count. The
// decisions that hold for the whole switch (the in-LIF layout, the size of each shadow, the out-AC
// generation) follow from it alone, so that they change only where it does. It grows and never shrinks: a
// chip model that has left is still served, so that its line card comes back to the same layout.
#pragma once

#include <algorithm>
#include <bit>

#include "platform/chip/FapRevision.h"

namespace Hardware::Vorn {

class SwitchLayout {
  ZEL_VALUE(SwitchLayout)
  ZEL_FIELD(majors, U32)  // one bit for each FapRevMajor served
  // The oldest FAP type served; where no major is, the one that the switch last had.
  ZEL_FIELD(oldest, FapType)
  ZEL_FIELD(maxFaps, U32)

  constexpr SwitchLayout(U32 majors, FapType oldest, U32 maxFaps)
      : majors_(majors), oldest_(oldest), maxFaps_(maxFaps) {}

  static constexpr U32 bitOf(FapRevMajor major) { return U32{1} << Zel::valueOf(major); }
  // The oldest major of the bits, which are not all clear.
  static constexpr FapRevMajor lowestOf(U32 majors) {
    return FapRevMajor{static_cast<U32>(std::countr_zero(majors))};
  }

  // Nothing: no start has laid memory out.
  constexpr bool empty() const { return majors_ == 0 && oldest_ == fapTypeUnknown && maxFaps_ == 0; }
  constexpr bool serves(FapRevMajor major) const { return (majors_ & bitOf(major)) != 0; }
  constexpr bool serves(FapType type) const {
    for (U32 rest = majors_; rest != 0; rest &= rest - 1) {
      if (fapRevMajorToFapType(lowestOf(rest)) == type) return true;
    }
    return false;
  }

  // Serving `other` as well.
  constexpr SwitchLayout joinedWith(const SwitchLayout& other) const {
    const U32 majors = majors_ | other.majors_;
    const FapType oldest = majors != 0                       ? fapRevMajorToFapType(lowestOf(majors))
                           : other.oldest_ != fapTypeUnknown ? other.oldest_
                                                             : oldest_;
    return {majors, oldest, std::max(maxFaps_, other.maxFaps_)};
  }
};

}  // namespace Hardware::Vorn
