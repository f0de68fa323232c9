/*
 * Writes, finds and withdraws the requests of one feature type in the shared in-LIF request
 * directory. Requests are spread over the valid TCAMs of a FAP mask, while withdrawals walk the
 * directory in key order from the lowest possible key and stop at the first key outside their
 * range. Nothing is remembered between calls, so each walk sees the directory as it stands.
 */
#include "features/InLifFeature.h"

#include <algorithm>

#include "base/zel/FastTrace.h"

namespace Hardware::VornTunnel {
namespace {

using Qenet::VlanIntfId;
using Quillix::Fapmask;

constexpr Vorn::SystemTcamId lowestTcamId = 0;

}  // namespace

// Keeps references to the caller's trace handle and pointers, so these must outlive the object,
// and the pointers must be set before it is constructed.
InLifFeature::InLifFeature(InLifFeatureType type, const char* reactor, const Zel::TraceHandle& trace,
                           const Ptr<InLifFeatureRequestDir>& requests,
                           const Ptr<const Vorn::Status>& vornStatus)
    : type_(type), reactor_(reactor), trace_(trace), requests_(requests), vornStatus_(vornStatus) {
  if (!requests_ || !vornStatus_) {
    Zel::raise<Zel::NullArgumentError>(reactor_, " needs inLifFeatConfig and vornStatus");
  }
}

void InLifFeature::requestOnVlan(const char* function, Bridging::VlanId vlanId, const Fapmask& fapmask,
                                 InLifFeatureValue value) const {
  const Qenet::IntfId intfId = VlanIntfId::vlanIdToIntfId(vlanId);
  for (const Vorn::SystemTcamId tcamId : Vorn::getAllValidTcamIds(vornStatus_, fapmask)) {
    ZEL_TRACE_TO(trace_, 8, reactor_, "::", function, " requesting inLif feature value ", value, " for key ",
                 intfId, "/", tcamId);
    requests_->requestIs({{intfId, tcamId, type_}, value});
  }
}

void InLifFeature::withdrawFromVlans(const char* function, Bridging::VlanIdOrNone vlanId,
                                     const Fapmask& fapmask) const {
  const bool all = vlanId == Bridging::VlanIdOrNone::none;
  // Interface ids order by their kind first, so the VLANs lie together.
  const Qenet::IntfId first = VlanIntfId::vlanIdToIntfId(all ? Bridging::VlanId::bounds.min : vlanId.value());
  // For VLAN 10 the walk begins at that VLAN's lowest TCAM and breaks at the first key of another
  // VLAN. With none it begins at the lowest VLAN and runs until the interface kind or the feature
  // type changes.
  for (const auto& [key, request] : requests_->request().from({first, lowestTcamId, type_})) {
    if (key.featureType() != type_ || !VlanIntfId::isVlanIntfId(key.lifIntfKey())) break;
    if (!all && VlanIntfId::vlanId(key.lifIntfKey()) != vlanId.value()) break;
    if (!all || isOnFaps(key, fapmask)) withdraw(function, key);
  }
}

void InLifFeature::withdrawFromFaps(const char* function, const Fapmask& fapmask) const {
  // A default interface id serves as the lowest one, so the walk covers the feature's whole range
  // and only a change of type ends it.
  for (const auto& [key, request] : requests_->request().from({Qenet::IntfId(), lowestTcamId, type_})) {
    if (key.featureType() != type_) break;
    if (isOnFaps(key, fapmask)) withdraw(function, key);
  }
}

bool InLifFeature::isPresent(Vorn::SystemTcamId tcamId) const {
  const Vorn::FapId fap = Vorn::systemTcamIdToFapId(vornStatus_, tcamId);
  // A TCAM that belongs to no FAP has to be ruled out before its FAP is made into a mask.
  if (fap == Vorn::FapId::null()) return false;
  const Vorn::TcamIdSet present = Vorn::getAllValidTcamIds(vornStatus_, {fap.toQuillix()});
  // Knowing the FAP is not enough: the TCAM must also be among those that the chip status lists as
  // valid for it.
  return std::ranges::find(present, tcamId.value()) != present.end();
}

// The key holds only a TCAM, so its FAP is looked up in the chip status at the time of the call.
bool InLifFeature::isOnFaps(const InLifFeatureKey& key, const Fapmask& fapmask) const {
  return fapmask.fapId(Vorn::systemTcamIdToFapId(vornStatus_, key.tcamId()).toQuillix());
}

void InLifFeature::withdraw(const char* function, const InLifFeatureKey& key) const {
  ZEL_TRACE_TO(trace_, 8, reactor_, "::", function, " deleting inLif feature request for key ",
               key.lifIntfKey(), "/", key.tcamId());
  requests_->requestDel(key);
}

void InLifFeature::traceResponse(const char* function, const InLifFeatureStatus& status,
                                 const InLifFeatureKey& key) const {
  if (key.featureType() != type_) return;
  // Built from the caller's function name, so that the lines are attributed to the reactor's
  // handler and not to this helper.
  const Zel::Site site = ZEL_SITE(function);
  Duolog::write(trace_, 8, site, "%s::%s( lifIntfKey=%s, tcamId=%s )", reactor_, function, key.lifIntfKey(),
                key.tcamId());
  // The key alone does not tell whether a response came or went. One that is no longer found is
  // traced as a deletion.
  if (const InLifFeatureResponse* response = status.response().find(key)) {
    Duolog::write(trace_, 8, site, "%s::%s response %s", reactor_, function, response->result());
  } else {
    Duolog::write(trace_, 8, site, "%s::%s delete ", reactor_, function);
  }
}

}  // namespace Hardware::VornTunnel
