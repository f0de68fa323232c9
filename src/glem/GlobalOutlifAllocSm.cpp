#include "glem/GlobalOutlifAllocSm.h"

#include <algorithm>
#include <vector>

#include "base/ulo/Toggles.h"
#include "base/zel/Trace.h"

ZEL_SOURCE("GlemSm")
ZEL_TRACE_FACILITY("GlemSm")

namespace Hardware::VornTunnel {

using Vorn::Outlif;
using Vorn::OutlifAppId;

namespace {

// The out-LIFs that a class gives out, in the numbering of one generation.
struct Numbering {
  Numbering(const Ptr<const Vorn::Status>& vornStatus, Vorn::FapType fapType, OutlifAppId appId) {
    if (fapType == Vorn::fapTypeJericho) {
      first = globalOutlifIndexByFapType(vornStatus, Vorn::fapTypeJericho, appId) + 1;
      strideShift = 1;
    } else {
      first = globalOutlifIndexByFapType(vornStatus, Vorn::fapTypeJericho2, appId);
    }
  }

  Outlif outlifAt(U32 offset) const { return first + (offset << strideShift); }
  U32 offsetOf(Outlif globalOutlif) const { return (globalOutlif.value() - first) >> strideShift; }
  bool numbers(Outlif globalOutlif, OutlifAppId appId) const {
    const U32 offset = offsetOf(globalOutlif);
    return offset < globalOutlifCount(appId) && outlifAt(offset) == globalOutlif;
  }

