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

// The first global out-LIF of a class. Any class but those above raises the range error.
U32 globalOutlifIndexByFapType(const Ptr<const Status>& status, FapType fapType, OutlifAppId appId);
U32 globalOutlifIndex(const Ptr<const Status>& status, FapId fap, OutlifAppId appId);

}  // namespace Hardware::Vorn
