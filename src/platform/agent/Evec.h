// Egress VLAN editing commands: which edit is meant (EvecIndex), and what it does (EvecFormat).
#pragma once

#include "base/asic/ChipType.h"
#include "base/zel/Value.h"
#include "platform/agent/VlanEdit.h"

namespace Hardware::Vorn {

// Profiles come in pairs that share a first-generation row.
struct EveProfile : Zel::Integer<EveProfile, U32> {
  using Integer::Integer;
  static constexpr U32 null = 64;
  static constexpr U32 initial = null;
  static constexpr Zel::Bounds bounds{0, null, "Hardware::Vorn::EveProfile::value > 64 not allowed"};

  // The first generation has only the profiles below this.
  static constexpr U32 firstGenerationLimit = 32;
};

// The odd profile of a pair sends the packet without its transmit tag.
constexpr bool eveProfileStripped(EveProfile profile) { return profile.value() % 2 != 0; }

// The second generation's membership field. The first always checks, so the profiles that both have do.
constexpr U8 eveProfileVlanMembership(EveProfile profile) {
  return profile < EveProfile::firstGenerationLimit;
}

// The default index names no profile, and no chip has it.
class EvecIndex {
  ZEL_VALUE(EvecIndex)
  ZEL_FIELD(eveProfile, EveProfile)
  ZEL_FIELD(vlanTagFormat, VlanTagFormat)
  ZEL_FIELD(selector, bool)

  constexpr explicit EvecIndex(EveProfile eveProfile, VlanTagFormat vlanTagFormat = {}, bool selector = false)
      : eveProfile_(eveProfile), vlanTagFormat_(vlanTagFormat), selector_(selector) {}

  // Such an index also has a row in the encapsulation tables.
  constexpr bool namesProfileAlone() const { return *this == EvecIndex(eveProfile_); }

  // Which half of its first-generation row the index names, and the index of the other half.
  constexpr bool isEvec0() const { return eveProfile_.value() % 2 == 0; }
  constexpr EvecIndex partnerIndex() const {
    return EvecIndex(eveProfile_.value() ^ 1, vlanTagFormat_, selector_);
  }

  // The row of the first generation's EVEC table or the second's mapping table. The index must be valid
  // there.
  bool isHwValid(FapType fapType) const;
  U32 hwIndex(FapType fapType) const;
};

}  // namespace Hardware::Vorn

namespace Hardware::VornTunnel {

ZEL_ENUM(EvecFapMode, U8, normal, tapAgg)

struct EveConstants {
  // The row of the format table that holds the default format. It is never allocated.
  static constexpr U8 noopHwIndex() { return 0; }
};

// The default format leaves the packet as it is.
class EvecFormat {
  ZEL_VALUE(EvecFormat)
  ZEL_FIELD(tagsToRemove, U8)
  ZEL_FIELD(outerTpidIndex, U8)
  ZEL_FIELD(innerTpidIndex, U8)
  ZEL_FIELD(outerVidSrc, Vorn::VidSource)
  ZEL_FIELD(innerVidSrc, Vorn::VidSource)
  ZEL_FIELD(outerPcpDeiSrc, Vorn::PcpDeiSource)
  ZEL_FIELD(innerPcpDeiSrc, Vorn::PcpDeiSource)

  // Both generations take a source's number as its code.
  constexpr U8 hwOuterPcpDeiSrc(Vorn::FapType) const { return static_cast<U8>(outerPcpDeiSrc_); }
  constexpr U8 hwInnerPcpDeiSrc(Vorn::FapType) const { return static_cast<U8>(innerPcpDeiSrc_); }
};

// The two formats of a first-generation row.
class EvecValue {
  ZEL_VALUE(EvecValue)
  ZEL_FIELD(evec0, EvecFormat)
  ZEL_FIELD(evec1, EvecFormat)

  constexpr const EvecFormat& evecFormat(bool isEvec0) const { return isEvec0 ? evec0_ : evec1_; }
  constexpr void evecFormatIs(bool isEvec0, const EvecFormat& format) {
    (isEvec0 ? evec0_ : evec1_) = format;
  }

  // Writes all EvecTable::tableWidth words.
  void writeToChipFormat(ChipType chipType, U8* buf) const;
  // Whether writeToChipFormat takes the format as that half of a row.
  static bool holds(ChipType chipType, bool isEvec0, const EvecFormat& format);
};

}  // namespace Hardware::VornTunnel
