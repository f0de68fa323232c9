/*
 * Drops one reference to a shared entry, deleting the record instead of storing a zero.
 */
#include "lif/InLifUtils.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("InLifUtils")
ZEL_TRACE_FACILITY("InLifUtils")

namespace Hardware::VornTunnel {

void doDecrementRefCountOnLif(const AradLifEntry& entry, const Ptr<LifAppConfig>& appConfig) {
  const U32 count = appConfig->reqCount(entry);
  // At zero, count - 1 would wrap round to the largest U32.
  if (count == 0) return;
  ZEL_TRACE(8, __func__, ": inLif: ", entry, " lifCount: ", count - 1);
  if (count == 1) {
    appConfig->reqCountDel(entry);
  } else {
    appConfig->reqCountIs(entry, count - 1);
  }
}

}  // namespace Hardware::VornTunnel
