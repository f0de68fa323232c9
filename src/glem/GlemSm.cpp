#include "glem/GlemSm.h"

#include <array>
#include <bit>
#include <functional>
#include <optional>

#include "base/ulo/Toggles.h"
#include "base/zel/Trace.h"

ZEL_SOURCE("GlemSm")
ZEL_TRACE_FACILITY("GlemSm")

namespace Hardware::VornTunnel {

using Vorn::EmLocalOutlif;
using Vorn::FapGlobalOutlif;
using Vorn::GlemEntry;

// The collections of one kind of request, whose names all end in the kind's.
#define GLEM_COLLECTIONS(Kind, RequestType)                                                   \
  using Request = RequestType;                                                                \
  using Mapping = GlobalOutlifMapping##Kind;                                                  \
  static constexpr const char* handler = "handleLocalOutlif" #Kind;                           \
  static auto& requests(const GlemSm& sm) { return sm.config_->localOutlif##Kind(); }         \
  static auto& entries(const GlemSm& sm) { return sm.status_->glemEntry##Kind(); }            \
  static auto& counted(GlemSm& sm) { return sm.counted##Kind##_; }                            \
  static constexpr auto entryIs = &GlemStatus::glemEntry##Kind##Is<>;                         \
  static constexpr auto entryDel = &GlemStatus::glemEntry##Kind##Del<>;                       \
  static auto& mappings(const GlemSm& sm) { return sm.globalOutlifMapping##Kind(); }          \
  template <class Identity>                                                                   \
  static Ptr<Mapping> mapping(const GlemSm& sm, const Identity& identity) {                   \
    return sm.globalOutlifMapping##Kind(identity);                                            \
  }                                                                                           \
  template <class Identity>                                                                   \
  static Ptr<Mapping> made(GlemSm& sm, const Identity& identity, Vorn::Outlif globalOutlif) { \
    return sm.globalOutlifMapping##Kind##Is<>(identity, globalOutlif);                        \
  }                                                                                           \
  template <class Identity>                                                                   \
  static void mappingDel(GlemSm& sm, const Identity& identity) {                              \
    sm.globalOutlifMapping##Kind##Del(identity);                                              \
  }

namespace {

// The maps that a request's key goes through know it again by its bytes, padding included, and keep the bytes
// of the adding's key: so each key is made in zeroed bytes, and a withdrawal's, made anew, is hashed once.
GlobalOutlifReqKey reqKeyOf(Vorn::OutlifAppId appId, Qenet::IntfId intfId, Gondi::VlanTag outerTag = {},
                            Gondi::VlanTag innerTag = {}, const EedbAcFormatPair& acFormatPair = {}) {
  auto key = std::bit_cast<GlobalOutlifReqKey>(std::array<std::byte, sizeof(GlobalOutlifReqKey)>{});
  key.appIdIs(appId);
  key.intfIdIs(intfId);
  key.outerTagIs(outerTag);
  key.innerTagIs(innerTag);
  key.acFormatPairIs(acFormatPair);
  return key;
}

}  // namespace

// A kind is either per port, so that an identity may have several local out-LIFs on one FAP and the entry
// passes from one to the next, or per FAP, so that a request's key names the FAP of its local out-LIF.
struct GlemSm::L2SubIntf {
  GLEM_COLLECTIONS(L2SubIntf, GlemRequestL2SubIntf)
  static constexpr bool perFap = false;

  static Qenet::IntfId identity(const Request& request) { return request.subIntfId(); }
  static GlobalOutlifReqKey reqKey(Qenet::IntfId subIntfId) {
    return reqKeyOf(Vorn::outlifAppL2SubIntf, subIntfId);
  }
};

struct GlemSm::PwxSubIntf {
  GLEM_COLLECTIONS(PwxSubIntf, GlemRequestPwxSubIntf)
  static constexpr bool perFap = false;

  // Made in zeroed bytes, as a key is, so that the mappings find the adding's identity by its bytes.
  static PwxSubIntfEncap identity(const Request& request) {
    auto identity = std::bit_cast<PwxSubIntfEncap>(std::array<std::byte, sizeof(PwxSubIntfEncap)>{});
    identity.subIntfIdIs(request.subIntfId());
    identity.encapIs(request.intfEncap().encap());
    return identity;
  }
  static GlobalOutlifReqKey reqKey(const PwxSubIntfEncap& identity) {
    const Gondi::VlanTagEncap& encap = identity.encap();
    return reqKeyOf(Vorn::outlifAppPwxSubIntf, identity.subIntfId(), encap.outerTag(), encap.innerTag());
  }
};

struct GlemSm::TapAgg {
  GLEM_COLLECTIONS(TapAgg, GlemRequestTapAgg)
  static constexpr bool perFap = true;

  static EedbAcFormatPair identity(const Request& request) { return request.acFormatPair(); }
  static GlobalOutlifReqKey reqKey(const EedbAcFormatPair& acFormatPair) {
    return reqKeyOf(Vorn::outlifAppTapAgg, {}, {}, {}, acFormatPair);
  }
};

struct GlemSm::OamPortVlanIntf {
  GLEM_COLLECTIONS(OamPortVlanIntf, GlemRequestOamPortVlan)
  static constexpr bool perFap = true;

  static Vorn::IntfIdAndVlan identity(const Request& request) { return request.intfIdAndVlan(); }
  static GlobalOutlifReqKey reqKey(const Vorn::IntfIdAndVlan& where) {
    return reqKeyOf(Vorn::outlifAppOamPortVlan, where.intfId(), Gondi::VlanTag(where.vlan()));
  }
};

#undef GLEM_COLLECTIONS

namespace {

// The agent can reach the status by name, so an entry there may hold no local out-LIF.
bool holdsLif(const GlemEntry& entry) { return Vorn::GlemPayloadLif(entry.payload()).valid(); }

EmLocalOutlif localOutlifOf(const GlemEntry& entry) {
  const Vorn::GlemPayloadLif payloadLif(entry.payload());
  ZEL_ASSERT(payloadLif.valid());
  return {entry.key().fapId(), payloadLif.localOutlif()};
}

// Tells whether that was the local out-LIF's last request, which mostly it is.
bool uncount(CountingOutlifMapping& mapping, EmLocalOutlif localOutlif) {
  const U16* count = mapping.reqCount().find(localOutlif);
  if ((!count || *count != 1) && mapping.reqCountDec(localOutlif) != 0) return false;
  mapping.reqCountDel(localOutlif);
  return true;
}

// Moves a request from its former local out-LIF, if it had one, to another. Tells whether to write its entry.
bool moveRequest(CountingOutlifMapping& mapping, std::optional<EmLocalOutlif> from, EmLocalOutlif to) {
  const bool lastOfFormer = from && uncount(mapping, *from);
  return mapping.reqCountInc(to) == 1 || lastOfFormer;
}

bool moveRequest(GlobalOutlifMappingTapAgg& mapping, std::optional<EmLocalOutlif> from, EmLocalOutlif to) {
  if (mapping.localOutlifHas(to)) return false;
  if (from) mapping.localOutlifDel(*from);
  mapping.localOutlifIs(to, true);
  return true;
}

bool inUse(const CountingOutlifMapping& mapping) { return !mapping.reqCount().empty(); }
bool inUse(const GlobalOutlifMappingTapAgg& mapping) { return !mapping.localOutlif().empty(); }

std::optional<EmLocalOutlif> firstOnFap(const CountingOutlifMapping& mapping, Vorn::FapId fapId) {
  for (const auto& [localOutlif, count] : mapping.reqCount()) {
    if (localOutlif.fapId() == fapId) return localOutlif;
  }
  return std::nullopt;
}

}  // namespace

template <class Kind>
void GlemSm::doReplay() {
  if (!config_) return;
  for (const auto& [request, localOutlif] : Kind::requests(*this)) doRequest<Kind>(request, &localOutlif);
}

template <class Kind>
void GlemSm::doRequest(const typename Kind::Request& request, const EmLocalOutlif* localOutlif) {
  ZEL_TRACE(8, "GlemSm::", Kind::handler, " request:", request, " add:", localOutlif != nullptr);
  // An OAM request's VLAN is a tag of its key, which a VLAN past the tags cannot be.
  if constexpr (std::is_same_v<Kind, OamPortVlanIntf>) {
    if (request.intfIdAndVlan().vlan() > Gondi::Vid::bounds.max) {
      ZEL_TRACE(0, "GlemSm::", Kind::handler, " request:", request, " has no VLAN tag");
      return;
    }
  }
  // The agent can take the request set away by name. Nothing is served until it is given one again.
  if (!globalOutlifAllocConfig()) {
    ZEL_TRACE(0, "GlemSm::", Kind::handler, " request:", request, " has no globalOutlifAllocConfig");
    return;
  }
  const GlobalOutlifReqKey reqKey = Kind::reqKey(Kind::identity(request));
  if (localOutlif) {
    doAdd<Kind>(request, reqKey, *localOutlif);
  } else {
    doRemove<Kind>(request, reqKey);
  }
}

// Whether a FAP takes the local out-LIF for the request, with a trace in the request's name if none does. It
// is a part of every request's road, and costs no call.
template <class Kind>
[[gnu::always_inline]] inline bool GlemSm::isServable(const typename Kind::Request& request,
                                                      EmLocalOutlif localOutlif) const {
  const Vorn::FapId fapId = localOutlif.fapId();
  if constexpr (std::is_same_v<Kind, TapAgg>) {
    ZEL_TRACE(8, "GlemSm::", Kind::handler, " localOutLif=", localOutlif);
  }
  // A request of a per-FAP kind names the FAP of its entry. One that names another cannot be served.
  if constexpr (Kind::perFap) {
    if (request.fapId().value() != fapId.value()) {
      ZEL_TRACE(0, "GlemSm::", Kind::handler, " request:", request, " localOutlif:", localOutlif,
                " is not on fapId:", request.fapId());
      return false;
    }
  }
  if (!localOutlif.fitsGlemPayload()) {
    ZEL_TRACE(0, "GlemSm::", Kind::handler, " request:", request, " localOutlif:", localOutlif,
              " does not fit a GLEM payload");
    return false;
  }
  const Vorn::FapType fapType = checkedFapType(Kind::handler, fapId);
  if (fapType == Vorn::fapTypeUnknown) return false;
  if constexpr (std::is_same_v<Kind, OamPortVlanIntf>) {
    if (!holdsOam(fapType)) {
      ZEL_TRACE(0, "GlemSm::", Kind::handler, " request:", request, " is not sent to FAP ", fapId, " (",
                vornStatus_->fapRevision(fapId).chipType(), "), which cannot hold it");
      return false;
    }
  }
  return true;
}

template <class Kind>
void GlemSm::doAdd(const typename Kind::Request& request, const GlobalOutlifReqKey& reqKey,
                   EmLocalOutlif localOutlif) {
  // One that changes to what cannot be served gives up what it held, as a withdrawal would.
  if (!isServable<Kind>(request, localOutlif)) {
    if (Kind::counted(*this).contains(request)) doRemove<Kind>(request, reqKey);
    return;
  }
  const Vorn::FapId fapId = localOutlif.fapId();
  const Vorn::GlemPayload payload = localOutlif.glemPayload();

  // One identity made once: the maps know its bytes again without hashing them.
  const auto identity = Kind::identity(request);
  auto mapping = Kind::mapping(*this, identity);
  if (!mapping) {
    // A request set that held the key already has lost its mapping by name, or waits for its answer: only
    // then is there a mapping to make again. A set grows by a new key alone.
    GlobalOutlifAllocConfig& allocConfig = *globalOutlifAllocConfig();
    const U32 asked = allocConfig.request().size();
    allocConfig.requestIs(reqKey);
    if (allocConfig.request().size() == asked) mapping = doRemap<Kind>(request, reqKey);
  }
  if (!mapping) {
    const Vorn::Outlif globalOutlif = globalOutlifAllocStatus_->response(reqKey);
    if (!globalOutlif.valid()) [[unlikely]] {
      if (!globalOutlifAllocStatus_->responseHas(reqKey)) return doAwait(reqKey);
      ZEL_TRACE(0, "GlemSm::", Kind::handler, " glem allocation failure");
      return;
    }
    mapping = Kind::made(*this, identity, globalOutlif);
  }

  const bool isNew = Kind::counted(*this).tryEmplace(request, true).second;
  const GlemEntry* held = isNew ? nullptr : Kind::entries(*this).find(request);
  std::optional<EmLocalOutlif> former;
  if (held && holdsLif(*held)) {
    former = localOutlifOf(*held);
  } else if (held) {
    ZEL_TRACE(0, "GlemSm::", Kind::handler, " request:", request, " glemEntry:", *held, " is not mapped");
  }
  // One that moves to another FAP leaves the former one as a withdrawal would.
  if (former && former->fapId() != fapId) {
    doUnmap<Kind>(*mapping, *held, *std::exchange(former, std::nullopt));
  }
  const GlemEntry entry(FapGlobalOutlif(mapping->globalOutlif(), fapId).glemKey(), payload);
  if (moveRequest(*mapping, former, localOutlif)) {
    fapWriteGlem(entry);
    ZEL_TRACE(8, "GlemSm::", Kind::handler, " added glemEntry:", entry);
  }
  std::invoke(Kind::entryIs, *status_, request, entry);
}

template <class Kind>
void GlemSm::doRemove(const typename Kind::Request& request, const GlobalOutlifReqKey& reqKey) {
  const GlemEntry* held = Kind::entries(*this).find(request);
  const auto identity = Kind::identity(request);
  auto mapping = Kind::mapping(*this, identity);
  if (!mapping && held && holdsLif(*held) && Kind::counted(*this).contains(request)) {
    mapping = doRemap<Kind>(request, reqKey);
  }
  if (Kind::counted(*this).erase(request) && held) {
    const GlemEntry entry = *held;
    // The agent can reach both by name, and may have changed either since the request was counted.
    if (!mapping || !holdsLif(entry)) {
      ZEL_TRACE(0, "GlemSm::", Kind::handler, " request:", request, " glemEntry:", entry, " is not mapped");
      if (!mapping) doForget<Kind>(reqKey);
    } else {
      const EmLocalOutlif localOutlif = localOutlifOf(entry);
      doUnmap<Kind>(*mapping, entry, localOutlif);
      // The global out-LIF goes with the identity's last request, also where its FAP has left: the chip that
      // comes up in its place holds nothing of it.
      if (!inUse(*mapping)) {
        globalOutlifAllocConfig()->requestDel(reqKey);
        Kind::mappingDel(*this, identity);
      }
    }
  } else {
    if (!held) ZEL_TRACE(8, "GlemSm::", Kind::handler, " no status to delete");
    if (!mapping) doForget<Kind>(reqKey);
  }
  std::invoke(Kind::entryDel, *status_, request);
}

// A host may have deleted the identity's mapping by name while the allocator still holds its global out-LIF.
// The mapping is made again from the requests counted for the identity, so that each entry goes with its last
// request and the global out-LIF with the identity's. Null if the allocator holds none.
template <class Kind>
Ptr<typename Kind::Mapping> GlemSm::doRemap(const typename Kind::Request& request,
                                            const GlobalOutlifReqKey& reqKey) {
  const Vorn::Outlif globalOutlif = globalOutlifAllocStatus_->response(reqKey);
  // A response that a start found is held for the request until it asks again.
  if (!globalOutlif.valid() || !globalOutlifAllocConfig()->requestHas(reqKey)) return nullptr;
  ZEL_TRACE(0, "GlemSm::", Kind::handler, " request:", request,
            " finds no mapping for globalOutlif:", globalOutlif, ", which is made again");
  const auto identity = Kind::identity(request);
  const auto mapping = Kind::made(*this, identity, globalOutlif);
  for (const auto& [counted, yes] : Kind::counted(*this)) {
    const GlemEntry* held = Kind::entries(*this).find(counted);
    if (Kind::identity(counted) != identity || !held || !holdsLif(*held)) continue;
    if (held->key().globalOutlif() == globalOutlif) moveRequest(*mapping, std::nullopt, localOutlifOf(*held));
  }
  return mapping;
}

// Without a mapping, the allocator's request goes only if it was refused, or if it waits for an answer and
// the identity has no other request. A global out-LIF that it was given stays held: the agent may have
// deleted the mapping by name, and the GLEM of another FAP may still reach it.
template <class Kind>
void GlemSm::doForget(const GlobalOutlifReqKey& reqKey) {
  if (globalOutlifAllocStatus_->response(reqKey).valid()) return;
  if (!waiting_.empty() && waiting_.contains(reqKey)) {
    for (const auto& [request, localOutlif] : Kind::requests(*this)) {
      if (Kind::reqKey(Kind::identity(request)) == reqKey) return;
    }
    doStopWaiting(reqKey);
  }
  globalOutlifAllocConfig()->requestDel(reqKey);
}

// The response is heard only while some request waits for one, so that the answers given at once cost
// nothing here.
void GlemSm::doAwait(const GlobalOutlifReqKey& reqKey) {
  ZEL_TRACE(8, "GlemSm::", __func__, " reqKey:", reqKey, " waits for its globalOutlif");
  if (!waiting_.tryEmplace(reqKey, U32(waiting_.size())).second || waiting_.size() != 1) return;
  watch(globalOutlifAllocStatus_->response(), &GlemSm::handleGlobalOutlifResponse);
}

void GlemSm::doStopWaiting(const GlobalOutlifReqKey& reqKey) {
  if (waiting_.erase(reqKey) && waiting_.empty()) unwatch(globalOutlifAllocStatus_->response());
}

void GlemSm::handleGlobalOutlifResponse(const GlobalOutlifReqKey& reqKey) {
  if (!waiting_.contains(reqKey) || !globalOutlifAllocStatus_->responseHas(reqKey)) return;
  ZEL_TRACE(8, "GlemSm::", __func__, " reqKey:", reqKey);
  doStopWaiting(reqKey);
  const Vorn::OutlifAppId appId = reqKey.appId();
  if (appId == Vorn::outlifAppL2SubIntf) {
    doServeLate<L2SubIntf>(reqKey);
  } else if (appId == Vorn::outlifAppPwxSubIntf) {
    doServeLate<PwxSubIntf>(reqKey);
  } else if (appId == Vorn::outlifAppTapAgg) {
    doServeLate<TapAgg>(reqKey);
  } else if (appId == Vorn::outlifAppOamPortVlan && toggleCfmUpMepL2FppEnabled()) {
    doServeLate<OamPortVlanIntf>(reqKey);
  }
}

// Each request of the identity is served as if the answer had come at once. The mapping is made first, as
// the first request would have made it. A global out-LIF that none of them can use any longer, as their FAP
// has gone meanwhile, goes back as it would with the last withdrawal.
template <class Kind>
void GlemSm::doServeLate(const GlobalOutlifReqKey& reqKey) {
  if (!config_) return;
  const Vorn::Outlif globalOutlif = globalOutlifAllocStatus_->response(reqKey);
  std::optional<typename Kind::Request> first;
  for (const auto& [request, localOutlif] : Kind::requests(*this)) {
    if (Kind::reqKey(Kind::identity(request)) != reqKey) continue;
    if (globalOutlif.valid() && !first)
      Kind::made(*this, Kind::identity(first.emplace(request)), globalOutlif);
    doRequest<Kind>(request, &localOutlif);
  }
  if (first && !inUse(*Kind::mapping(*this, Kind::identity(*first)))) {
    globalOutlifAllocConfig()->requestDel(reqKey);
    Kind::mappingDel(*this, Kind::identity(*first));
  }
}

template <class Kind, class Identity>
Ptr<typename Kind::Mapping> GlemSm::doMap(const Identity& identity, Vorn::Outlif globalOutlif) {
  const Vorn::Outlif* response = globalOutlifAllocStatus_->response().find(Kind::reqKey(identity));
  if (!globalOutlif.valid() || !response || *response != globalOutlif) {
    Zel::raise<Zel::RangeError>("globalOutlif ", globalOutlif, " is not what the allocator gave ", identity);
  }
  return Kind::made(*this, identity, globalOutlif);
}

// A new allocator holds only what its request set asks for. The identities that are mapped ask again.
template <class Kind>
void GlemSm::doKeepMapped() {
  for (const auto& [identity, mapping] : Kind::mappings(*this)) {
    globalOutlifAllocConfig()->requestIs(Kind::reqKey(identity));
  }
}

// Takes one request out of its mapping, and out of the GLEM unless another one needs the entry.
template <class Kind>
void GlemSm::doUnmap(typename Kind::Mapping& mapping, const GlemEntry& entry, EmLocalOutlif localOutlif) {
  if constexpr (std::is_same_v<Kind, TapAgg>) {
    fapClearGlem(entry);
    mapping.localOutlifDel(localOutlif);
  } else if (uncount(mapping, localOutlif)) {
    if (const auto heir = Kind::perFap ? std::nullopt : firstOnFap(mapping, localOutlif.fapId())) {
      const GlemEntry updated(entry.key(), heir->glemPayload());
      fapWriteGlem(updated);
      ZEL_TRACE(8, "GlemSm::", Kind::handler, " updated glemEntry:", updated);
    } else {
      fapClearGlem(entry);
      ZEL_TRACE(8, "GlemSm::", Kind::handler, " deleted glemEntry:", entry);
    }
  }
}

GlemSm::GlemSm(Ptr<const FapRevProperties> fapRevProperties, Ptr<const GlemConfig> config,
               Ptr<GlemStatus> status, Ptr<const Vorn::GlemFlushRequest> flushRequest,
               Ptr<const Vorn::Status> vornStatus, Ptr<Vorn::GlemTable> glemTable,
               Ptr<Vorn::FapPortData> fapPortData, Ptr<Vorn::FapPortData> changedFapPortData,
               Ptr<GlobalOutlifAllocStatus> globalOutlifAllocStatus,
               Ptr<Quillix::CmdRingConfig> cmdRingConfig)
    : fapRevProperties_(std::move(fapRevProperties)),
      config_(std::move(config)),
      status_(std::move(status)),
      flushRequest_(std::move(flushRequest)),
      vornStatus_(std::move(vornStatus)),
      glemTable_(std::move(glemTable)),
      fapPortData_(std::move(fapPortData)),
      changedFapPortData_(std::move(changedFapPortData)),
      globalOutlifAllocStatus_(std::move(globalOutlifAllocStatus)),
      cmdRingConfig_(std::move(cmdRingConfig)) {
  if (config_) {
    watch(config_->localOutlifL2SubIntf(), &GlemSm::handleLocalOutlifL2SubIntf);
    watch(config_->localOutlifPwxSubIntf(), &GlemSm::handleLocalOutlifPwxSubIntf);
    watch(config_->localOutlifTapAgg(), &GlemSm::handleLocalOutlifTapAgg);
    watch(config_->localOutlifOamPortVlanIntf(), &GlemSm::handleLocalOutlifOamPortVlanIntf);
  }
  if (flushRequest_) watch(flushRequest_->reqCountAttr(), &GlemSm::handleFlushRequest);
  if (vornStatus_) {
    faps_ = vornStatus_->fapmask();
    watch(vornStatus_->fapmaskAttr(), &GlemSm::handleFapmask);
    // The copy follows no chip of a FAP that is away, which may come back before the next start. A new
    // process's chip status counts only the FAPs present; the switch's count is the layout's.
    Quillix::Fapmask away;
    for (U32 fap = 0; fap < std::min<U32>(vornStatus_->fapCount(), Quillix::FapId::count); ++fap) {
      away.fapIdIs(fap, !faps_.fapId(fap));
    }
    if (glemTable_) doUnfollow(away);
  }
  handleInitialized();
}

void GlemSm::doUnfollow(const Quillix::Fapmask& faps) {
  if (!faps.empty()) glemTable_->unfollowedFapsIs(glemTable_->unfollowedFaps() | faps);
}

// What a FAP that joins holds is not known: it may come back with what it held when it went, or from another
// switch. So the requests of its local out-LIFs are served, or withdrawn if its chip cannot hold them, and
// then every other entry that it may hold is deleted.
void GlemSm::handleFapmask() {
  const Quillix::Fapmask present = vornStatus_->fapmask();
  const Quillix::Fapmask before = std::exchange(faps_, present);
  if (glemTable_) doUnfollow(before - present);
  const Quillix::Fapmask joined = present - before;
  if (joined.empty()) return;
  ZEL_TRACE(8, "GlemSm::", __func__, " joined:", joined);
  doJoin<L2SubIntf>(joined);
  doJoin<PwxSubIntf>(joined);
  doJoin<TapAgg>(joined);
  if (toggleCfmUpMepL2FppEnabled()) doJoin<OamPortVlanIntf>(joined);
  for (const Quillix::FapId fap : joined) doClearRest(fap);
}

template <class Kind>
void GlemSm::doJoin(const Quillix::Fapmask& joined) {
  if (!config_) return;
  for (const auto& [request, localOutlif] : Kind::requests(*this)) {
    const Vorn::FapId fapId = localOutlif.fapId();
    if (fapId.value() >= Quillix::FapId::count || !joined.fapId(fapId.toQuillix())) continue;
    // Only an OAM request depends on the chip, which may not be the one that its FAP had.
    const bool unheld = std::is_same_v<Kind, OamPortVlanIntf> && !holdsOam(vornStatus_->fapType(fapId));
    if (!Kind::counted(*this).contains(request) || unheld) doRequest<Kind>(request, &localOutlif);
  }
}

// Each class's range is twice as long as the class, so that it holds the first generation's numbering, in
// which every second out-LIF is used, as well as the second's. The copy then follows the chip again.
void GlemSm::doClearRest(Quillix::FapId fap) {
  if (glemTable_) glemTable_->unfollowedFapsIs(glemTable_->unfollowedFaps() - Quillix::Fapmask{fap});
  Zel::HashMap2018<U32, bool> held;
  const auto collect = [&](const auto& entries) {
    for (const auto& [request, entry] : entries) {
      if (entry.key().fapId() == fap.value()) held[entry.key().globalOutlif()] = true;
    }
  };
  collect(status_->glemEntryL2SubIntf());
  collect(status_->glemEntryPwxSubIntf());
  collect(status_->glemEntryTapAgg());
  collect(status_->glemEntryOamPortVlanIntf());

  const bool oam = holdsOam(vornStatus_->fapType(fap));
  for (const Vorn::OutlifAppId appId : {Vorn::outlifAppL2SubIntf, Vorn::outlifAppPwxSubIntf,
                                        Vorn::outlifAppTapAgg, Vorn::outlifAppOamPortVlan}) {
    if (appId == Vorn::outlifAppOamPortVlan && !oam) continue;
    const U32 first = globalOutlifIndex(vornStatus_, fap, appId);
    for (U32 globalOutlif = first; globalOutlif < first + 2 * globalOutlifCount(appId); ++globalOutlif) {
      if (!held.contains(globalOutlif)) {
        fapClearGlem({FapGlobalOutlif(globalOutlif, fap).glemKey(), Vorn::GlemPayload()});
      }
    }
  }
}

void GlemSm::handleInitialized() {
  ZEL_TRACE(8, "GlemSm::", __func__);
  initializedIs(true);
  // A new allocator hears the requests anew.
  if (!waiting_.empty()) {
    waiting_ = {};
    unwatch(globalOutlifAllocStatus_->response());
  }
  globalOutlifAllocSmIs(globalOutlifAllocConfigIs(), globalOutlifAllocStatus_, vornStatus_);
  doKeepMapped<L2SubIntf>();
  doKeepMapped<PwxSubIntf>();
  doKeepMapped<TapAgg>();
  doKeepMapped<OamPortVlanIntf>();
  handleLocalOutlifL2SubIntf();
  handleLocalOutlifPwxSubIntf();
  handleLocalOutlifTapAgg();
  handleLocalOutlifOamPortVlanIntf();
}

Ptr<const GlobalOutlifMappingL2SubIntf> GlemSm::globalOutlifMappingL2SubIntfIs(const Qenet::IntfId& subIntfId,
                                                                               Vorn::Outlif globalOutlif) {
  return doMap<L2SubIntf>(subIntfId, globalOutlif);
}

Ptr<const GlobalOutlifMappingPwxSubIntf> GlemSm::globalOutlifMappingPwxSubIntfIs(
    const PwxSubIntfEncap& identity, Vorn::Outlif globalOutlif) {
  return doMap<PwxSubIntf>(identity, globalOutlif);
}

Ptr<const GlobalOutlifMappingTapAgg> GlemSm::globalOutlifMappingTapAggIs(const EedbAcFormatPair& acFormatPair,
                                                                         Vorn::Outlif globalOutlif) {
  return doMap<TapAgg>(acFormatPair, globalOutlif);
}

Ptr<const GlobalOutlifMappingOamPortVlanIntf> GlemSm::globalOutlifMappingOamPortVlanIntfIs(
    const Vorn::IntfIdAndVlan& intfIdAndVlan, Vorn::Outlif globalOutlif) {
  return doMap<OamPortVlanIntf>(intfIdAndVlan, globalOutlif);
}

void GlemSm::handleLocalOutlifL2SubIntf(const GlemRequestL2SubIntf& request) {
  doRequest<L2SubIntf>(request, config_->localOutlifL2SubIntf().find(request));
}

void GlemSm::handleLocalOutlifPwxSubIntf(const GlemRequestPwxSubIntf& request) {
  doRequest<PwxSubIntf>(request, config_->localOutlifPwxSubIntf().find(request));
}

void GlemSm::handleLocalOutlifTapAgg(const GlemRequestTapAgg& request) {
  doRequest<TapAgg>(request, config_->localOutlifTapAgg().find(request));
}

void GlemSm::handleLocalOutlifOamPortVlanIntf(const GlemRequestOamPortVlan& request) {
  if (toggleCfmUpMepL2FppEnabled()) {
    doRequest<OamPortVlanIntf>(request, config_->localOutlifOamPortVlanIntf().find(request));
  }
}

void GlemSm::handleLocalOutlifL2SubIntf() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  doReplay<L2SubIntf>();
}

void GlemSm::handleLocalOutlifPwxSubIntf() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  doReplay<PwxSubIntf>();
}

void GlemSm::handleLocalOutlifTapAgg() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  doReplay<TapAgg>();
}

void GlemSm::handleLocalOutlifOamPortVlanIntf() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  if (toggleCfmUpMepL2FppEnabled()) doReplay<OamPortVlanIntf>();
}

}  // namespace Hardware::VornTunnel
