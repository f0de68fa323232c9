/*
 * Turns egress VLAN edits into row numbers and row contents. isHwValid tells whether a chip has an
 * index, and hwIndex, which demands that, packs it into a row number. On the first generation both
 * profiles of a pair get the same number, and EvecValue fills that row with their two formats.
 */
#include "platform/agent/Evec.h"

#include <cstring>

#include "accessors/EvecTable.h"

namespace Hardware::Vorn {

bool EvecIndex::isHwValid(FapType fapType) const {
  // The null profile, 64, fails under either limit, so a default index is never valid.
  const U32 limit = fapType == fapTypeJericho ? EveProfile::firstGenerationLimit : EveProfile::null;
  return eveProfile_ < limit && egressHwVlanTagFormat(fapType, vlanTagFormat_);
}

// From the lowest bit: the pair of profiles (4 bits) or the profile (6), the tag format (4 or 5), the
// selector.
U32 EvecIndex::hwIndex(FapType fapType) const {
  // The next line dereferences the tag format's code unchecked, and only a valid index is sure to
  // have one.
  ZEL_SASSERT(isHwValid(fapType), *this, " does not exist on ", fapType);
  const U32 tagFormat = *egressHwVlanTagFormat(fapType, vlanTagFormat_);
  // With tag format code 3 and the selector set, profiles 4 and 5 both give 2 + 48 + 256 = 306.
  if (fapType == fapTypeJericho) return eveProfile_.value() / 2 | tagFormat << 4 | selector_ << 8;
  // The profile stays whole here: 5 with the same code and selector gives 5 + 192 + 2048 = 2245.
  return eveProfile_.value() | tagFormat << 6 | selector_ << 11;
}

}  // namespace Hardware::Vorn

namespace Hardware::VornTunnel {

void EvecValue::writeToChipFormat(ChipType chipType, U8* buf) const {
  constexpr auto fapType = Vorn::fapTypeJericho;
  const U16 len = EvecTable::tableWidth(chipType, defaultVariant) * sizeof(U32);
  std::memset(buf, 0, len);
  EvecTable row(chipType, buf, len, /*existing=*/false, defaultVariant);

  row.entry0NTagsToRemoveIs(evec0_.tagsToRemove());
  row.entry0OuterTpidIdxIs(evec0_.outerTpidIndex());
  row.entry0InnerTpidIdxIs(evec0_.innerTpidIndex());
  row.entry0OuterVidSrcIs(static_cast<U8>(evec0_.outerVidSrc()));
  row.entry0InnerVidSrcIs(static_cast<U8>(evec0_.innerVidSrc()));
  row.entry0OuterPcpDeiSrcIs(evec0_.hwOuterPcpDeiSrc(fapType));
  row.entry0InnerPcpDeiSrcIs(evec0_.hwInnerPcpDeiSrc(fapType));

  // Both halves are written every time, so a caller that changes one must keep the partner's
  // format in the value, or the partner gets the default format.
  row.entry1NTagsToRemoveIs(evec1_.tagsToRemove());
  row.entry1OuterTpidIdxIs(evec1_.outerTpidIndex());
  row.entry1InnerTpidIdxIs(evec1_.innerTpidIndex());
  row.entry1OuterVidSrcIs(static_cast<U8>(evec1_.outerVidSrc()));
  row.entry1InnerVidSrcIs(static_cast<U8>(evec1_.innerVidSrc()));
  row.entry1OuterPcpDeiSrcIs(evec1_.hwOuterPcpDeiSrc(fapType));
  row.entry1InnerPcpDeiSrcIs(evec1_.hwInnerPcpDeiSrc(fapType));
}

// Only the numbers need a look: the sources are enumerations, and every one of them fits.
bool EvecValue::holds(ChipType chipType, bool isEvec0, const EvecFormat& format) {
  using enum Field;
  const auto takes = [&](Field field, U8 value) {
    return EvecTable::fieldTakes(chipType, defaultVariant, field, value);
  };
  if (isEvec0) {
    return takes(entry0NTagsToRemove, format.tagsToRemove()) &&
           takes(entry0OuterTpidIdx, format.outerTpidIndex()) &&
           takes(entry0InnerTpidIdx, format.innerTpidIndex());
  }
  return takes(entry1NTagsToRemove, format.tagsToRemove()) &&
         takes(entry1OuterTpidIdx, format.outerTpidIndex()) &&
         takes(entry1InnerTpidIdx, format.innerTpidIndex());
}

}  // namespace Hardware::VornTunnel
