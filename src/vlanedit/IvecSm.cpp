#include "vlanedit/IvecSm.h"

#include <algorithm>
#include <bitset>
#include <tuple>
#include <vector>

#include "base/zel/Trace.h"

ZEL_SOURCE("IvecSm")
ZEL_TRACE_FACILITY("IvecSm")

namespace Hardware::VornTunnel {

using Vorn::IvecFormat, Vorn::IvecIndex, Vorn::IveProfile, Vorn::VtAppId;

namespace {

constexpr U8 shortFheiIveSize = 1;
constexpr U8 longFheiIveSize = 2;

// The first generation has an edit that leaves the packet alone for each of these.
constexpr U8 jerichoTpidProfiles = 4;

// The refusals that another set of chips may lift.
constexpr const char* chipsRefuse = "a chip present cannot hold an edit";
constexpr const char* noChipHasProfile = "no chip present has the profile with a tag format";
// The one that a move below 64 lifts.
constexpr const char* indexUnheld = "a chip present cannot hold the IVEC index of an edit";

}  // namespace

IvecSm::IvecSm(Ptr<const IvecConfig> ivecConfig, Ptr<const IvecDirectConfig> ivecDirectConfig,
               Ptr<IvecStatus> ivecStatus, Ptr<Vorn::IvecDirectStatus> ivecDirectStatus,
               Ptr<IvecMapping> ivecMapping, Ptr<const Vorn::Status> vornStatus, Ptr<IvectTable> ivectShadow,
               Ptr<IvecTable> ivecShadow, Ptr<FheiIveSizeTable> fheiIveSizeShadow,
               Ptr<Quillix::CmdRingConfig> cmdRingConfig)
    : ivecConfig_(std::move(ivecConfig)),
      ivecDirectConfig_(std::move(ivecDirectConfig)),
      ivecStatus_(std::move(ivecStatus)),
      ivecDirectStatus_(std::move(ivecDirectStatus)),
      ivecMapping_(std::move(ivecMapping)),
      vornStatus_(std::move(vornStatus)),
      ivectShadow_(std::move(ivectShadow)),
      ivecShadow_(std::move(ivecShadow)),
      fheiIveSizeShadow_(std::move(fheiIveSizeShadow)),
      cmdRingConfig_(std::move(cmdRingConfig)) {
  // Watching comes before following, so that a set is handled before its nested reactor changes.
  if (ivecConfig_) watch(ivecConfig_->ivecAppRequestSet(), &IvecSm::handleAppRequestSet);
  if (ivecDirectConfig_) {
    watch(ivecDirectConfig_->ivecDirectAppRequestSet(), &IvecSm::handleDirectAppRequestSet);
  }
  watch(vornStatus_->oldestFapInSystemAttr(), &IvecSm::handleOldestFapInSystem);
  watch(vornStatus_->fapmaskAttr(), &IvecSm::handleFaps);
  handleInitialized();
  if (ivecConfig_) follow(ivecConfig_->ivecAppRequestSet(), appRequestSet_);
  if (ivecDirectConfig_) follow(ivecDirectConfig_->ivecDirectAppRequestSet(), directAppRequestSet_);
}

// Indices and the hardware.

IvecIndex IvecSm::allocateIvec(const IvecFormat& ivecFormat, VtAppId app,
                               const IvecFormatSet& refIvecFormatSet) {
  return doAllocate(ivecFormat, app, refIvecFormatSet, /*lowOnly=*/true);
}

// An edit that holds an index that a first-generation chip lacks moves below 64 once a user needs it there.
IvecIndex IvecSm::doAllocate(const IvecFormat& ivecFormat, VtAppId app, const IvecFormatSet& refIvecFormatSet,
                             bool lowOnly, IvecIndex at) {
  ZEL_TRACE(0, "allocateIvec ivecFormat ", ivecFormat, " app ", app, " refIvecFormatSet ", refIvecFormatSet);
  IvecIndex index = ivecMapping_->ivecIndex(ivecFormat);
  if (index == IvecIndex::null) {
    requireTaken(ivecFormat);
    index = at == IvecIndex::null ? takeFreeIndex(lowOnly) : at;
    if (index == IvecIndex::null) return index;
    programIvec(index, ivecFormat);
    ivecMapping_->ivecIndexIs(ivecFormat, index);
  } else if (lowOnly && !firstGenerationHolds(index)) {
    index = doMoveBelow(ivecFormat, index);
    if (index == IvecIndex::null) return index;
  }
  ivecReferencesIs(ivecFormat)->referenceSetIs({app, refIvecFormatSet});
  return index;
}

// The old index, freed last, still holds the edit for the rows that a withdrawal left behind.
IvecIndex IvecSm::doMoveBelow(const IvecFormat& ivecFormat, IvecIndex from) {
  const IvecIndex to = takeFreeIndex(/*lowOnly=*/true);
  if (to == IvecIndex::null) {
    ZEL_TRACE(0, "IvecSm::", __func__, " finds no index below 64 for ", ivecFormat, " at ", from);
    return to;
  }
  ZEL_TRACE(0, "IvecSm::", __func__, " moves ", ivecFormat, " from ", from, " to ", to);
  doMove(ivecFormat, from, to);
  freeIndexQueueEnq(from);
  return to;
}

// Without a hit: the edit is written at its new index before any row leads there, and the old one holds it
// until every row leads away. A direct user is told its new index; only a start finds one past 63 beside a
// Jericho, which it is about to serve again.
void IvecSm::doMove(const IvecFormat& ivecFormat, IvecIndex from, IvecIndex to) {
  programIvec(to, ivecFormat);
  for (const auto& [profile, references] : iveProfileReferences_) {
    for (const ReferenceKey& user : references->referenceSet()) {
      for (const auto& [tagFormat, format] : user.ivecFormatSet().ivecFormats()) {
        if (format != ivecFormat || ivectShadow_->ivectEntries()->ivecIndex({profile, tagFormat}) != from) {
          continue;
        }
        cmdRingConfig_->send(ivectShadow_->addEntry(profile, tagFormat, to));
      }
    }
  }
  ivecMapping_->ivecIndexIs(ivecFormat, to);
  if (const Ptr<const IvecReferences> references = ivecReferences(ivecFormat)) {
    for (const ReferenceKey& user : references->referenceSet()) {
      const auto responses =
          user.ivecFormatSet() ? nullptr : ivecDirectStatus_->ivecDirectAppResponseSet(user.app());
      if (responses && responses->ivecDirectResponse(ivecFormat).success()) {
        responses->ivecDirectResponseIs(ivecFormat, Vorn::IvecDirectResponse(to));
      }
    }
  }
}

bool IvecSm::firstGenerationPresent() const {
  return !vornStatus_->fapmaskOfType(Vorn::fapTypeJericho).empty();
}

bool IvecSm::firstGenerationHolds(IvecIndex ivecIndex) const {
  return ivecIndex.value() < IvecIndex::firstGenerationLimit || !firstGenerationPresent();
}

// While a first-generation FAP is present an edit goes below 64 if it can: to the first such index in the
// queue's order, and the others keep their places. Only one whose rows no such FAP has takes one past them,
// and only when none below is free; a direct request, which names its edit by index on every chip, does not.
//
// A host may queue by name an index that an edit holds or that lies past the range: it is passed over. One
// that a host dropped from the queue is queued again once it runs dry.
IvecIndex IvecSm::takeFreeIndex(bool lowOnly) {
  const bool firstGeneration = firstGenerationPresent();
  for (bool refilled = false;; refilled = true) {
    IvecIndex index = firstGeneration ? takeFirstGenerationIndex() : takeFront();
    if (index == IvecIndex::null && firstGeneration && !lowOnly) index = takeFront();
    if (index != IvecIndex::null || refilled || !freeIndexQueue().empty()) return index;
    doQueueFreeIndices();
  }
}

IvecIndex IvecSm::takeFront() {
  for (IvecIndex index = freeIndexQueueDeq(); index != IvecIndex::null; index = freeIndexQueueDeq()) {
    if (isFree(index)) return index;
    ZEL_TRACE(0, "IvecSm::", __func__, " passes over ", index, ", which is not free");
  }
  return IvecIndex::null;
}

// The positions of the indices below 64 are read as they are queued, in order. Taking the first of them moves
// only those before it, all past 63, so no position read moves.
IvecIndex IvecSm::takeFirstGenerationIndex() {
  if (S32(lowsRead_ - freeIndexQueue_.frontPosition()) < 0) lowsRead_ = freeIndexQueue_.frontPosition();
  for (; lowsRead_ != freeIndexQueue_.endPosition(); ++lowsRead_) {
    if (freeIndexQueue_.get(lowsRead_).value() < IvecIndex::firstGenerationLimit) {
      lowPositions_.enq(lowsRead_);
    }
  }
  while (!lowPositions_.empty()) {
    const U32 position = lowPositions_.deq();
    if (!freeIndexQueue_.has(position)) continue;  // dequeued from the front since
    const IvecIndex index = freeIndexQueue_.take(*this, position);
    if (isFree(index)) return index;
    ZEL_TRACE(0, "IvecSm::", __func__, " passes over ", index, ", which is not free");
  }
  return IvecIndex::null;
}

// An edit's IVEC row is written before the edit is mapped, and a start keeps no mapping that the row does not
// bear out: an index is held by the edit that its row holds, or by none.
bool IvecSm::isFree(IvecIndex ivecIndex) const {
  return ivecIndex.value() < indexLimit() &&
         ivecMapping_->ivecIndex(ivecShadow_->ivecEntries()->ivecFormat(ivecIndex)) != ivecIndex;
}

IvecSm::Indices IvecSm::heldIndices() const {
  Indices held;
  for (const auto& [format, index] : ivecMapping_->ivecIndex()) {
    if (index.value() < IvecIndex::null) held[index.value()] = true;
  }
  return held;
}

// The range grows when a Jericho2 comes up. What is queued stays where it is, so an index freed before is
// still handed out before the new ones. The reserved indices are their reserved edits' alone.
void IvecSm::doQueueFreeIndices() {
  Indices taken = heldIndices();
  for (const IvecIndex index : freeIndexQueue()) {
    if (index.value() < IvecIndex::null) taken[index.value()] = true;
  }
  for (U16 index = reservedIvecs(); index < indexLimit(); ++index) {
    if (!taken[index]) freeIndexQueueEnq(index);
  }
}

void IvecSm::deallocateIvec(const IvecFormat& ivecFormat, VtAppId app,
                            const IvecFormatSet& refIvecFormatSet) {
  ZEL_TRACE(0, __func__, " ivecFormat ", ivecFormat, " app ", app, " refIvecFormatSet ", refIvecFormatSet);
  const bool lost = !ivecReferencesHas(ivecFormat) && ivecMapping_->ivecIndexHas(ivecFormat);
  const Ptr<IvecReferences> references = lost ? doRecountUsers(ivecFormat) : ivecReferencesIs(ivecFormat);
  references->referenceSetDel({app, refIvecFormatSet});
  if (!references->referenceSet().empty()) return;
  ivecReferencesDel(ivecFormat);
  // A reserved index goes to its reserved edit, not to the queue: only an edit that a start found there, and
  // whose users it refused, gives one back.
  const IvecIndex index = ivecMapping_->ivecIndexDel(ivecFormat);
  if (index != IvecIndex::null && index.value() >= reservedIvecs()) freeIndexQueueEnq(index);
}

// Only a host that changes this machine's references by name leaves an edit that holds an index without them.
// They are read back from the responses and the reserved edits, so that the index goes with the edit's last
// user and to nobody else before.
Ptr<IvecReferences> IvecSm::doRecountUsers(const IvecFormat& ivecFormat) {
  ZEL_TRACE(0, "IvecSm::", __func__, " ivecFormat ", ivecFormat, " holds an index without references");
  const Ptr<IvecReferences> references = ivecReferencesIs(ivecFormat);
  if (reservedIndex(ivecFormat) != IvecIndex::null) references->referenceSetIs({Vorn::vtAppReservedIvec, {}});
  for (const auto& [app, responses] : ivecStatus_->ivecAppResponseSet()) {
    for (const auto& [request, response] : responses->ivecResponse()) {
      const auto& formats = request.ivecFormatSet().ivecFormats();
      if (response.success() &&
          std::ranges::any_of(formats, [&](const auto& f) { return f.second == ivecFormat; })) {
        references->referenceSetIs({app, request.ivecFormatSet()});
      }
    }
  }
  for (const auto& [app, responses] : ivecDirectStatus_->ivecDirectAppResponseSet()) {
    if (responses->ivecDirectResponse(ivecFormat).success()) references->referenceSetIs({app, {}});
  }
  return references;
}

void IvecSm::programIvec(IvecIndex ivecIndex, const IvecFormat& ivecFormat) {
  ZEL_TRACE(0, __func__, " ivecIndex ", ivecIndex, " ivecFormat ", ivecFormat);
  requireTaken(ivecFormat);
  if (ivecIndex == IvecIndex::null) Zel::raise<Zel::RangeError>("The null IVEC index names no IVEC");
  cmdRingConfig_->doCmdBatchEnq(ivecShadow_->addEntry(ivecIndex, ivecFormat));
  cmdRingConfig_->doCmdBatchEnq(fheiIveSizeShadow_->writeEntry(ivecIndex, fheiIveSizeHwVal(ivecFormat)));
  cmdRingConfig_->enqueueVersionInc(1);
}

void IvecSm::programIvect(IveProfile iveProfile, Vorn::VlanTagFormat vlanTagFormat, IvecIndex ivecIndex) {
  ZEL_TRACE(0, __func__, " iveProfile ", iveProfile, " vlanTagFormat ", vlanTagFormat, " ivecIndex ",
            ivecIndex);
  if (!ivectShadow_->takes({iveProfile, vlanTagFormat}, ivecIndex)) {
    Zel::raise<Zel::RangeError>("No chip present takes IVEC index ", ivecIndex, " for IVE profile ",
                                iveProfile, " and tag format ", vlanTagFormat);
  }
  cmdRingConfig_->send(ivectShadow_->addEntry(iveProfile, vlanTagFormat, ivecIndex));
}

// Only a caller by name can get here with an edit that the requests refuse.
void IvecSm::requireTaken(const IvecFormat& ivecFormat) const {
  if (!ivecShadow_->takes(ivecFormat)) Zel::raise<Zel::RangeError>("A chip present cannot hold ", ivecFormat);
}

U8 IvecSm::fheiIveSizeHwVal(const IvecFormat& ivecFormat) const {
  ZEL_TRACE(0, __func__, " ivecFormat ", ivecFormat);
  const bool needsLong = vornStatus_->oldestFapInSystem() == Vorn::fapTypeJericho2 ||
                         ivecFormat.outerVidSrc() == Vorn::VidSource::editVid1 ||
                         ivecFormat.innerVidSrc() == Vorn::VidSource::editVid1;
  return needsLong ? longFheiIveSize : shortFheiIveSize;
}

// The sizes follow the oldest FAP, which changes as FAPs of the other generation come and go. The register
// goes only to the first generation, and is written whole for the FAPs that have it.
void IvecSm::handleOldestFapInSystem() {
  ZEL_TRACE(0, __func__, " ", vornStatus_->oldestFapInSystem());
  doSeedFheiIveSizes();
  const IvecIndex first(0);
  cmdRingConfig_->send(
      fheiIveSizeShadow_->writeEntry(first, fheiIveSizeHwVal(ivecShadow_->ivecEntries()->ivecFormat(first))));
}

// A Jericho2 that comes up brings its indices, which are free at once. A FAP that comes up may also hold less
// than those before it. A granted request that a chip present cannot hold now is withdrawn as the door would
// have refused it had the FAP been there from the start: it gives back what it holds and is answered as
// refused, until it is handled again or the FAPs change again. Its rows are not written, as a withdrawal
// writes none, and the FAP's download leaves them out. Only an edit that a first-generation row needs at an
// index that the chip lacks moves instead, if an index below 64 is free; the withdrawals come first, so that
// what they give back can serve it. What the chips refused before is served again if they now take it.
void IvecSm::handleFaps() {
  ZEL_TRACE(0, __func__, " fapmask ", vornStatus_->fapmask());
  doQueueFreeIndices();
  std::vector<std::tuple<VtAppId, IvecRequest, const char*>> unheldRequests;
  std::vector<std::pair<VtAppId, IvecRequest>> misplaced;
  for (const auto& [app, responses] : ivecStatus_->ivecAppResponseSet()) {
    for (const auto& [request, response] : responses->ivecResponse()) {
      if (!response.success()) continue;
      const char* why = unheld(request);
      if (why == indexUnheld) {
        misplaced.emplace_back(app, request);
      } else if (why) {
        unheldRequests.emplace_back(app, request, why);
      }
    }
  }
  std::vector<std::pair<VtAppId, IvecFormat>> unheldFormats;
  for (const auto& [app, responses] : ivecDirectStatus_->ivecDirectAppResponseSet()) {
    for (const auto& [format, response] : responses->ivecDirectResponse()) {
      if (!response.success()) continue;
      if (const char* why = unheldDirect(format, response.ivecIndex())) {
        ZEL_TRACE(0, "IvecSm::", __func__, " withdraws ", format, " of app ", app, ": ", why);
        unheldFormats.emplace_back(app, format);
      }
    }
  }
  for (const auto& [app, format] : unheldFormats) doRefuseDirect(app, format);
  std::vector<std::pair<VtAppId, IvecRequest>> refused;
  const auto withdraw = [&](VtAppId app, const IvecRequest& request, const char* why) {
    ZEL_TRACE(0, "IvecSm::handleFaps withdraws ", request, " of app ", app, ": ", why);
    doRefuse(app, request);
    refused.emplace_back(app, request);
  };
  for (const auto& [app, request, why] : unheldRequests) withdraw(app, request, why);
  for (const auto& [app, request] : misplaced) {
    if (!doMoveBelow(request)) withdraw(app, request, indexUnheld);
  }
  doRetryChipRefused();
  chipRefused_.insert(refused.begin(), refused.end());
  chipRefusedDirect_.insert(unheldFormats.begin(), unheldFormats.end());
}

// Moves each edit of a granted request whose first-generation row cannot lead to its index.
bool IvecSm::doMoveBelow(const IvecRequest& ivecRequest) {
  for (const auto& [tagFormat, format] : ivecRequest.ivecFormatSet().ivecFormats()) {
    const IvecIndex index = ivecMapping_->ivecIndex(format);
    if (index == IvecIndex::null) return false;
    if (ivectShadow_->fits({ivecRequest.iveProfile(), tagFormat}, index)) continue;
    if (doMoveBelow(format, index) == IvecIndex::null) return false;
  }
  return true;
}

// What its application no longer asks for is forgotten; what the chips still refuse stays.
void IvecSm::doRetryChipRefused() {
  for (const auto refused = std::exchange(chipRefused_, {}); const auto& [app, request] : refused) {
    const auto requests = requestsOf(app);
    if (requests && requests->ivecRequestHas(request) && !granted(app, request)) doServe(app, request);
  }
  for (const auto refused = std::exchange(chipRefusedDirect_, {}); const auto& [app, format] : refused) {
    const auto requests = directRequestsOf(app);
    const auto responses = ivecDirectStatus_->ivecDirectAppResponseSet(app);
    const bool held = responses && responses->ivecDirectResponse(format).success();
    if (requests && requests->ivecFormatHas(format) && !held) handleDirectIvecRequest(app, format);
  }
}

// IVEC requests.

void IvecSm::NestedSm_AppRequestSet::onNotifier() {
  watch(notifier().ivecRequest(),
        [this](const IvecRequest& request) { sm().handleIvecRequest(notifier().app(), request); });
}

Ptr<const IvecAppRequestSet> IvecSm::requestsOf(VtAppId app) const {
  return ivecConfig_ ? ivecConfig_->ivecAppRequestSet(app) : nullptr;
}

// When a set is replaced, the requests that only the old one held stay in force until the next start.
void IvecSm::handleAppRequestSet(VtAppId app) {
  ZEL_TRACE(0, __func__, " app ", app);
  if (const auto requests = requestsOf(app)) {
    ivecStatus_->ivecAppResponseSetIs(app);
    for (const IvecRequest& request : requests->ivecRequest()) handleIvecRequest(app, request);
    return;
  }
  const auto responses = ivecStatus_->ivecAppResponseSet(app);
  if (!responses) {
    ZEL_TRACE(0, "IvecSm::", __func__, " app ", app, " has neither requests nor responses");
    return;
  }
  ZEL_ASSERT_AS(responses, "ivecStatus()->ivecAppResponseSetHas( app )");
  for (const auto& [request, response] : responses->ivecResponse()) handleIvecRequest(app, request);
  ivecStatus_->ivecAppResponseSetDel(app);
}

void IvecSm::handleIvecRequest(VtAppId app, const IvecRequest& ivecRequest) {
  ZEL_TRACE(0, __func__, " app ", app, " iveProfile ", ivecRequest.iveProfile(), " ivecFormatSet ",
            ivecRequest.ivecFormatSet());
  const auto requests = requestsOf(app);
  const auto responses = ivecStatus_->ivecAppResponseSet(app);
  if (requests && requests->ivecRequestHas(ivecRequest)) {
    doServe(app, ivecRequest);
  } else if (responses && responses->ivecResponseHas(ivecRequest)) {
    doWithdraw(app, ivecRequest);
  } else {
    ZEL_TRACE(0, "IvecSm::", __func__, " app ", app, " has neither asked for nor been answered ",
              ivecRequest);
  }
}

const char* IvecSm::refusal(const IvecRequest& ivecRequest) const {
  const IvecFormatSet& set = ivecRequest.ivecFormatSet();
  if (!set) return "it has no edit";
  if (!ivecRequest.iveProfileValid()) return "it has no IVE profile";
  if (!iveProfileCompatible(ivecRequest.iveProfile(), set))
    return "the profile's users edit a tag format otherwise";
  const auto& formats = set.ivecFormats();
  if (!std::ranges::all_of(formats, [&](const auto& f) { return ivecShadow_->takes(f.second); })) {
    return chipsRefuse;
  }
  for (const auto& [tagFormat, format] : formats) {
    if (!ivectShadow_->takes({ivecRequest.iveProfile(), tagFormat}, 0)) return noChipHasProfile;
  }
  return nullptr;
}

const char* IvecSm::unheldDirect(const IvecFormat& ivecFormat, IvecIndex ivecIndex) const {
  if (!ivecShadow_->takes(ivecFormat)) return "a chip present cannot hold it";
  if (!firstGenerationHolds(ivecIndex)) return "a chip present lacks its IVEC index";
  return nullptr;
}

// The door's checks that the chips present may fail later, asked of the indices that the edits hold. What no
// chip present has at all is held: the FAPs that have it may come back.
const char* IvecSm::unheld(const IvecRequest& ivecRequest) const {
  for (const auto& [tagFormat, format] : ivecRequest.ivecFormatSet().ivecFormats()) {
    if (!ivecShadow_->takes(format)) return "a chip present cannot hold an edit";
    const IvectIndex key(ivecRequest.iveProfile(), tagFormat);
    if (!ivectShadow_->fits(key, 0)) return "a chip present lacks the profile with a tag format";
    if (!ivectShadow_->fits(key, ivecMapping_->ivecIndex(format))) return indexUnheld;
  }
  return nullptr;
}

void IvecSm::doServe(VtAppId app, const IvecRequest& ivecRequest) {
  const IvecFormatSet& requestSet = ivecRequest.ivecFormatSet();
  const IveProfile iveProfile = ivecRequest.iveProfile();
  // A granted request keeps the rows that no chip present has, as when their FAPs went: a start while they
  // are out changes nothing.
  const bool held = granted(app, ivecRequest);
  const char* why = refusal(ivecRequest);
  if (why == noChipHasProfile && held) why = nullptr;
  if (why) {
    ZEL_TRACE(0, "IvecSm::", __func__, " refused ", ivecRequest, " of app ", app, ": ", why);
    doRefuse(app, ivecRequest);
    if (why == chipsRefuse || why == noChipHasProfile) chipRefused_.emplace(app, ivecRequest);
    return;
  }
  ZEL_SASSERT(requestSet, "Invalid request from app ", app, " using empty ivecFormatSet");
  ZEL_SASSERT(ivecRequest.iveProfileValid(), "Invalid iveProfile provided by app ", app);
  ZEL_SASSERT_AS(iveProfileCompatible(iveProfile, requestSet),
                 "iveProfileCompatible( iveProfile, requestSet )", "ivecFormatSet provided by app ", app,
                 " is incompatible with iveProfile ", iveProfile);

  // A granted request holds what it had, restored at a start: refused, it gives all of it back.
  const bool success = doProgramProfile(app, ivecRequest);
  if (success) {
    iveProfileReferencesIs(iveProfile)->referenceSetIs({app, requestSet});
  } else if (held) {
    doRelease(app, ivecRequest);
  }
  ivecStatus_->ivecAppResponseSetIs(app)->ivecResponseIs(ivecRequest, {success, iveProfile});
}

// If the indices run out, or one is beyond what a first-generation row holds, those taken so far are given
// back. Their IVECT rows stay. A granted request's row that no chip present has already leads to its edit,
// and waits in the shadow for its FAPs.
bool IvecSm::doProgramProfile(VtAppId app, const IvecRequest& ivecRequest) {
  const IvecFormatSet& set = ivecRequest.ivecFormatSet();
  const IvecFormatSet::Formats& formats = set.ivecFormats();
  for (auto at = formats.begin(); at != formats.end(); ++at) {
    const auto& [tagFormat, format] = *at;
    const IvecIndex index = doAllocate(format, app, set, rowNeedsLowIndex(ivecRequest, format));
    if (index == IvecIndex::null) return doGiveBack(app, set, at);
    const IvectIndex key(ivecRequest.iveProfile(), tagFormat);
    if (!ivectShadow_->takes(key, 0) && ivectShadow_->ivectEntries()->ivecIndex(key) == index) continue;
    if (!ivectShadow_->takes(key, index)) {
      ZEL_TRACE(0, "IvecSm::", __func__, " a chip present cannot hold IVEC index ", index, " of app ", app,
                " for profile ", ivecRequest.iveProfile(), " and tag format ", tagFormat);
      return doGiveBack(app, set, std::next(at));
    }
    programIvect(ivecRequest.iveProfile(), tagFormat, index);
  }
  return true;
}

// Whether a first-generation chip present has a row of the request that leads to the edit.
bool IvecSm::rowNeedsLowIndex(const IvecRequest& ivecRequest, const IvecFormat& ivecFormat) const {
  if (!firstGenerationPresent()) return false;
  const IvecIndex high(IvecIndex::firstGenerationLimit);
  return std::ranges::any_of(ivecRequest.ivecFormatSet().ivecFormats(), [&](const auto& tagAndFormat) {
    const auto& [tagFormat, format] = tagAndFormat;
    return format == ivecFormat && !ivectShadow_->fits({ivecRequest.iveProfile(), tagFormat}, high);
  });
}

// What a granted request of the same edits holds, under another profile or this one, stays.
bool IvecSm::doGiveBack(VtAppId app, const IvecFormatSet& set, IvecFormatSet::Formats::const_iterator end) {
  if (usesAnyProfile({app, set})) return false;
  for (auto taken = set.ivecFormats().begin(); taken != end; ++taken) deallocateIvec(taken->second, app, set);
  return false;
}

// A granted request gives back what it holds: at a start its users are restored before it is served again.
void IvecSm::doRefuse(VtAppId app, const IvecRequest& ivecRequest) {
  if (granted(app, ivecRequest)) doRelease(app, ivecRequest);
  ivecStatus_->ivecAppResponseSetIs(app)->ivecResponseIs(ivecRequest, {false, ivecRequest.iveProfile()});
}

bool IvecSm::granted(VtAppId app, const IvecRequest& ivecRequest) const {
  const auto responses = ivecStatus_->ivecAppResponseSet(app);
  return responses && responses->ivecResponse(ivecRequest).success();
}

void IvecSm::doWithdraw(VtAppId app, const IvecRequest& ivecRequest) {
  doRelease(app, ivecRequest);
  const auto responses = ivecStatus_->ivecAppResponseSet(app);
  ZEL_ASSERT_AS(responses && responses->ivecResponseHas(ivecRequest),
                "appResponseSet->ivecResponseHas( ivecRequest )");
  responses->ivecResponseDel(ivecRequest);
}

void IvecSm::doRelease(VtAppId app, const IvecRequest& ivecRequest) {
  const IvecFormatSet& set = ivecRequest.ivecFormatSet();
  const ReferenceKey user(app, set);
  const Ptr<IveProfileReferences> references = iveProfileReferencesIs(ivecRequest.iveProfile());
  references->referenceSetDel(user);
  if (references->referenceSet().empty()) iveProfileReferencesDel(ivecRequest.iveProfile());

  // Requests that differ only in their profile are one user of the edits, and the others' rows still need
  // them.
  if (!usesAnyProfile(user)) {
    for (const auto& [tagFormat, format] : set.ivecFormats()) deallocateIvec(format, app, set);
  }
}

// There are at most 64 profiles to ask.
bool IvecSm::usesAnyProfile(const ReferenceKey& user) const {
  for (const auto& [profile, references] : iveProfileReferences_) {
    if (references->referenceSetHas(user)) return true;
  }
  return false;
}

bool IvecSm::ivecFormatSetsCompatible(const IvecFormatSet& ivecFormatSet1,
                                      const IvecFormatSet& ivecFormatSet2) const {
  ZEL_TRACE(0, __func__, " ivecFormatSet1 ", ivecFormatSet1, " ivecFormatSet2 ", ivecFormatSet2);
  const IvecFormatSet::Formats& others = ivecFormatSet2.ivecFormats();
  for (const auto& [tagFormat, format] : ivecFormatSet1.ivecFormats()) {
    const auto other = others.find(tagFormat);
    if (other != others.end() && other->second != format) return false;
  }
  return true;
}

bool IvecSm::iveProfileCompatible(IveProfile iveProfile, const IvecFormatSet& ivecFormatSet) const {
  ZEL_TRACE(0, __func__, " iveProfile ", iveProfile, " ivecFormatSet ", ivecFormatSet);
  IvecFormatSet inUse;
  if (const Ptr<const IveProfileReferences> references = iveProfileReferences(iveProfile)) {
    for (const ReferenceKey& user : references->referenceSet()) inUse |= user.ivecFormatSet();
  }
  return ivecFormatSetsCompatible(inUse, ivecFormatSet);
}

// Direct requests.

void IvecSm::NestedSm_DirectAppRequestSet::onNotifier() {
  watch(notifier().ivecFormat(),
        [this](const IvecFormat& format) { sm().handleDirectIvecRequest(notifier().app(), format); });
}

Ptr<const IvecDirectAppRequestSet> IvecSm::directRequestsOf(VtAppId app) const {
  return ivecDirectConfig_ ? ivecDirectConfig_->ivecDirectAppRequestSet(app) : nullptr;
}

void IvecSm::handleDirectAppRequestSet(VtAppId app) {
  ZEL_TRACE(0, __func__, " app ", app);
  if (const auto requests = directRequestsOf(app)) {
    ivecDirectStatus_->ivecDirectAppResponseSetIs(app);
    for (const IvecFormat& format : requests->ivecFormat()) handleDirectIvecRequest(app, format);
    return;
  }
  const auto responses = ivecDirectStatus_->ivecDirectAppResponseSet(app);
  if (!responses) {
    ZEL_TRACE(0, "IvecSm::", __func__, " app ", app, " has neither direct requests nor responses");
    return;
  }
  ZEL_ASSERT_AS(responses, "ivecDirectStatus()->ivecDirectAppResponseSetHas( app )");
  for (const auto& [format, response] : responses->ivecDirectResponse()) handleDirectIvecRequest(app, format);
  ivecDirectStatus_->ivecDirectAppResponseSetDel(app);
}

void IvecSm::handleDirectIvecRequest(VtAppId app, const IvecFormat& ivecFormat) {
  ZEL_TRACE(0, __func__, " app ", app, " ivecFormat ", ivecFormat);
  const auto requests = directRequestsOf(app);
  if (requests && requests->ivecFormatHas(ivecFormat)) {
    if (!ivecShadow_->takes(ivecFormat)) {
      ZEL_TRACE(0, "IvecSm::", __func__, " refused ", ivecFormat, " of app ", app,
                ": a chip present cannot hold it");
      doRefuseDirect(app, ivecFormat);
      chipRefusedDirect_.emplace(app, ivecFormat);
      return;
    }
    const IvecIndex index = allocateIvec(ivecFormat, app, {});
    if (index == IvecIndex::null) return doRefuseDirect(app, ivecFormat);
    ivecDirectStatus_->ivecDirectAppResponseSetIs(app)->ivecDirectResponseIs(ivecFormat,
                                                                             Vorn::IvecDirectResponse(index));
    return;
  }
  const auto responses = ivecDirectStatus_->ivecDirectAppResponseSet(app);
  if (!responses || !responses->ivecDirectResponseHas(ivecFormat)) {
    ZEL_TRACE(0, "IvecSm::", __func__, " app ", app, " has neither asked for nor been answered ", ivecFormat);
    return;
  }
  deallocateIvec(ivecFormat, app, {});
  ZEL_ASSERT_AS(responses && responses->ivecDirectResponseHas(ivecFormat),
                "appResponseSet && appResponseSet->ivecDirectResponseHas( ivecFormat )");
  responses->ivecDirectResponseDel(ivecFormat);
}

// As for an IVEC request, one that holds an index gives it back.
void IvecSm::doRefuseDirect(VtAppId app, const IvecFormat& ivecFormat) {
  const Ptr<Vorn::IvecDirectAppResponseSet> responses = ivecDirectStatus_->ivecDirectAppResponseSetIs(app);
  if (responses->ivecDirectResponse(ivecFormat).success()) deallocateIvec(ivecFormat, app, {});
  responses->ivecDirectResponseIs(ivecFormat, Vorn::IvecDirectResponse(IvecIndex::null));
}

// Start and restart.

// The reserved edits have their user before anything is withdrawn, or they could go with a stale request.
void IvecSm::handleInitialized() {
  ZEL_TRACE(0, __func__);
  initializeLocalCollections();
  initializeReservedIvecs();
  reconcileConfigs();
  doFreeUnused();
}

// An edit of the mapping that only a forgotten response held, and that no request has taken again, or a
// reserved edit of another layout, gives its index back.
void IvecSm::doFreeUnused() {
  std::vector<IvecFormat> unused;
  for (const auto& [format, index] : ivecMapping_->ivecIndex()) {
    if (!ivecReferencesHas(format)) unused.push_back(format);
  }
  for (const IvecFormat& format : unused) {
    ZEL_TRACE(0, "IvecSm::", __func__, " ivecFormat ", format, " has no user");
    freeIndexQueueEnq(ivecMapping_->ivecIndexDel(format));
  }
}

// The mapping is checked first, against the IVEC rows. The users are restored against what is left of it, and
// the indices that it then leaves are free.
void IvecSm::initializeLocalCollections() {
  ZEL_TRACE(0, __func__);
  doCheckMapping();
  doRestoreUsers();
  doRestoreDirectUsers();
  doFillFreeIndexQueue();
  doSeedFheiIveSizes();
}

// A granted response is kept only if the rows bear it out: each tag format's IVECT row of the request's
// profile holds the index of its edit. Any other is forgotten, and its request served anew. The user is the
// request's profile's, whatever profile the response names: serving the request again writes that in.
void IvecSm::doRestoreUsers() {
  for (const auto& [app, responses] : ivecStatus_->ivecAppResponseSet()) {
    std::vector<IvecRequest> damaged;
    for (const auto& [request, response] : responses->ivecResponse()) {
      if (!response.success()) continue;
      if (!keeps(request)) {
        ZEL_TRACE(0, "IvecSm::", __func__, " app ", app, " ", request, " cannot keep ", response);
        damaged.push_back(request);
        continue;
      }
      const ReferenceKey user(app, request.ivecFormatSet());
      iveProfileReferencesIs(request.iveProfile())->referenceSetIs(user);
      for (const auto& [tagFormat, format] : request.ivecFormatSet().ivecFormats()) {
        doMapAgain(format, ivectShadow_->ivectEntries()->ivecIndex({request.iveProfile(), tagFormat}));
        ivecReferencesIs(format)->referenceSetIs(user);
      }
    }
    for (const IvecRequest& request : damaged) responses->ivecResponseDel(request);
  }
}

// A response whose edit does not hold the index that it names is forgotten: the request is served anew.
void IvecSm::doRestoreDirectUsers() {
  for (const auto& [app, responses] : ivecDirectStatus_->ivecDirectAppResponseSet()) {
    std::vector<IvecFormat> damaged;
    for (const auto& [format, response] : responses->ivecDirectResponse()) {
      if (!response.success()) continue;
      if (!keeps(format, response.ivecIndex())) {
        ZEL_TRACE(0, "IvecSm::", __func__, " app ", app, " ivecFormat ", format, " cannot keep ",
                  response.ivecIndex(), ", which the mapping gives ", ivecMapping_->ivecIndex(format));
        damaged.push_back(format);
        continue;
      }
      doMapAgain(format, response.ivecIndex());
      ivecReferencesIs(format)->referenceSetIs({app, {}});
    }
    for (const IvecFormat& format : damaged) responses->ivecDirectResponseDel(format);
  }
}

bool IvecSm::keeps(const IvecRequest& ivecRequest) const {
  const IvecFormatSet& set = ivecRequest.ivecFormatSet();
  if (!set || !ivecRequest.iveProfileValid()) return false;
  return std::ranges::all_of(set.ivecFormats(), [&](const auto& tagAndFormat) {
    const auto& [tagFormat, format] = tagAndFormat;
    return keeps(format, ivectShadow_->ivectEntries()->ivecIndex({ivecRequest.iveProfile(), tagFormat}));
  });
}

// The mapping gives the edit that index, or it lacks the edit while the index's row holds it. No edit that
// the mapping keeps can hold that index then, since its row holds that edit.
bool IvecSm::keeps(const IvecFormat& ivecFormat, IvecIndex ivecIndex) const {
  const IvecIndex mapped = ivecMapping_->ivecIndex(ivecFormat);
  return mapped == IvecIndex::null ? rowHolds(ivecFormat, ivecIndex) : mapped == ivecIndex;
}

// A user that the rows bear out gives back to the mapping an edit that it lacked.
void IvecSm::doMapAgain(const IvecFormat& ivecFormat, IvecIndex ivecIndex) {
  if (ivecMapping_->ivecIndexHas(ivecFormat)) return;
  ZEL_TRACE(0, "IvecSm::", __func__, " ivecFormat ", ivecFormat, " holds ", ivecIndex,
            " again, which its row bears out");
  ivecMapping_->ivecIndexIs(ivecFormat, ivecIndex);
}

// Whether an edit may hold an index that it comes back with: the index is in the range, its IVEC row holds
// the edit, and the edit that every layout reserves index 0 is there. Where the layout before reserved less,
// another edit may hold a reserved index, until it moves away, and a user's edit that is now reserved another
// index, until it moves there.
bool IvecSm::rowHolds(const IvecFormat& ivecFormat, IvecIndex ivecIndex) const {
  return ivecIndex.value() < indexLimit() && (ivecFormat != IvecFormat() || ivecIndex.value() == 0) &&
         ivecShadow_->ivecEntries()->ivecFormat(ivecIndex) == ivecFormat;
}

// The index that a reserved edit holds, or null for any other edit.
IvecIndex IvecSm::reservedIndex(const IvecFormat& ivecFormat) const {
  IvecFormat reserved;
  reserved.tpidProfileIs(ivecFormat.tpidProfile());
  const bool isReserved = ivecFormat == reserved && ivecFormat.tpidProfile() < reservedIvecs();
  return isReserved ? IvecIndex(ivecFormat.tpidProfile()) : IvecIndex(IvecIndex::null);
}

// The indices that the machine hands out: 128 with a Jericho2 present, else the first generation's 64. Those
// of a Jericho2 that local memory is laid out for stay while it is away, so that a start then keeps what its
// rows lead to.
U16 IvecSm::indexLimit() const {
  const bool anyJericho2 = !vornStatus_->fapmaskOfType(Vorn::fapTypeJericho2).empty() ||
                           vornStatus_->layoutInForce().serves(Vorn::fapTypeJericho2);
  return anyJericho2 ? IvecIndex::null : IvecIndex::firstGenerationLimit;
}

U8 IvecSm::reservedIvecs() const {
  return vornStatus_->layoutFapType() == Vorn::fapTypeJericho ? jerichoTpidProfiles : 1;
}

// An edit of the mapping that its index's row does not bear out is forgotten: its users are served anew. Of
// two edits given one index, so only the one that the row holds keeps it.
void IvecSm::doCheckMapping() {
  std::vector<IvecFormat> damaged;
  for (const auto& [format, index] : ivecMapping_->ivecIndex()) {
    if (rowHolds(format, index)) continue;
    ZEL_TRACE(0, "IvecSm::", __func__, " ivecFormat ", format, " cannot keep ", index);
    damaged.push_back(format);
  }
  for (const IvecFormat& format : damaged) ivecMapping_->ivecIndexDel(format);
}

// A host may initialize again by name, and no index must be queued twice.
void IvecSm::doFillFreeIndexQueue() {
  freeIndexQueueDelAll();
  doQueueFreeIndices();
}

void IvecSm::doSeedFheiIveSizes() {
  for (U16 index = 0; index < fheiIveSizeShadow_->numIvecs(); ++index) {
    const U8 size = fheiIveSizeHwVal(ivecShadow_->ivecEntries()->ivecFormat(index));
    fheiIveSizeShadow_->fheiIveSizeRegEntries()->fheiIveSizeIs(index, size);
  }
}

// The reserved edit of TPID profile i takes index i, which no queue holds. One that users hold elsewhere, as
// a layout that reserved less left it, moves there with them once the index is vacated.
void IvecSm::initializeReservedIvecs() {
  ZEL_TRACE(0, __func__);
  doVacateReservedIndices();
  const U8 count = reservedIvecs();
  IvecFormat format;
  for (U8 i = 0; i < count; ++i) {
    format.tpidProfileIs(i);
    if (const IvecIndex held = ivecMapping_->ivecIndex(format);
        held != IvecIndex::null && held.value() != i) {
      ZEL_TRACE(0, "IvecSm::", __func__, " moves ", format, " from ", held, " to ", +i);
      doMove(format, held, IvecIndex(i));
      freeIndexQueueEnq(held);
    }
    const IvecIndex ivecIndex =
        doAllocate(format, Vorn::vtAppReservedIvec, {}, /*lowOnly=*/true, IvecIndex(i));
    ZEL_ASSERT(ivecIndex.value() == i);
  }
}

// The first start for a layout with a Jericho reserves indices that other edits may hold. Each moves first,
// as one past 63 moves: the rows that lead to it find it at every write. It goes below 64 if it can, and past
// 63 only where neither a direct user nor a row of a Jericho present needs it below. Where none is free, what
// the requests no longer ask for is withdrawn first, as the start would next, rather than refuse users whose
// index would be free a moment later. Where none below 64 is free even then, the users that need one are
// refused and the rest keep the edit past 63; where none at all is, every user is refused, and the index goes
// back to the reserved edit.
void IvecSm::doVacateReservedIndices() {
  std::vector<std::pair<IvecFormat, IvecIndex>> holders;
  for (const auto& [format, index] : ivecMapping_->ivecIndex()) {
    if (index.value() < reservedIvecs() && reservedIndex(format) != index)
      holders.emplace_back(format, index);
  }
  const auto vacancy = [this](const IvecFormat& format) {
    const IvecIndex index = takeFirstGenerationIndex();
    return index == IvecIndex::null && !needsLowIndex(format) ? takeFront() : index;
  };
  bool withdrawn = false;
  for (const auto& [format, from] : holders) {
    if (!ivecReferencesHas(format)) {
      if (ivecMapping_->ivecIndexHas(format)) ivecMapping_->ivecIndexDel(format);
      continue;
    }
    IvecIndex to = vacancy(format);
    if (to == IvecIndex::null && !std::exchange(withdrawn, true)) {
      doWithdrawStaleRequests();
      doWithdrawStaleDirectRequests();
      if (!ivecReferencesHas(format)) continue;  // its users went, and the index with them
      to = vacancy(format);
    }
    // Those that need it below 64 are refused, and the rest keep it past 63. The index is taken first, so
    // that none that the refusals free goes to it while their rows still lead there.
    if (to == IvecIndex::null && needsLowIndex(format) && servesPastSixtyThree(format)) {
      to = takeFront();
      if (to != IvecIndex::null) {
        ZEL_TRACE(0, "IvecSm::", __func__, " finds no index below 64 for ", format, " at ", from,
                  ": its users that need one are refused");
        doRefuseUsers(format, /*lowOnly=*/true);
      }
    }
    if (to != IvecIndex::null) {
      ZEL_TRACE(0, "IvecSm::", __func__, " moves ", format, " from ", from, " to ", to);
      doMove(format, from, to);
      continue;
    }
    ZEL_TRACE(0, "IvecSm::", __func__, " finds no free index for ", format, " at ", from);
    doRefuseUsers(format, /*lowOnly=*/false);
    if (ivecMapping_->ivecIndexHas(format)) {
      ivecReferencesDel(format);
      ivecMapping_->ivecIndexDel(format);
    }
  }
}

// A direct user names the index on every chip; a row of a profile that a first-generation chip present has
// holds no index past 63.
bool IvecSm::needsLowIndex(const IvecFormat& ivecFormat) const {
  const Ptr<const IvecReferences> references = ivecReferences(ivecFormat);
  if (!references) return false;
  for (const ReferenceKey& user : references->referenceSet()) {
    if (!user.ivecFormatSet()) return true;
  }
  const IvecIndex high(IvecIndex::firstGenerationLimit);
  for (const auto& [profile, users] : iveProfileReferences_) {
    for (const ReferenceKey& user : users->referenceSet()) {
      for (const auto& [tagFormat, format] : user.ivecFormatSet().ivecFormats()) {
        if (format == ivecFormat && !ivectShadow_->fits({profile, tagFormat}, high)) return true;
      }
    }
  }
  return false;
}

// Whether a granted request leads to the edit in no row that needs it below 64.
bool IvecSm::servesPastSixtyThree(const IvecFormat& ivecFormat) const {
  for (const auto& [profile, users] : iveProfileReferences_) {
    for (const ReferenceKey& user : users->referenceSet()) {
      const auto& formats = user.ivecFormatSet().ivecFormats();
      if (std::ranges::any_of(formats, [&](const auto& f) { return f.second == ivecFormat; }) &&
          !rowNeedsLowIndex({profile, user.ivecFormatSet()}, ivecFormat)) {
        return true;
      }
    }
  }
  return false;
}

// Every granted request and direct grant that holds the edit is answered as refused, or only those that need
// it below 64.
void IvecSm::doRefuseUsers(const IvecFormat& ivecFormat, bool lowOnly) {
  std::vector<ReferenceKey> users;
  for (const ReferenceKey& user : ivecReferences(ivecFormat)->referenceSet()) users.push_back(user);
  for (const ReferenceKey& user : users) {
    if (!user.ivecFormatSet()) {
      doRefuseDirect(user.app(), ivecFormat);
      continue;
    }
    std::vector<IvecRequest> held;
    if (const auto responses = ivecStatus_->ivecAppResponseSet(user.app())) {
      for (const auto& [request, response] : responses->ivecResponse()) {
        if (response.success() && request.ivecFormatSet() == user.ivecFormatSet() &&
            (!lowOnly || rowNeedsLowIndex(request, ivecFormat))) {
          held.push_back(request);
        }
      }
    }
    for (const IvecRequest& request : held) doRefuse(user.app(), request);
  }
}

// All withdrawals come first, so that what they free can serve the rest.
void IvecSm::reconcileConfigs() {
  ZEL_TRACE(0, __func__);
  doWithdrawStaleRequests();
  doWithdrawStaleDirectRequests();
  if (ivecConfig_) {
    for (const auto& [app, requests] : ivecConfig_->ivecAppRequestSet()) handleAppRequestSet(app);
  }
  if (ivecDirectConfig_) {
    for (const auto& [app, requests] : ivecDirectConfig_->ivecDirectAppRequestSet()) {
      handleDirectAppRequestSet(app);
    }
  }
}

void IvecSm::doWithdrawStaleRequests() {
  for (const auto& [app, responses] : ivecStatus_->ivecAppResponseSet()) {
    const auto requests = requestsOf(app);
    if (!requests) {
      handleAppRequestSet(app);
      continue;
    }
    for (const auto& [request, response] : responses->ivecResponse()) {
      if (!requests->ivecRequestHas(request)) handleIvecRequest(app, request);
    }
  }
}

void IvecSm::doWithdrawStaleDirectRequests() {
  for (const auto& [app, responses] : ivecDirectStatus_->ivecDirectAppResponseSet()) {
    const auto requests = directRequestsOf(app);
    if (!requests) {
      handleDirectAppRequestSet(app);
      continue;
    }
    for (const auto& [format, response] : responses->ivecDirectResponse()) {
      if (!requests->ivecFormatHas(format)) handleDirectIvecRequest(app, format);
    }
  }
}

}  // namespace Hardware::VornTunnel
