#include "vlanedit/IveProfileSm.h"

#include <algorithm>
#include <bitset>
#include <vector>

#include "base/zel/Trace.h"

ZEL_SOURCE("IveProfileSm")
ZEL_TRACE_FACILITY("IveProfileSm")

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

// A grant is kept only where the information bears it out: the profile's content is the request's edits, a
// named grant is of the request's own static profile, and no other grant holds the profile but for the same
// edits of a dynamic one. The rest are forgotten and their requests served anew, and a content that no grant
// holds any longer is dropped, so that its profile is free again.
void IveProfileSm::doRestoreDynamicProfiles() {
  // A host may initialize again by name, and nothing must be counted twice.
  freeIndexQueueDelAll();
  iveProfileIndexDelAll();
  iveProfileReferencesDelAll();
  std::bitset<IveProfile::null> held;
  std::vector<IveProfileRequest> damaged;
  for (const auto& [request, response] : iveProfileStatus_->iveProfileResponse()) {
    if (!response.success()) continue;
    const IveProfile profile = response.iveProfile();
    if (!holds(request, profile, held)) {
      ZEL_TRACE(0, "IveProfileSm::", __func__, " ", request, " cannot keep profile ", profile);
      damaged.push_back(request);
      continue;
    }
    held[profile.value()] = true;
    if (request.iveProfileValid()) continue;
    iveProfileIndexIs(request.ivecFormatSet(), profile);
    iveProfileReferencesIs(profile)->iveProfileRequestIs(request);
  }
  for (const IveProfileRequest& request : damaged) iveProfileStatus_->iveProfileResponseDel(request);

  std::vector<IveProfile> stranded;
  for (const auto& [profile, content] : iveProfileInfo_->iveProfileContent()) {
    if (profile >= IveProfile::null || !held[profile.value()]) stranded.push_back(profile);
  }
  for (const IveProfile profile : stranded) {
    ZEL_TRACE(0, "IveProfileSm::", __func__, " profile ", profile,
              " is held by no grant: its content is dropped");
    iveProfileInfo_->iveProfileContentDel(profile);
  }
  for (U32 profile = firstDynamicProfile; profile < IveProfile::null; ++profile) {
    if (!held[profile]) freeIndexQueueEnq(profile);
  }
}

// A named profile is held by one request alone, a dynamic one by every request with its edits.
bool IveProfileSm::holds(const IveProfileRequest& request, IveProfile profile,
                         const std::bitset<IveProfile::null>& held) const {
  const IvecFormatSet* content = iveProfileInfo_->iveProfileContent().find(profile);
  if (!request.ivecFormatSet() || !content || *content != request.ivecFormatSet()) return false;
  if (request.iveProfileValid()) {
    return profile == request.iveProfile() && iveProfileStatic(profile) && !held[profile.value()];
  }
  const IveProfile indexed = iveProfileIndex(request.ivecFormatSet());
  return !iveProfileStatic(profile) && profile < IveProfile::null &&
         (indexed == IveProfile::null || indexed == profile);
}

void IveProfileSm::handleIveProfileRequest(const IveProfileRequest& request) {
  if (!iveProfileConfig_->iveProfileRequestHas(request)) {
    if (iveProfileStatus_->iveProfileResponseHas(request)) return doWithdraw(request);
    ZEL_TRACE(0, "IveProfileSm::", __func__, " ", request, " is neither in config nor status");
    return;
  }
  // Handled again, a granted request keeps what it holds: its own profile is not one in use by another.
  if (iveProfileStatus_->iveProfileResponse(request).success()) return;
  if (const char* why = refusal(request)) {
    ZEL_TRACE(0, "IveProfileSm::", __func__, " refused ", request, ": ", why);
    iveProfileStatus_->iveProfileResponseIs(request, {false, IveProfile::null});
    return;
  }
  ZEL_SASSERT_AS(request.ivecFormatSet(), "ivecFormatSet.ivecFormats()", "ivecFormatSet is empty!");
  ZEL_SASSERT_AS(!request.iveProfileValid() || iveProfileStatic(request.iveProfile()),
                 "iveProfileStatic( iveProfile )", "Requested IVE profile ", request.iveProfile(),
                 " is not in the static range.");
  if (request.iveProfileValid()) {
    doServeStatic(request);
  } else {
    doServeDynamic(request);
  }
}

const char* IveProfileSm::refusal(const IveProfileRequest& request) const {
  if (!request.ivecFormatSet()) return "it has no edit";
  if (!request.iveProfileValid()) return nullptr;
  if (!iveProfileStatic(request.iveProfile())) return "it names a profile beyond the static ones";
  if (iveProfileInfo_->iveProfileContentHas(request.iveProfile())) return "it names a profile in use";
  return nullptr;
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
    profile = takeFreeProfile();
    if (profile == IveProfile::null) {
      iveProfileStatus_->iveProfileResponseIs(request, {false, profile});
      return;
    }
    iveProfileIndexIs(request.ivecFormatSet(), profile);
  }
  iveProfileReferencesIs(profile)->iveProfileRequestIs(request);
  doGrant(request, profile);
}

// A host may queue by name a profile that is static, in use or past the range: it is passed over.
IveProfile IveProfileSm::takeFreeProfile() {
  for (IveProfile profile = freeIndexQueueDeq(); profile != IveProfile::null; profile = freeIndexQueueDeq()) {
    if (!iveProfileStatic(profile) && !iveProfileInfo_->iveProfileContent().find(profile)) return profile;
    ZEL_TRACE(0, "IveProfileSm::", __func__, " passes over profile ", profile, ", which is not free");
  }
  return IveProfile::null;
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
  // A static profile that was refused belongs to another request.
  if (response->success() && request.iveProfileValid()) {
    iveProfileInfo_->iveProfileContentDel(request.iveProfile());
  } else if (response->success()) {
    doReleaseDynamic(request);
  }
  iveProfileStatus_->iveProfileResponseDel(request);
}

void IveProfileSm::doReleaseDynamic(const IveProfileRequest& request) {
  const IveProfile profile = iveProfileIndex(request.ivecFormatSet());
  Ptr<IveProfileRequestReferences> reference = iveProfileReferences(profile);
  if (!reference) reference = doRecountRequests(request, profile);
  if (!reference) return;
  reference->iveProfileRequestDel(request);
  if (!reference->iveProfileRequest().empty()) return;
  freeIndexQueueEnq(profile);
  iveProfileIndexDel(request.ivecFormatSet());
  iveProfileReferencesDel(profile);
  iveProfileInfo_->iveProfileContentDel(profile);
}

// Only a host that changes this machine's maps by name leaves a granted request without the references of its
// profile. They are read back from the responses, so that the profile goes with the last request that holds
// it and to nobody else before. A request whose edits have lost their profile releases nothing.
Ptr<IveProfileRequestReferences> IveProfileSm::doRecountRequests(const IveProfileRequest& request,
                                                                 IveProfile profile) {
  ZEL_TRACE(0, "IveProfileSm::", __func__, " ", request, " finds no references of profile ", profile);
  if (profile == IveProfile::null) return nullptr;
  const Ptr<IveProfileRequestReferences> reference = iveProfileReferencesIs(profile);
  for (const auto& [holder, response] : iveProfileStatus_->iveProfileResponse()) {
    if (response.success() && !holder.iveProfileValid() && response.iveProfile() == profile) {
      reference->iveProfileRequestIs(holder);
    }
  }
  return reference;
}

}  // namespace Hardware::VornTunnel
