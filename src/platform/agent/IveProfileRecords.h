// What applications ask of the IVE profile allocator, and what it answers.
#pragma once

#include "base/zel/Members.h"
#include "platform/agent/IvecFormatSet.h"

namespace Hardware::VornTunnel {

class IveProfileRequest {
  ZEL_VALUE(IveProfileRequest)
  // Any number. It keeps apart those who ask for the same, so that each can withdraw alone.
  ZEL_FIELD(requester, U32)
  ZEL_FIELD(ivecFormatSet, IvecFormatSet)
  // Null leaves the choice to the allocator.
  ZEL_FIELD(iveProfile, Vorn::IveProfile)

  IveProfileRequest(U32 requester, IvecFormatSet ivecFormatSet, Vorn::IveProfile iveProfile = {})
      : requester_(requester), ivecFormatSet_(std::move(ivecFormatSet)), iveProfile_(iveProfile) {}
  bool iveProfileValid() const { return iveProfile_ != Vorn::IveProfile::null; }
};

class IveProfileResponse {
  ZEL_VALUE(IveProfileResponse)
  ZEL_FIELD(success, bool)
  ZEL_FIELD(iveProfile, Vorn::IveProfile)

  constexpr IveProfileResponse(bool success, Vorn::IveProfile iveProfile)
      : success_(success), iveProfile_(iveProfile) {}
};

class IveProfileStatus : public Pilko::Node {
  ZEL_TYPE(IveProfileStatus)
  ZEL_CONSTRUCTOR(IveProfileStatus) = default;
  ZEL_MAP(iveProfileResponse, IveProfileRequest, IveProfileResponse)
};

class IveProfileInfo : public Pilko::Node {
  ZEL_TYPE(IveProfileInfo)
  ZEL_CONSTRUCTOR(IveProfileInfo) = default;
  ZEL_MAP(iveProfileContent, Vorn::IveProfile, IvecFormatSet)
  // The most profiles that were ever in use at once.
  ZEL_ATTR(highWatermark, U32, 0)
};

}  // namespace Hardware::VornTunnel
