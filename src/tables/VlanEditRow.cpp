#include "tables/VlanEditRow.h"

#include "base/pilko/Bits.h"
#include "base/zel/Assert.h"

ZEL_SOURCE("HwTableAccess")

namespace Hardware::VornTunnel {

VlanEditRow VlanEditRow::decode(U32 row, Vorn::FapType fapType, const Layouts& layouts) {
  const bool jericho = fapType == Vorn::fapTypeJericho;
  if (!jericho && fapType != Vorn::fapTypeJericho2) ZEL_FAIL("false", "Unhandled fapType ", fapType);
  const auto [profilesPerRow, profileBits, tagFormatBits] = jericho ? layouts.jericho : layouts.jericho2;
  return {.firstProfile = static_cast<U32>(Pilko::bitsOf(row, 0, profileBits)) * profilesPerRow,
          .hwTagFormat = static_cast<U32>(Pilko::bitsOf(row, profileBits, tagFormatBits)),
          .flag = Pilko::bitsOf(row, profileBits + tagFormatBits, 1) != 0};
}

}  // namespace Hardware::VornTunnel
