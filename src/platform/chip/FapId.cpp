#include "platform/chip/FapId.h"

#include "base/zel/Assert.h"

namespace Hardware::Vorn {

CoreInfo localCoreIdToCoreInfo(LocalCoreId core) {
  if (core == LocalCoreId::all()) return CoreInfo::allCores;
  ZEL_ASSERT_AS(core.value() < maxCoresPerFap, "0");
  return static_cast<CoreInfo>(core.value());
}

}  // namespace Hardware::Vorn
