#include "lif/AradLifSm.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/zel/Trace.h"
#include "lif/LifHwWriterSm.h"

ZEL_SOURCE("LifMgrSm")
ZEL_TRACE_FACILITY("LifMgrSm")

namespace Hardware::VornTunnel {

AradLifSm::AradLifSm(Ptr<LifAppConfigDir> appConfigDir, Ptr<LifAppStatusDir> appStatusDir,
                     Ptr<const Vorn::Status> vornStatus, Ptr<InLifCapacity> inLifCapacity,
                     Ptr<LifIndexToEntry> lifIndexToEntry, Ptr<LifIndexToEntry> startupLifIndexToEntry,
                     Ptr<LifIndexToEntry> wellKnownLifIndexToEntry, Ptr<const Qos::HwStatus> qosHwStatus,
                     Ptr<const Mpls::Hardware::PropagationStatus> mplsPropagationHwStatus,
                     Ptr<const Vxlan::EcnConfig> vxlanEcnConfig,
                     Ptr<const VtepToVtepBridgingInfo> vtepToVtepBridgingInfo,
                     Ptr<const Routing::Multicast::McastEvpnStatus> routingMcastEvpnStatus,
                     Ptr<const Evpn::MplsConfig> evpnMplsConfig)
    : appConfigDir_(std::move(appConfigDir)),
      appStatusDir_(std::move(appStatusDir)),
      vornStatus_(std::move(vornStatus)),
      inLifCapacity_(std::move(inLifCapacity)),
      lifIndexToEntry_(std::move(lifIndexToEntry)),
      startupLifIndexToEntry_(std::move(startupLifIndexToEntry)),
      wellKnownLifIndexToEntry_(std::move(wellKnownLifIndexToEntry)),
      qosHwStatus_(std::move(qosHwStatus)),
      mplsPropagationHwStatus_(std::move(mplsPropagationHwStatus)),
      vxlanEcnConfig_(std::move(vxlanEcnConfig)),
      vtepToVtepBridgingInfo_(std::move(vtepToVtepBridgingInfo)),
      routingMcastEvpnStatus_(std::move(routingMcastEvpnStatus)),
      evpnMplsConfig_(std::move(evpnMplsConfig)) {
  follow(appConfigDir_->appConfig(), lifAppConfig_);
  watch(configAttr(), &AradLifSm::watchConfig);
  watch(lifIndexMgrAttr(), &AradLifSm::watchLifIndexMgr);
  watchFeatures();
  handleInitialized();
}

void AradLifSm::watchConfig() {
  if (watchedConfig_) unwatch(watchedConfig_->lifRequest());
  watchedConfig_ = config();
  if (watchedConfig_) watch(watchedConfig_->lifRequest(), &AradLifSm::handleLifRequest);
}

void AradLifSm::watchLifIndexMgr() {
  if (watchedLifIndexMgr_) unwatch(watchedLifIndexMgr_->startupModeAttr());
  watchedLifIndexMgr_ = lifIndexMgr();
  if (watchedLifIndexMgr_) watch(watchedLifIndexMgr_->startupModeAttr(), &AradLifSm::serveWaiting);
}

// Once startup mode ends, the survivors that nobody asked for again leave their indices: the requests that
// waited for room meanwhile are served, in the order of a start.
void AradLifSm::serveWaiting() {
  if (lifIndexMgr()->startupMode() || !std::exchange(waiting_, false)) return;
  for (const auto& [app, reactor] : lifAppConfig()) reactor->handleUnservedReq();
  std::vector<AradLifEntry> unserved;
  for (const auto& [entry, lifIndex] : status()->lifEntry()) {
    if (!lifIndex && config()->lifRequestHas(entry)) unserved.push_back(entry);
  }
  for (const AradLifEntry& entry : unserved) handleLifRequest(entry);
}

void AradLifSm::handleInitialized() {
  ZEL_TRACE(8, __func__);
  requireStarting();
  forgetMisplaced(*lifIndexToEntry_);
  forgetMisplaced(*startupLifIndexToEntry_);
  forgetHeld(*startupLifIndexToEntry_);
  lifIndexMgrIs(vornStatus_, inLifCapacity_, startupLifIndexToEntry_);
  initWellKnownEntries();
  started_ = true;
  initializedIs(true);
  doInit();
  configIs("lifConfig");
  statusIs("lifStatus");
  reserveSharedRequests();
  configSmIs(appConfigDir_, config());  // replays the shared requests
  statusSmIs(status(), config(), appStatusDir_);
}

// The replay fills the new config and status from empty, one entry in each for every entry that the
// applications ask for: at least as many as the application that asks for most.
void AradLifSm::reserveSharedRequests() const {
  U32 requests = 0;
  for (const auto& [app, appConfig] : appConfigDir_->appConfig()) {
    requests = std::max(requests, appConfig->reqCount().size());
  }
  config()->lifRequestReserve(requests);
  status()->lifEntryReserve(requests);
}

void AradLifSm::requireStarting() const {
  if (started_) Zel::raise<Zel::RangeError>("AradLifSm has placed its well-known in-LIFs already");
}

// What the last agent left, in the map or in local memory, was placed by the layout of its own start. An
// entry that this layout cannot hold at its index, as a VTEP of a Jericho2 switch that a Jericho has since
// joined, is forgotten, and its request is served anew. The writer has left it out of what it wrote at its
// start.
void AradLifSm::forgetMisplaced(LifIndexToEntry& lifIndexToEntry) const {
  for (const auto& [lifIndex, held] : lifIndexToEntry.lifEntryAndUniqueKey()) {
    if (inLifCapacity_->canHold(lifIndex, held.entry())) continue;
    ZEL_TRACE(0, "AradLifSm::", __func__, " ", lifIndex, " cannot hold ", held.entry(),
              " in this layout: it is served anew");
    lifIndexToEntry.lifEntryAndUniqueKeyDel(lifIndex);
  }
}

// A unique key's record at an index that an application's status holds is that key's, which doInit takes
// again, not a survivor. One that no status holds is what a kill left of a key: the index waits for it until
// startup mode ends.
void AradLifSm::forgetHeld(LifIndexToEntry& startupLifIndexToEntry) const {
  for (const auto& [app, appStatus] : appStatusDir_->appStatus()) {
    for (const auto& [key, lifIndex] : appStatus->uniqueLifEntry()) {
      const LifEntryAndUniqueKey* survivor = startupLifIndexToEntry.lifEntryAndUniqueKey().find(lifIndex);
      if (survivor && survivor->uniqueKey()) startupLifIndexToEntry.lifEntryAndUniqueKeyDel(lifIndex);
    }
  }
}

// The indices of unique requests survive a restart in the applications' status. All of them are taken again
// before any request is served, or one application's new key could get the index of another's old one. An
// index that no bank holds, that an entry or a survivor has already, or that this layout does not give the
// key's entry, is forgotten: its key is served anew.
void AradLifSm::doInit() {
  ZEL_TRACE(8, __func__);
  for (const auto& [app, appStatus] : appStatusDir_->appStatus()) {
    const Ptr<const LifAppConfig> appConfig = appConfigDir_->appConfig(app);
    for (const auto& [key, lifIndex] : appStatus->uniqueLifEntry()) {
      const AradLifEntry requested = appConfig ? appConfig->uniqueReq(key) : AradLifEntry();
      if (!lifIndexMgr()->isFree(lifIndex) || (requested && !inLifCapacity_->canHold(lifIndex, requested))) {
        ZEL_TRACE(0, "AradLifSm::", __func__, " app ", app, " uniqueKey ", key, " cannot keep ", lifIndex);
        appStatus->uniqueLifEntryDel(key);
        continue;
      }
      lifIndexMgr()->mark(lifIndex, lifIndexToEntry_->lifEntryAndUniqueKey(lifIndex).entry().lifType());
    }
  }
  for (const auto& [app, reactor] : lifAppConfig()) {
    if (const Ptr<const LifAppStatus> appStatus = appStatusDir_->appStatus(app)) {
      for (const auto& [key, lifIndex] : appStatus->uniqueLifEntry()) reactor->handleUniqueReq(key);
    }
    reactor->handleUniqueReq();
  }
}

void AradLifSm::handleLifRequest(const AradLifEntry& entry) {
  ZEL_TRACE(8, __func__);
  if (!initialized()) return;
  const VornLifIndex held = status()->lifEntry(entry);
  if (config()->lifRequestHas(entry)) {
    status()->lifEntryIs(entry, doProgram(held, entry, LifUniqueKey(), /*byUniqueKey=*/false));
  } else {
    doRelease(held);
    status()->lifEntryDel(entry);
  }
}

// A request that no chip can take is answered as if its bank were full.
bool AradLifSm::accepts(const AradLifEntry& entry) const {
  const bool writable = AradLifWriteCmd::writes(entry.lifType());
  if (writable && LifHwWriterSm::resolves(entry)) return true;
  ZEL_TRACE(0, "AradLifSm::", __func__, " refused ", entry,
            writable ? ": external in-LIF data without an id" : ": unsupported LIF type");
  return false;
}

// Publishes the entry at the index that its request holds, or else at a new one. Null if the bank is full, or
// if the entry is refused; a unique key then lets go of the index that it held for another entry. A unique
// key that holds an index where this layout does not place its entry, as one that the last agent placed by
// another layout and whose application asks again only after the start, or one whose entry has changed bank,
// moves.
VornLifIndex AradLifSm::doProgram(VornLifIndex held, const AradLifEntry& entry, LifUniqueKey key,
                                  bool byUniqueKey) {
  if (!accepts(entry)) {
    if (held) doRelease(held);
    return {};
  }
  if (held && !inLifCapacity_->canHold(held, entry)) {
    ZEL_TRACE(0, "AradLifSm::", __func__, " ", held, " cannot hold ", entry,
              " in this layout: it is served anew");
    doRelease(held);
    held = {};
  }
  if (held) ZEL_TRACE(2, "Lif entry has already been programmed at index ", held);
  const VornLifIndex lifIndex = held          ? held
                                : byUniqueKey ? lifIndexMgr()->allocByUniqueKey(entry, key)
                                              : lifIndexMgr()->alloc(entry, /*byUniqueKey=*/false);
  if (lifIndex) {
    lifIndexToEntry_->lifEntryAndUniqueKeyIs(lifIndex, {entry, key});
  } else if (lifIndexMgr()->startupMode()) {
    waiting_ = true;
  }
  return lifIndex;
}

void AradLifSm::doRelease(const VornLifIndex& held) {
  if (!held) {
    ZEL_TRACE(2, "Lif entry has not been programmed");
    return;
  }
  lifIndexMgr()->free(held);
  lifIndexToEntry_->lifEntryAndUniqueKeyDel(held);
}

void AradLifSm::NestedSm_LifAppConfig::onNotifier() {
  watch(notifier().uniqueReq(), &NestedSm_LifAppConfig::handleUniqueReq);
  if (hasNotificationActive()) handleUniqueReq();
}

void AradLifSm::NestedSm_LifAppConfig::handleUniqueReq() {
  if (!sm().initialized()) return;
  for (const auto& [key, entry] : notifier().uniqueReq()) handleUniqueReq(key);
}

void AradLifSm::NestedSm_LifAppConfig::handleUnservedReq() {
  const Ptr<const LifAppStatus> appStatus = sm().appStatusDir_->appStatus(notifier().app());
  for (const auto& [key, entry] : notifier().uniqueReq()) {
    if (!appStatus || !appStatus->uniqueLifEntryHas(key)) handleUniqueReq(key);
  }
}

void AradLifSm::NestedSm_LifAppConfig::handleUniqueReq(LifUniqueKey key) {
  ZEL_TRACE(8, __func__);
  AradLifSm& root = sm();
  if (!root.initialized()) return;
  ZEL_TRACE(8, "LifAppConfigSm::", __func__, " app: ", notifier().app(), " uniqueKey: ", key);
  const AradLifEntry entry = notifier().uniqueReq(key);
  const Ptr<LifAppStatus> appStatus = appStatusOf(*root.appStatusDir_, notifier().app());
  const VornLifIndex held = appStatus->uniqueLifEntry(key);

  if (!entry) {
    root.doRelease(held);
    appStatus->uniqueLifEntryDel(key);
  } else if (const VornLifIndex lifIndex = root.doProgram(held, entry, key, /*byUniqueKey=*/true)) {
    appStatus->lifEntryIs(entry, lifIndex);
    appStatus->uniqueLifEntryIs(key, lifIndex);
  } else {
    appStatus->uniqueLifEntryDel(key);
    // The failure is recorded, but never over the index of an equal shared entry.
    if (root.status() && !root.status()->lifEntry(entry)) root.status()->lifEntryIs(entry, VornLifIndex());
  }
}

void AradLifSm::dumpState(const Ptr<const Ulo::DumpContext>& context, U32 indent) const {
  const auto& entries = lifIndexToEntry_->lifEntryAndUniqueKey();
  Ulo::_objDumpPrintf(context, indent, "AradLifSm\n");
  Ulo::_objDumpPrintf(context, indent + 2, "num allocated lif entries: %d\n", int(entries.size()));
  for (const auto& [lifIndex, held] : entries) {
    Ulo::_objDumpPrintf(context, indent + 4, "%s -> %s\n", lifIndex.stringValue().c_str(),
                        held.entry().stringValue().c_str());
  }
}

void AradLifSm::debugPrintAllocEntries() const {
  const auto& entries = lifIndexToEntry_->lifEntryAndUniqueKey();
  ZEL_TRACE(9, __func__, ": num allocated entries: ", entries.size());
  for (const auto& [lifIndex, held] : entries) ZEL_TRACE(9, lifIndex, " -> ", held.entry());
}

}  // namespace Hardware::VornTunnel
