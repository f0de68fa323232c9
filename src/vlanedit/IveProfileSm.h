// Hands out IVE profiles. A static one goes only to a request that names it. A dynamic one serves all
// requests with one set of edits, and goes to the back of the free queue with the last of them. A request
// that finds none free keeps its failed response until it is withdrawn. So does one without edits, or one
// that names a profile that is in use or not static, with a trace. A granted request handled again keeps its
// grant.
//
// The status and the information may come from an earlier machine. The requests must then be complete before
// this one is made; those that stay keep their responses, but for a grant that the information does not bear
// out, or that another grant of the profile contradicts, which is forgotten with a trace and served anew. A
// profile's content that no grant holds is dropped with a trace.
#pragma once

#include <bitset>

#include "platform/agent/IveProfileRecords.h"

namespace Hardware::VornTunnel {

class IveProfileConfig : public Pilko::Node {
  ZEL_TYPE(IveProfileConfig)
  ZEL_CONSTRUCTOR(IveProfileConfig) = default;
  ZEL_SET(iveProfileRequest, IveProfileRequest)
};
ZEL_FACTORY(iveProfileConfigFactory, IveProfileConfig)

// The requests that share a dynamic profile.
class IveProfileRequestReferences : public Pilko::Node {
  ZEL_TYPE(IveProfileRequestReferences)
  ZEL_CONSTRUCTOR(IveProfileRequestReferences, Vorn::IveProfile iveProfileIndex)
      : iveProfileIndex_(iveProfileIndex) {}
  ZEL_INPUT(iveProfileIndex, Vorn::IveProfile)
  ZEL_SET(iveProfileRequest, IveProfileRequest)
};

class IveProfileSm : public Zel::Reactor {
  ZEL_TYPE(IveProfileSm)
  ZEL_CONSTRUCTOR(IveProfileSm, Ptr<const IveProfileConfig> iveProfileConfig,
                  Ptr<IveProfileStatus> iveProfileStatus, Ptr<IveProfileInfo> iveProfileInfo);
  ZEL_INPUT(iveProfileConfig, Ptr<const IveProfileConfig>)
  ZEL_INPUT(iveProfileStatus, Ptr<IveProfileStatus>)
  ZEL_INPUT(iveProfileInfo, Ptr<IveProfileInfo>)
  // These three know only the dynamic profiles.
  ZEL_QUEUE(freeIndexQueue, Vorn::IveProfile)
  ZEL_MAP(iveProfileIndex, IvecFormatSet, Vorn::IveProfile)
  ZEL_OWNED_MAP(iveProfileReferences, Vorn::IveProfile, IveProfileRequestReferences)

  static constexpr U32 firstDynamicProfile = 14;

  void handleIveProfileRequest(const IveProfileRequest& request);
  static bool iveProfileStatic(Vorn::IveProfile iveProfile) { return iveProfile < firstDynamicProfile; }
  void handleInitialized();
  ZEL_FUNCTIONS(handleIveProfileRequest, iveProfileStatic, handleInitialized)

 private:
  // Why a request is answered with failure, or null.
  const char* refusal(const IveProfileRequest& request) const;
  void doServeStatic(const IveProfileRequest& request);
  void doServeDynamic(const IveProfileRequest& request);
  Vorn::IveProfile takeFreeProfile();
  void doGrant(const IveProfileRequest& request, Vorn::IveProfile profile);
  void doWithdraw(const IveProfileRequest& request);
  void doReleaseDynamic(const IveProfileRequest& request);
  Ptr<IveProfileRequestReferences> doRecountRequests(const IveProfileRequest& request,
                                                     Vorn::IveProfile profile);
  void doRestoreDynamicProfiles();
  // Whether a granted response read back at a start still holds its profile, given those held so far.
  bool holds(const IveProfileRequest& request, Vorn::IveProfile profile,
             const std::bitset<Vorn::IveProfile::null>& held) const;
};
ZEL_FACTORY(iveProfileSmFactory, IveProfileSm)

}  // namespace Hardware::VornTunnel
