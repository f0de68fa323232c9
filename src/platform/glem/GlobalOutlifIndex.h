// The classes of application that hold global out-LIFs, and where the range of each begins. The ranges never
// move, since out-LIFs that survive a restart are found again by them.
#pragma once

#include "platform/chip/Outlif.h"
#include "platform/chip/Status.h"

namespace Hardware::Vorn {

struct OutlifAppId : Zel::Integer<OutlifAppId, U8> {
  using Integer::Integer;
};

inline constexpr OutlifAppId outlifAppL2SubIntf = 0;
inline constexpr OutlifAppId outlifAppTapAgg = 4;
inline constexpr OutlifAppId outlifAppPwxSubIntf = 9;
inline constexpr OutlifAppId outlifAppOamPortVlan = 10;

struct GlobalOutlifRange {
  OutlifAppId appId;
  U32 first;
};

// The first generation uses every second out-LIF, so each range is twice as long as its class is large. Both
// generations have the same ranges, because in a mixed switch both hold the same out-LIFs.
inline constexpr GlobalOutlifRange globalOutlifRanges[] = {{outlifAppL2SubIntf, 0x10000},
                                                           {outlifAppTapAgg, 0x12000},
                                                           {outlifAppOamPortVlan, 0x14000},
                                                           {outlifAppPwxSubIntf, 0x18000}};

[[noreturn, gnu::cold]] void raiseNoGlobalOutlifs(OutlifAppId appId);

// The first global out-LIF of a class. Any class but those above raises the range error. Every request that
// takes or frees a global out-LIF asks, so it costs no call.
inline U32 globalOutlifIndexByFapType(const Ptr<const Status>&, FapType, OutlifAppId appId) {
  for (const GlobalOutlifRange& range : globalOutlifRanges) {
    if (range.appId == appId) return range.first;
  }
  raiseNoGlobalOutlifs(appId);
}
U32 globalOutlifIndex(const Ptr<const Status>& status, FapId fap, OutlifAppId appId);

}  // namespace Hardware::Vorn
