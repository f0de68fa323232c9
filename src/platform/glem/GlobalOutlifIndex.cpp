#include "platform/glem/GlobalOutlifIndex.h"

namespace Hardware::Vorn {
namespace {

struct Range {
  OutlifAppId appId;
  U32 first;
};

// The first generation uses every second out-LIF, so each range is twice as long as its class is large. Both
// generations have the same ranges, because in a mixed switch both hold the same out-LIFs.
constexpr Range ranges[] = {{outlifAppL2SubIntf, 0x10000},
                            {outlifAppTapAgg, 0x12000},
                            {outlifAppOamPortVlan, 0x14000},
                            {outlifAppPwxSubIntf, 0x18000}};

}  // namespace

U32 globalOutlifIndexByFapType(const Ptr<const Status>&, FapType, OutlifAppId appId) {
  for (const Range& range : ranges) {
    if (range.appId == appId) return range.first;
  }
  Zel::raise<Zel::RangeError>("application class ", appId, " has no global out-LIFs");
}

U32 globalOutlifIndex(const Ptr<const Status>& status, FapId fap, OutlifAppId appId) {
  return globalOutlifIndexByFapType(status, status->fapType(fap), appId);
}

}  // namespace Hardware::Vorn
