/*
 * Turns three inputs into in-LIF feature requests: the EVPN set of interfaces, the chip status's
 * map from interface to TCAM, and the FAPs reported active. EVPN changes and new FAPs go through
 * processEncapBumFilter, and port moves through doFollowPort. Both settle each pair of interface
 * and TCAM by asking isWantedOn about the present state, so what triggered them does not matter.
 * The loss of a FAP withdraws by FAP alone. No list of requests is kept here: the request
 * directory is searched instead.
 */
#include "features/EvpnMplsBumFilterSm.h"

#include "base/zel/FastTrace.h"

ZEL_TRACE_FACILITY("EvpnMplsBumFilter")

namespace Hardware::VornTunnel {
namespace {

using Qenet::IntfId;
using Qenet::PortChannelIntfId;
using Qenet::SubIntfId;
using Quillix::Fapmask;

constexpr char self[] = "EvpnMplsBumFilterSm";

}  // namespace

// feature_ is given the members and not the parameters, because it keeps references to them and
// the parameters have been moved from by then.
EvpnMplsBumFilterSm::EvpnMplsBumFilterSm(Ptr<InLifFeatureRequestDir> inLifFeatConfig,
                                         Ptr<const InLifFeatureStatus> inLifFeatStatus,
                                         Ptr<const Evpn::EvpnStatus> evpnStatus,
                                         Ptr<const Vorn::Status> vornStatus)
    : inLifFeatConfig_(std::move(inLifFeatConfig)),
      inLifFeatStatus_(std::move(inLifFeatStatus)),
      evpnStatus_(std::move(evpnStatus)),
      vornStatus_(std::move(vornStatus)),
      feature_(InLifFeatureType::evpnMplsBumFilter, self, _defaultTraceHandle, inLifFeatConfig_,
               vornStatus_) {
  if (inLifFeatStatus_) watch(inLifFeatStatus_->response(), &EvpnMplsBumFilterSm::handleInLifFeatStatus);
  if (evpnStatus_) watch(evpnStatus_->encapBumFilter(), &EvpnMplsBumFilterSm::handleEncapBumFilter);
  // Needs no null check, unlike the two inputs above, since the constructor of feature_ has
  // already raised an error for a missing chip status.
  watch(vornStatus_->intfIdToSystemTcamId(), &EvpnMplsBumFilterSm::handleIntfIdToSystemTcamId);
  followChips(*vornStatus_);
  handleInitialized();
}

void EvpnMplsBumFilterSm::handleInitialized() {
  DUOLOG(8, "%s::%s", self, __func__);
  // Clearing has to come before the loop below, which would otherwise lose the requests it has
  // just made.
  handleFapmaskDelete(Fapmask::allFaps());
  if (evpnStatus_) {
    for (const IntfId intfId : evpnStatus_->encapBumFilter()) handleEncapBumFilter(intfId);
  }
  initializedIs(true);
}

// Serves an interface that joins the set and one that leaves it alike, because isWantedOn looks
// the interface up again.
void EvpnMplsBumFilterSm::handleEncapBumFilter(IntfId intfId) {
  DUOLOG(8, "%s::%s intfId %s activeFapmask %s", self, __func__, intfId, activeFapmask());
  processEncapBumFilter(intfId, Vorn::getAllValidTcamIds(vornStatus_, activeFapmask()));
}

void EvpnMplsBumFilterSm::processEncapBumFilter(IntfId intfId, const Vorn::TcamIdSet& tcamIdSet) {
  DUOLOG(8, "%s::%s intfId %s, tcamIdSet %s", self, __func__, intfId, tcamIdSet);
  // A plain port without a TCAM in the chip status stops here, so nothing is requested or deleted
  // for it.
  if (!isEligible(intfId)) return;
  for (const Vorn::SystemTcamId tcamId : tcamIdSet) {
    const InLifFeatureKey key(intfId, tcamId, InLifFeatureType::evpnMplsBumFilter);
    // For a port on TCAM 2 and the set {0, 1, 2, 3}, this branch deletes the keys of 0, 1 and 3,
    // whether or not they were ever requested, and the last branch requests 2.
    if (!isWantedOn(intfId, tcamId)) {
      DUOLOG(8, "%s::%s del lifBumFilter request on %s tcamId %s", self, __func__, intfId, tcamId);
      inLifFeatConfig_->requestDel(key);
    } else if (!feature_.isPresent(tcamId)) {
      // A host may name any TCAM by name; a request there would outlast every withdrawal.
      ZEL_TRACE(0, self, "::", __func__, " leaves out ", intfId, " on the absent tcamId ", tcamId);
    } else {
      DUOLOG(8, "%s::%s add lifBumFilter request on %s tcamId %s", self, __func__, intfId, tcamId);
      inLifFeatConfig_->requestIs({key, InLifFeatureValue::enabled});
    }
  }
}

// The filter of a port, and of its sub-interfaces, lies on the TCAM that the chip status gives the port, and
// on none while it gives none. A port-channel's lies on every TCAM, wherever its members are.
void EvpnMplsBumFilterSm::handleIntfIdToSystemTcamId(IntfId port) {
  DUOLOG(8, "%s::%s intfId %s tcamId %s", self, __func__, port, vornStatus_->intfIdToSystemTcamId(port));
  // A port-channel is wanted on every TCAM, so a change of mapping cannot alter its requests.
  if (!evpnStatus_ || PortChannelIntfId::isPortChannelIntfId(port)) return;
  // A port's sub-interfaces follow it.
  for (const auto& [intfId, member] : evpnStatus_->encapBumFilter().from(port)) {
    // The walk starts at the port's own id, which need not be in the set itself, and ends at the
    // first id that is neither the port nor one of its sub-interfaces. It relies on these lying
    // together in the order of ids.
    if (intfId != port && !(SubIntfId::isSubIntfId(intfId) && SubIntfId::parentIntfId(intfId) == port)) break;
    doFollowPort(intfId);
  }
}

// Every request that the interface's TCAM no longer calls for goes, on whichever FAP it lies, and the one
// that it calls for is made if its FAP is active.
void EvpnMplsBumFilterSm::doFollowPort(IntfId intfId) {
  // Keys order by feature type, then interface, then TCAM, so a walk from TCAM 0 meets all
  // requests of this interface before the break. If its port moves from TCAM 1 to 5, the walk
  // deletes the key of 1, and the code after it requests 5.
  const InLifFeatureKey first(intfId, Vorn::SystemTcamId(0), InLifFeatureType::evpnMplsBumFilter);
  for (const auto& [key, request] : inLifFeatConfig_->request().from(first)) {
    if (key.featureType() != first.featureType() || key.lifIntfKey() != intfId) break;
    if (isWantedOn(intfId, key.tcamId())) continue;
    DUOLOG(8, "%s::%s del lifBumFilter request on %s tcamId %s", self, __func__, intfId, key.tcamId());
    inLifFeatConfig_->requestDel(key);
  }
  const IntfId port = SubIntfId::isSubIntfId(intfId) ? SubIntfId::parentIntfId(intfId) : intfId;
  const Vorn::SystemTcamId* tcamId = vornStatus_->intfIdToSystemTcamId().find(port);
  // Without a mapping the work ends here: the walk above has already withdrawn what was requested.
  if (!tcamId) return;
  const Vorn::FapId fap = Vorn::systemTcamIdToFapId(vornStatus_, *tcamId);
  if (fap != Vorn::FapId::null() && activeFapmask().fapId(fap.toQuillix())) {
    processEncapBumFilter(intfId, {tcamId->value()});
  }
}

// Sub-interfaces pass even when their parent has no TCAM. isWantedOn looks at the parent later.
bool EvpnMplsBumFilterSm::isEligible(IntfId intfId) const {
  return vornStatus_->intfIdToSystemTcamIdHas(intfId) || SubIntfId::isSubIntfId(intfId) ||
         PortChannelIntfId::isPortChannelIntfId(intfId);
}

bool EvpnMplsBumFilterSm::isWantedOn(IntfId intfId, Vorn::SystemTcamId tcamId) const {
  // An interface that EVPN no longer names is wanted nowhere, which is what makes
  // processEncapBumFilter withdraw its requests.
  if (!evpnStatus_ || !evpnStatus_->encapBumFilterHas(intfId)) return false;
  // This comes first because it is true of a port-channel's sub-interfaces too.
  if (PortChannelIntfId::isPortChannelIntfId(intfId)) return true;
  const IntfId port = SubIntfId::isSubIntfId(intfId) ? SubIntfId::parentIntfId(intfId) : intfId;
  return vornStatus_->intfIdToSystemTcamId(port) == tcamId;
}

void EvpnMplsBumFilterSm::handleFapmaskAdd(const Fapmask& fapmask) {
  DUOLOG(8, "%s::%s( fapmask=%s )", self, __func__, fapmask);
  if (!evpnStatus_) return;
  // Only the TCAMs of the FAPs just added are visited, so requests on the other FAPs are left as
  // they are.
  const Vorn::TcamIdSet tcamIds = Vorn::getAllValidTcamIds(vornStatus_, fapmask);
  for (const IntfId intfId : evpnStatus_->encapBumFilter()) processEncapBumFilter(intfId, tcamIds);
}

void EvpnMplsBumFilterSm::handleFapmaskDelete(const Fapmask& fapmask) {
  DUOLOG(8, "%s::%s( fapmask=%s )", self, __func__, fapmask);
  // Does not consult the EVPN status, so requests of interfaces that it no longer names go too.
  feature_.withdrawFromFaps(__func__, fapmask);
}

void EvpnMplsBumFilterSm::handleInLifFeatStatus(const InLifFeatureKey& featKey) {
  if (inLifFeatStatus_) feature_.traceResponse(__func__, *inLifFeatStatus_, featKey);
}

}  // namespace Hardware::VornTunnel
