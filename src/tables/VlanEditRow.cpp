#include "tables/VlanEditRow.h"

#include "base/pilko/Bits.h"
#include "base/zel/Assert.h"

ZEL_SOURCE("HwTableAccess")

namespace Hardware::VornTunnel {

const VlanEditRow::Layout* VlanEditRow::layoutOf(Vorn::FapType fapType, const Layouts& layouts) {
  if (fapType == Vorn::fapTypeJericho) return &layouts.jericho;
  return fapType == Vorn::fapTypeJericho2 ? &layouts.jericho2 : nullptr;
}

VlanEditRow VlanEditRow::decode(U32 row, Vorn::FapType fapType, const Layouts& layouts) {
  const Layout* layout = layoutOf(fapType, layouts);
  if (!layout) ZEL_FAIL("false", "Unhandled fapType ", fapType);
  const auto [profilesPerRow, profileBits, tagFormatBits] = *layout;
  return {.firstProfile = static_cast<U32>(Pilko::bitsOf(row, 0, profileBits)) * profilesPerRow,
          .hwTagFormat = static_cast<U32>(Pilko::bitsOf(row, profileBits, tagFormatBits)),
          .flag = Pilko::bitsOf(row, profileBits + tagFormatBits, 1) != 0};
}

void VlanEditRow::check(U32 row, Vorn::FapType fapType, const Layouts& layouts) {
  const Layout* layout = layoutOf(fapType, layouts);
  if (layout && row >> (layout->profileBits + layout->tagFormatBits + 1) == 0) return;
  Zel::raise<Zel::RangeError>("row ", row, " of ", fapType, " not allowed");
}

}  // namespace Hardware::VornTunnel
