// The root of in-LIF management. It places the well-known entries, gives each request an index, and answers
// the applications. An index is always published in lifIndexToEntry before any status shows it, so the
// hardware writer, which watches that map, has queued the write before an application can use the index.
// A request that the index manager leaves without one in startup mode, for want of room that survivors hold,
// is served again when the agent ends the mode.
//
// The writer writes of the well-known map only what changes and what the shadow lacks when it starts, so it
// must be made before this machine.
#pragma once

#include "base/ulo/DumpContext.h"
#include "lif/LifConfigSm.h"
#include "lif/LifIndexMgrSm.h"
#include "lif/LifStatusSm.h"
#include "platform/agent/LifFeatureInputs.h"

namespace Hardware::VornTunnel {

class AradLifSm : public Zel::Reactor {
  // Serves one application's unique requests.
  class NestedSm_LifAppConfig : public Zel::NestedReactor<AradLifSm, LifAppConfig> {
   public:
    void handleUniqueReq(LifUniqueKey key);
    void handleUniqueReq();
    // Those keys that hold no index.
    void handleUnservedReq();

   private:
    void onNotifier() override;
  };

  ZEL_TYPE(AradLifSm)
  ZEL_CONSTRUCTOR(AradLifSm, Ptr<LifAppConfigDir> appConfigDir, Ptr<LifAppStatusDir> appStatusDir,
                  Ptr<const Vorn::Status> vornStatus, Ptr<InLifCapacity> inLifCapacity,
                  Ptr<LifIndexToEntry> lifIndexToEntry, Ptr<LifIndexToEntry> startupLifIndexToEntry,
                  Ptr<LifIndexToEntry> wellKnownLifIndexToEntry, Ptr<const Qos::HwStatus> qosHwStatus,
                  Ptr<const Mpls::Hardware::PropagationStatus> mplsPropagationHwStatus,
                  Ptr<const Vxlan::EcnConfig> vxlanEcnConfig,
                  Ptr<const VtepToVtepBridgingInfo> vtepToVtepBridgingInfo,
                  Ptr<const Routing::Multicast::McastEvpnStatus> routingMcastEvpnStatus,
                  Ptr<const Evpn::MplsConfig> evpnMplsConfig);
  ZEL_INPUT(appConfigDir, Ptr<LifAppConfigDir>)
  ZEL_INPUT(appStatusDir, Ptr<LifAppStatusDir>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(inLifCapacity, Ptr<InLifCapacity>)
  ZEL_INPUT(lifIndexToEntry, Ptr<LifIndexToEntry>)
  ZEL_INPUT(startupLifIndexToEntry, Ptr<LifIndexToEntry>)
  ZEL_INPUT(wellKnownLifIndexToEntry, Ptr<LifIndexToEntry>)
  ZEL_INPUT(qosHwStatus, Ptr<const Qos::HwStatus>)
  // A feature whose input is null is off.
  ZEL_INPUT(mplsPropagationHwStatus, Ptr<const Mpls::Hardware::PropagationStatus>)
  ZEL_INPUT(vxlanEcnConfig, Ptr<const Vxlan::EcnConfig>)
  ZEL_INPUT(vtepToVtepBridgingInfo, Ptr<const VtepToVtepBridgingInfo>)
  ZEL_INPUT(routingMcastEvpnStatus, Ptr<const Routing::Multicast::McastEvpnStatus>)
  ZEL_INPUT(evpnMplsConfig, Ptr<const Evpn::MplsConfig>)

  ZEL_OWNED(config, LifConfig)
  ZEL_OWNED(status, LifStatus)
  ZEL_OWNED(configSm, LifConfigSm)
  ZEL_OWNED(statusSm, LifStatusSm)
  ZEL_OWNED(lifIndexMgr, LifIndexMgrSm)
  ZEL_REACTOR_MAP(lifAppConfig, Vorn::VtAppId, NestedSm_LifAppConfig, app)
  ZEL_ATTR(initialized, bool, false)

  [[gnu::hot]] void handleLifRequest(const AradLifEntry& entry);
  void doInit();
  void debugPrintAllocEntries() const;
  void dumpState(const Ptr<const Ulo::DumpContext>& context, U32 indent) const;
  void handleInitialized();
  ZEL_FUNCTIONS(handleLifRequest, doInit, debugPrintAllocEntries, dumpState, handleInitialized)

  // The well-known entries, in WellKnownLifs.cpp. The order of the initialisers fixes their indices. They run
  // once, while the machine starts: called by name later, each raises the range error and changes nothing.
  AradLifEntry defaultLifFields() const;
  void initWellKnownEntries();
  void initDefaultLif();
  void initTrafficClassLifs();
  void initL3FloodPortLif();
  void initTapAggVlanMembershipDropLif();
  void initVxlanMyVtepLif(bool allocate);
  void initDecapGroupLif();
  void initMplsOverGreWorkaroundLif();
  void initTapAggMplsLifs();
  void initMplsReservedPopLifs();
  void initVxlanMyVtepSkipEthLif();
  void initVxlanDropLif(U32 expectedIndex);
  void initTapAggVxlanLif();
  void initJericho2VxlanBringupLif();
  void initJericho2VxlanInnerEthLif();
  void initJericho2MplsStaticLifs();
  void initVxlanDecapSGILif();
  void initVxlanDecapSGIMissLif();
  void initVxlanDecapSipMissLif();
  void initJericho2EvpnMplsL2DecapLif(bool skipAlloc);
  void initJericho2VxlanBringupV6Lif(bool allocate);
  void initVxlanDecapFromPeerMlagVtepLif();
  void initJericho2PwInnerEthLif();
  void initJericho2Vtt5VniToVrfDummyLif();
  void initJericho2MplsStaticPwInnerEthLif();
  void initVxlanJericho2DummyDropLif();
  void initVxlanDecapSGIBudNodeLif();
  void initVxlanDecapPeerMlagVtepSGILif();
  ZEL_FUNCTIONS(defaultLifFields, initWellKnownEntries, initDefaultLif, initTrafficClassLifs,
                initL3FloodPortLif, initTapAggVlanMembershipDropLif, initVxlanMyVtepLif, initDecapGroupLif,
                initMplsOverGreWorkaroundLif, initTapAggMplsLifs, initMplsReservedPopLifs,
                initVxlanMyVtepSkipEthLif, initVxlanDropLif, initTapAggVxlanLif, initJericho2VxlanBringupLif,
                initJericho2VxlanInnerEthLif, initJericho2MplsStaticLifs, initVxlanDecapSGILif,
                initVxlanDecapSGIMissLif, initVxlanDecapSipMissLif, initJericho2EvpnMplsL2DecapLif,
                initJericho2VxlanBringupV6Lif, initVxlanDecapFromPeerMlagVtepLif, initJericho2PwInnerEthLif,
                initJericho2Vtt5VniToVrfDummyLif, initJericho2MplsStaticPwInnerEthLif,
                initVxlanJericho2DummyDropLif, initVxlanDecapSGIBudNodeLif, initVxlanDecapPeerMlagVtepSGILif)

  void reserveSharedRequests() const;
  // Raises the range error once the start has placed the well-known entries. Unlike `initialized`, which a
  // host may clear, nothing resets it.
  void requireStarting() const;

  // They rewrite the well-known entries that depend on a feature.
  void handleMplsPipeMode();
  void handleVxlanDecapDscpEcnPipeMode();
  void handleVtepToVtepBridging();
  void handleMcastEvpnStatus();
  void handleVlanServiceDot1qEnabled();
  ZEL_FUNCTIONS(handleMplsPipeMode, handleVxlanDecapDscpEcnPipeMode, handleVtepToVtepBridging,
                handleMcastEvpnStatus, handleVlanServiceDot1qEnabled)

 private:
  void watchFeatures();
  void watchConfig();
  void watchLifIndexMgr();
  void serveWaiting();
  void forgetMisplaced(LifIndexToEntry& lifIndexToEntry) const;
  void forgetHeld(LifIndexToEntry& startupLifIndexToEntry) const;
  [[gnu::hot]] bool accepts(const AradLifEntry& entry) const;
  [[gnu::hot]] VornLifIndex doProgram(VornLifIndex held, const AradLifEntry& entry, LifUniqueKey key,
                                      bool byUniqueKey);
  [[gnu::hot]] void doRelease(const VornLifIndex& held);

  Ptr<const LifConfig> watchedConfig_;
  Ptr<const LifIndexMgrSm> watchedLifIndexMgr_;
  bool started_ = false;
  // Whether a request has gone without an index in startup mode, which may have been for want of room that
  // survivors held.
  bool waiting_ = false;
};
ZEL_FACTORY(aradLifSmFactory, AradLifSm)

}  // namespace Hardware::VornTunnel
