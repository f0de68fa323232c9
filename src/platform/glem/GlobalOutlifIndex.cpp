#include "platform/glem/GlobalOutlifIndex.h"

namespace Hardware::Vorn {

void raiseNoGlobalOutlifs(OutlifAppId appId) {
  Zel::raise<Zel::RangeError>("application class ", appId, " has no global out-LIFs");
}

U32 globalOutlifIndex(const Ptr<const Status>& status, FapId fap, OutlifAppId appId) {
  return globalOutlifIndexByFapType(status, status->fapType(fap), appId);
}

}  // namespace Hardware::Vorn