  U32 first;
  U32 strideShift = 0;
};

// Whether the class's bitmap has a place for the out-LIF, that is, whether the class could have given it out.
bool holds(const Ulo::HBitmap* freeBmp, const Numbering& numbering, Outlif globalOutlif, OutlifAppId appId) {
  return freeBmp && numbering.numbers(globalOutlif, appId) &&
         numbering.offsetOf(globalOutlif) < freeBmp->size();
}

// In the order in which their bitmaps are made.
constexpr OutlifAppId classes[] = {Vorn::outlifAppL2SubIntf, Vorn::outlifAppPwxSubIntf, Vorn::outlifAppTapAgg,
                                   Vorn::outlifAppOamPortVlan};

Vorn::FapType generationOf(Vorn::FapType fapType) {
  return fapType == Vorn::fapTypeJericho ? Vorn::fapTypeJericho : Vorn::fapTypeJericho2;
}

}  // namespace

Outlif offsetToGlobalOutlif(const Ptr<const Vorn::Status>& vornStatus, U32 offset, OutlifAppId appId) {
  const Outlif globalOutlif = Numbering(vornStatus, vornStatus->layoutFapType(), appId).outlifAt(offset);
  ZEL_TRACE(8, "GlemSm::", __func__, " offset ", offset, " globalOutlif ", globalOutlif);
  return globalOutlif;
}

U32 globalOutlifToOffset(const Ptr<const Vorn::Status>& vornStatus, Outlif globalOutlif, OutlifAppId appId) {
  const U32 offset = Numbering(vornStatus, vornStatus->layoutFapType(), appId).offsetOf(globalOutlif);
  ZEL_TRACE(8, "GlemSm::", __func__, " globalOutlif ", globalOutlif, " offset ", offset);
  return offset;
}

GlobalOutlifAllocSm::GlobalOutlifAllocSm(Ptr<const GlobalOutlifAllocConfig> config,
                                         Ptr<GlobalOutlifAllocStatus> status,
                                         Ptr<const Vorn::Status> vornStatus)
    : config_(std::move(config)),
      status_(std::move(status)),
      vornStatus_(std::move(vornStatus)),
      numbering_(survivorsNumbering()) {
  if (config_) watch(config_->request(), &GlobalOutlifAllocSm::handleRequest);
  handleInitialized();
}

// That of the generation of the oldest FAP type that the switch is laid out for, unless the responses that a
// restart finds were given in the other one: a FAP of another generation may have joined since, and no
// out-LIF that was given out may move. A FAP that joins later changes nothing, nor does one that is out at
// the start.
Vorn::FapType GlobalOutlifAllocSm::survivorsNumbering() const {
  const Vorn::FapType oldest = generationOf(vornStatus_->layoutFapType());
  const Vorn::FapType other = oldest == Vorn::fapTypeJericho ? Vorn::fapTypeJericho2 : Vorn::fapTypeJericho;
  const auto numbersAll = [this](Vorn::FapType fapType) {
    for (const auto& [reqKey, globalOutlif] : status_->response()) {
      const OutlifAppId appId = reqKey.appId();
      if (!globalOutlif.valid() || std::ranges::find(classes, appId) == std::end(classes)) continue;
      if (!Numbering(vornStatus_, fapType, appId).numbers(globalOutlif, appId)) return false;
    }
    return true;
  };
  return numbersAll(oldest) || !numbersAll(other) ? oldest : other;
}

void GlobalOutlifAllocSm::handleInitialized() {
  ZEL_TRACE(8, "GlemSm::", __func__);
  waiting_ = {};
  startupModeIs(true);
  startupStatusIs("");
  for (const OutlifAppId appId : classes) {
    if (appId == Vorn::outlifAppOamPortVlan && !toggleCfmUpMepL2FppEnabled()) continue;
    globalOutlifBmpIs(appId)->freeBmpIs(0, globalOutlifCount(appId), Ulo::BitState::allSet);
  }

  // A survivor stays in the status, which outlasts the process, until its request comes back or the mode
  // ends: a kill meanwhile must not cost it its out-LIF. A failed one is asked again.
  std::vector<GlobalOutlifReqKey> dropped;
  for (const auto& [reqKey, globalOutlif] : status_->response()) {
    // The toggle, or the layout's oldest FAP type, may have changed since the response was given. And the
    // agent may have set one out-LIF for two keys, of which the first keeps it.
    if (globalOutlif.valid() ? isFree(globalOutlif, reqKey.appId()) : globalOutlifBmpHas(reqKey.appId())) {
      startupStatus()->responseIs(reqKey, globalOutlif);
      mark(globalOutlif, reqKey.appId());
      if (globalOutlif.valid()) continue;
    } else {
      ZEL_TRACE(0, "GlemSm::", __func__, " dropped response ", globalOutlif, " for key ", reqKey);
    }
    dropped.push_back(reqKey);
  }
  for (const GlobalOutlifReqKey& reqKey : dropped) status_->responseDel(reqKey);
  handleRequest();
}

bool GlobalOutlifAllocSm::isRequested(const GlobalOutlifReqKey& reqKey) const {
  return config_ && config_->requestHas(reqKey);
}

void GlobalOutlifAllocSm::startupModeIs(bool startupMode) {
  if (std::exchange(startupMode_, startupMode) != startupMode) handleStartupMode();
}

// The leftovers are freed ahead of the requests that waited for their room, which are then answered in the
// order in which they came.
void GlobalOutlifAllocSm::handleStartupMode() {
  ZEL_TRACE(8, "GlemSm::", __func__);
  if (startupMode_) return;
  if (!startupStatus()) {
    doForgetSurvivors();
  } else {
    for (const auto& [reqKey, globalOutlif] : startupStatus()->response()) {
      if (isRequested(reqKey)) continue;
      free(globalOutlif, reqKey.appId());
      const Outlif* response = status_->response().find(reqKey);
      if (response && *response == globalOutlif) status_->responseDel(reqKey);
    }
    // From here on these out-LIFs may go to others, so a later startup mode must not find them.
    startupStatus()->responseDelAll();
  }
  if (waiting_.empty()) return;
  std::vector<std::pair<U32, GlobalOutlifReqKey>> waiting;
  for (const auto& [reqKey, order] : waiting_) waiting.emplace_back(order, reqKey);
  std::ranges::sort(waiting, {}, &std::pair<U32, GlobalOutlifReqKey>::first);
  // Each answer is heard at once, and a hearer may change the request set.
  for (const auto& [order, reqKey] : waiting) {
    if (waiting_.erase(reqKey)) handleRequest(reqKey);
  }
}

// The survivors were taken away by name, so only the responses given hold their out-LIFs from here on: those
// of survivors that no request took back go.
void GlobalOutlifAllocSm::doForgetSurvivors() {
  for (const auto& [appId, bitmap] : globalOutlifBmp()) {
    bitmap->freeBmpDel();
    bitmap->freeBmpIs(0, globalOutlifCount(appId), Ulo::BitState::allSet);
  }
  std::vector<GlobalOutlifReqKey> unasked;
  for (const auto& [reqKey, globalOutlif] : status_->response()) {
    if (isRequested(reqKey)) {
      mark(globalOutlif, reqKey.appId());
    } else {
      unasked.push_back(reqKey);
    }
  }
  for (const GlobalOutlifReqKey& reqKey : unasked) status_->responseDel(reqKey);
}

void GlobalOutlifAllocSm::handleRequest() {
  ZEL_TRACE(8, "GlemSm::", __func__);
  if (!config_) return;
  for (const GlobalOutlifReqKey& reqKey : config_->request()) handleRequest(reqKey);
}

void GlobalOutlifAllocSm::handleRequest(const GlobalOutlifReqKey& reqKey) {
  ZEL_TRACE(8, "GlemSm::", __func__, " reqKey: ", reqKey);
  if (!config_->requestHas(reqKey)) {
    doWithdraw(reqKey);
  } else if (!status_->responseHas(reqKey)) {
    doAnswer(reqKey);
  }
}

// On the road of every request, where it costs no call.
[[gnu::always_inline]] inline const Outlif* GlobalOutlifAllocSm::survivorOf(
    const GlobalOutlifReqKey& reqKey) const {
  return startupMode_ && startupStatus() ? startupStatus()->response().find(reqKey) : nullptr;
}

void GlobalOutlifAllocSm::doAnswer(const GlobalOutlifReqKey& reqKey) {
  if (const Outlif* survivor = survivorOf(reqKey)) {
    if (survivor->valid()) return status_->responseIs(reqKey, *survivor);
    ZEL_TRACE(0, "StartupStatus had a failed response for key ", reqKey, ". Attempt to reallocate.");
    startupStatus()->responseDel(reqKey);
  }

  const Outlif globalOutlif = alloc(reqKey.appId());
  if (globalOutlif.valid()) [[likely]]
    return status_->responseIs(reqKey, globalOutlif);
  doRefuse(reqKey);
}

// The room may be a survivor's whose request is yet to come back, which must not lose it. Freeing the
// survivors could not help a class that has no bitmap.
void GlobalOutlifAllocSm::doRefuse(const GlobalOutlifReqKey& reqKey) {
  if (startupMode_ && globalOutlifBmpHas(reqKey.appId())) {
    ZEL_TRACE(4, "GlemSm::", __func__, " reqKey: ", reqKey, " waits for the end of startupMode");
    waiting_.tryEmplace(reqKey, U32(waiting_.size()));
  } else {
    status_->responseIs(reqKey, Outlif::null());
  }
}

void GlobalOutlifAllocSm::doWithdraw(const GlobalOutlifReqKey& reqKey) {
  const Outlif* response = status_->response().find(reqKey);
  // One that waits for the end of startup mode holds nothing. The agent can delete a response by name: its
  // out-LIF is then not known, and stays held.
  if (!response) {
    if (!waiting_.erase(reqKey)) ZEL_TRACE(0, "GlemSm::", __func__, " reqKey: ", reqKey, " has no response");
    return;
  }
  // A survivor's out-LIF stays held until startup mode ends, in case its request comes back.
  if (!survivorOf(reqKey)) free(*response, reqKey.appId());
  status_->responseDel(reqKey);
}

Outlif GlobalOutlifAllocSm::alloc(OutlifAppId appId) {
  Ulo::HBitmap* freeBmp = freeBmpOf(appId);
  if (!freeBmp) return Outlif::null();
  const U32 offset = freeBmp->findBitInSetState(Ulo::IndexPreference::highest);
  if (offset == Ulo::HBitmap::null()) return Outlif::null();
  freeBmp->clearBit(offset);
  const Outlif globalOutlif = Numbering(vornStatus_, numbering_, appId).outlifAt(offset);
  ZEL_TRACE(8, "GlemSm::", __func__, " offset:", offset, " globalOulif:", globalOutlif, " appId:", appId);
  return globalOutlif;
}

void GlobalOutlifAllocSm::mark(Outlif globalOutlif, OutlifAppId appId) {
  doChangeBit(__func__, globalOutlif, appId, &Ulo::HBitmap::clearBit);
}

void GlobalOutlifAllocSm::free(Outlif globalOutlif, OutlifAppId appId) {
  doChangeBit(__func__, globalOutlif, appId, &Ulo::HBitmap::setBit);
}

void GlobalOutlifAllocSm::doChangeBit(const char* caller, Outlif globalOutlif, OutlifAppId appId,
                                      void (Ulo::HBitmap::*change)(U32)) {
  if (!globalOutlif.valid()) return;
  const Numbering numbering(vornStatus_, numbering_, appId);
  const U32 offset = numbering.offsetOf(globalOutlif);
  ZEL_ASSERT(offset != Ulo::HBitmap::null());
  ZEL_TRACE(8, "GlemSm::", caller, " globalOutlif:", globalOutlif, " offset:", offset, " appId:", appId);
  Ulo::HBitmap* freeBmp = freeBmpOf(appId);
  if (holds(freeBmp, numbering, globalOutlif, appId)) {
    (freeBmp->*change)(offset);
  } else {
    ZEL_TRACE(0, "GlemSm::", caller, " globalOutlif:", globalOutlif, " is not of appId:", appId);
  }
}

bool GlobalOutlifAllocSm::isFree(Outlif globalOutlif, OutlifAppId appId) const {
  const Ulo::HBitmap* freeBmp = freeBmpOf(appId);
  if (!freeBmp) return false;
  const Numbering numbering(vornStatus_, numbering_, appId);
  return holds(freeBmp, numbering, globalOutlif, appId) &&
         freeBmp->isBitSet(numbering.offsetOf(globalOutlif));
}

Ulo::HBitmap* GlobalOutlifAllocSm::freeBmpOf(OutlifAppId appId) const {
  const Ptr<GlobalOutlifBitmap>* bitmap = globalOutlifBmp_.find(appId);
  return bitmap ? (*bitmap)->freeBmp().get() : nullptr;
}

}  // namespace Hardware::VornTunnel
