#include "vlanedit/IveProfileSm.h"

#include <algorithm>

ZEL_SOURCE("IveProfileSm")

namespace Hardware::VornTunnel {

using Vorn::IveProfile;

IveProfileSm::IveProfileSm(Ptr<const IveProfileConfig> iveProfileConfig,
                           Ptr<IveProfileStatus> iveProfileStatus, Ptr<IveProfileInfo> iveProfileInfo)
    : iveProfileConfig_(std::move(iveProfileConfig)),
      iveProfileStatus_(std::move(iveProfileStatus)),
      iveProfileInfo_(std::move(iveProfileInfo)) {
  watch(iveProfileConfig_->iveProfileRequest(), &IveProfileSm::handleIveProfileRequest);
  handleInitialized();
}

void IveProfileSm::handleInitialized() {
  doRestoreDynamicProfiles();
  for (const auto& [request, response] : iveProfileStatus_->iveProfileResponse()) {
    if (!iveProfileConfig_->iveProfileRequestHas(request)) handleIveProfileRequest(request);
  }
  for (const IveProfileRequest& request : iveProfileConfig_->iveProfileRequest()) {
    if (!iveProfileStatus_->iveProfileResponseHas(request)) handleIveProfileRequest(request);
  }
}

void IveProfileSm::doRestoreDynamicProfiles() {
  for (const auto& [request, response] : iveProfileStatus_->iveProfileResponse()) {
    if (response.success() && !request.iveProfileValid()) {
      iveProfileReferencesIs(response.iveProfile())->iveProfileRequestIs(request);
    }
  }
  // A host may initialize again by name, and no profile must be queued twice.
  freeIndexQueueDelAll();
  for (U32 profile = firstDynamicProfile; profile < IveProfile::null; ++profile) {
    if (const IvecFormatSet* content = iveProfileInfo_->iveProfileContent().find(profile)) {
      iveProfileIndexIs(*content, profile);
    } else {
      freeIndexQueueEnq(profile);
    }
  }
}

void IveProfileSm::handleIveProfileRequest(const IveProfileRequest& request) {
  ZEL_SASSERT_AS(request.ivecFormatSet(), "ivecFormatSet.ivecFormats()", "ivecFormatSet is empty!");
  ZEL_SASSERT_AS(!request.iveProfileValid() || iveProfileStatic(request.iveProfile()),
                 "iveProfileStatic( iveProfile )", "Requested IVE profile ", request.iveProfile(),
                 " is not in the static range.");
  if (!iveProfileConfig_->iveProfileRequestHas(request)) {
    doWithdraw(request);
  } else if (request.iveProfileValid()) {
    doServeStatic(request);
  } else {
    doServeDynamic(request);
  }
}

void IveProfileSm::doServeStatic(const IveProfileRequest& request) {
  const IveProfile profile = request.iveProfile();
  ZEL_SASSERT_AS(!iveProfileInfo_->iveProfileContentHas(profile),
                 "!iveProfileInfo()->iveProfileContentHas( assignedIndex )", "Requested IVE profile ",
                 profile, " is in use!");
  doGrant(request, profile);
}

void IveProfileSm::doServeDynamic(const IveProfileRequest& request) {
  IveProfile profile = iveProfileIndex(request.ivecFormatSet());
  if (profile == IveProfile::null) {
    profile = freeIndexQueueDeq();
    if (profile == IveProfile::null) {
      iveProfileStatus_->iveProfileResponseIs(request, {false, profile});
      return;
    }
    iveProfileIndexIs(request.ivecFormatSet(), profile);
  }
  iveProfileReferencesIs(profile)->iveProfileRequestIs(request);
  doGrant(request, profile);
}

void IveProfileSm::doGrant(const IveProfileRequest& request, IveProfile profile) {
  IveProfileInfo& info = *iveProfileInfo_;
  info.iveProfileContentIs(profile, request.ivecFormatSet());
  info.highWatermarkIs(std::max(info.highWatermark(), info.iveProfileContent().size()));
  iveProfileStatus_->iveProfileResponseIs(request, {true, profile});
}

void IveProfileSm::doWithdraw(const IveProfileRequest& request) {
  const IveProfileResponse* response = iveProfileStatus_->iveProfileResponse().find(request);
  ZEL_SASSERT_AS(response, "iveProfileStatus()->iveProfileResponseHas( iveProfileRequest )",
                 "The request to handle is neither in config nor status.");
  if (request.iveProfileValid()) {
    iveProfileInfo_->iveProfileContentDel(request.iveProfile());
  } else if (response->success()) {
    doReleaseDynamic(request);
  }
  iveProfileStatus_->iveProfileResponseDel(request);
}

void IveProfileSm::doReleaseDynamic(const IveProfileRequest& request) {
  const IveProfile profile = iveProfileIndex(request.ivecFormatSet());
  const Ptr<IveProfileRequestReferences> reference = iveProfileReferences(profile);
  ZEL_SASSERT(reference, "iveProfileReferences for ", profile, " is null!");
  reference->iveProfileRequestDel(request);
  if (!reference->iveProfileRequest().empty()) return;
  freeIndexQueueEnq(profile);
  iveProfileIndexDel(request.ivecFormatSet());
  iveProfileReferencesDel(profile);
  iveProfileInfo_->iveProfileContentDel(profile);
}

}  // namespace Hardware::VornTunnel
