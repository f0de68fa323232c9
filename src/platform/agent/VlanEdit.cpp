#include "platform/agent/VlanEdit.h"

#include "base/zel/Assert.h"

namespace Hardware::Vorn {
namespace {

U32 numTagFormats(FapType fapType) {
  switch (fapType) {
    case fapTypeJericho: return 16;
    case fapTypeJericho2: return 32;
    default: return 0;
  }
}

}  // namespace

VlanTagFormat ingressSwVlanTagFormat(FapType fapType, U32 tableIndex) {
  ZEL_ASSERT(tableIndex < numTagFormats(fapType));
  return tableIndex;
}

VlanTagFormat egressSwVlanTagFormat(FapType fapType, U32 tableIndex) {
  if (tableIndex + 1 == numTagFormats(fapType)) return VlanTagFormat::null;
  return ingressSwVlanTagFormat(fapType, tableIndex);
}

std::optional<U32> ingressHwVlanTagFormat(FapType fapType, VlanTagFormat format) {
  if (format.value() >= numTagFormats(fapType)) return {};
  return format.value();
}

std::optional<U32> egressHwVlanTagFormat(FapType fapType, VlanTagFormat format) {
  const U32 rows = numTagFormats(fapType);
  if (rows != 0 && format == VlanTagFormat::null) return rows - 1;
  if (format.value() + 1u >= rows) return {};
  return format.value();
}

}  // namespace Hardware::Vorn
