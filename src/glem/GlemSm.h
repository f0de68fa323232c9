// Keeps each FAP's GLEM in step with the requests. All requests of one identity share a global out-LIF, and
// those on one FAP share its entry. The write is queued before the status shows it, and nothing waits for it.
//
// A request that moves to another FAP, or changes to what cannot be served, leaves its former FAP at once, as
// a withdrawal would: the entry there passes to another local out-LIF of the identity, or goes.
//
// A request whose class is full in startup mode may have to wait for the allocator's answer until the agent
// ends the mode: meanwhile it has no status, and nothing is written for it. The answer, when it comes, serves
// every request of the identity as an immediate one would have been.
//
// A request in a class that is full, for a local out-LIF past a GLEM payload, of TAP aggregation or OAM whose
// local out-LIF is on another FAP than the request names, or of OAM on a VLAN past the tags, gets no status
// and is not retried. Nor is one that comes while the agent has taken the allocator's request set away by
// name. One on a FAP that does not exist, or of OAM on a FAP other than a Jericho2, waits for such a FAP to
// come.
//
// A FAP that comes, anew, back or with another chip, may hold entries from before, even of global out-LIFs
// that have since gone to others: it is cleared of every entry that its status does not hold, and the status
// of its requests follows what its chip can hold. The agent's flush request then writes the status to it. A
// FAP that goes keeps its status until it comes back. One that comes back while no manager runs is found
// present by the next, and cleared so by its audit(): the GLEM table records each FAP that has been away
// since it was last cleared.
//
// After a restart the agent hands back the allocator's responses and the GLEM table. The status may be empty,
// so that audit() deletes what is no longer requested, or the old one, whose entries then all stay.
#pragma once

#include "glem/GlemTypes.h"
#include "glem/GlobalOutlifAllocSm.h"
#include "glem/GlobalOutlifMapping.h"
#include "platform/chip/FapPortData.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/glem/GlemTable.h"
#include "platform/schan/CmdRing.h"

namespace Hardware::VornTunnel {

class GlemSm : public Zel::Reactor {
  ZEL_TYPE(GlemSm)
  ZEL_CONSTRUCTOR(GlemSm, Ptr<const FapRevProperties> fapRevProperties, Ptr<const GlemConfig> config,
                  Ptr<GlemStatus> status, Ptr<const Vorn::GlemFlushRequest> flushRequest,
                  Ptr<const Vorn::Status> vornStatus, Ptr<Vorn::GlemTable> glemTable,
                  Ptr<Vorn::FapPortData> fapPortData, Ptr<Vorn::FapPortData> changedFapPortData,
                  Ptr<GlobalOutlifAllocStatus> globalOutlifAllocStatus,
                  Ptr<Quillix::CmdRingConfig> cmdRingConfig);
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)
  ZEL_INPUT(config, Ptr<const GlemConfig>)
  ZEL_INPUT(status, Ptr<GlemStatus>)
  ZEL_INPUT(flushRequest, Ptr<const Vorn::GlemFlushRequest>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(glemTable, Ptr<Vorn::GlemTable>)
  // These two are only held for the agent.
  ZEL_INPUT(fapPortData, Ptr<Vorn::FapPortData>)
  ZEL_INPUT(changedFapPortData, Ptr<Vorn::FapPortData>)
  ZEL_INPUT(globalOutlifAllocStatus, Ptr<GlobalOutlifAllocStatus>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)

  // The request set and the mappings say which identity owns which global out-LIF, and only the requests
  // change what they hold: by name a host reads them, and can drop them (`…Del`, `…DelAll`), but not change
  // them.
  ZEL_OWNED(globalOutlifAllocConfig, GlobalOutlifAllocConfig, .sealed = true)
  ZEL_OWNED(globalOutlifAllocSm, GlobalOutlifAllocSm)
  ZEL_OWNED_MAP(globalOutlifMappingL2SubIntf, Qenet::IntfId, GlobalOutlifMappingL2SubIntf, .sealed = true)
  ZEL_OWNED_MAP(globalOutlifMappingPwxSubIntf, PwxSubIntfEncap, GlobalOutlifMappingPwxSubIntf, .sealed = true)
  ZEL_OWNED_MAP(globalOutlifMappingTapAgg, EedbAcFormatPair, GlobalOutlifMappingTapAgg, .sealed = true)
  ZEL_OWNED_MAP(globalOutlifMappingOamPortVlanIntf, Vorn::IntfIdAndVlan, GlobalOutlifMappingOamPortVlanIntf,
                .sealed = true)
  ZEL_ATTR(initialized, bool, false)

  // A mapping holds the global out-LIF that the allocator gave its identity, and no other, which would then
  // have two owners. The range error refuses any other before anything changes.
  Ptr<const GlobalOutlifMappingL2SubIntf> globalOutlifMappingL2SubIntfIs(const Qenet::IntfId& subIntfId,
                                                                         Vorn::Outlif globalOutlif);
  Ptr<const GlobalOutlifMappingPwxSubIntf> globalOutlifMappingPwxSubIntfIs(const PwxSubIntfEncap& identity,
                                                                           Vorn::Outlif globalOutlif);
  Ptr<const GlobalOutlifMappingTapAgg> globalOutlifMappingTapAggIs(const EedbAcFormatPair& acFormatPair,
                                                                   Vorn::Outlif globalOutlif);
  Ptr<const GlobalOutlifMappingOamPortVlanIntf> globalOutlifMappingOamPortVlanIntfIs(
      const Vorn::IntfIdAndVlan& intfIdAndVlan, Vorn::Outlif globalOutlif);
  ZEL_OVERLOAD(globalOutlifMappingL2SubIntfIs,
               Ptr<const GlobalOutlifMappingL2SubIntf>(const Qenet::IntfId&, Vorn::Outlif))
  ZEL_OVERLOAD(globalOutlifMappingPwxSubIntfIs,
               Ptr<const GlobalOutlifMappingPwxSubIntf>(const PwxSubIntfEncap&, Vorn::Outlif))
  ZEL_OVERLOAD(globalOutlifMappingTapAggIs,
               Ptr<const GlobalOutlifMappingTapAgg>(const EedbAcFormatPair&, Vorn::Outlif))
  ZEL_OVERLOAD(globalOutlifMappingOamPortVlanIntfIs,
               Ptr<const GlobalOutlifMappingOamPortVlanIntf>(const Vorn::IntfIdAndVlan&, Vorn::Outlif))

  // One request, or all of a kind. What every request runs is marked hot, and lies with the runtime's.
  [[gnu::hot]] void handleLocalOutlifL2SubIntf(const GlemRequestL2SubIntf& request);
  void handleLocalOutlifL2SubIntf();
  [[gnu::hot]] void handleLocalOutlifPwxSubIntf(const GlemRequestPwxSubIntf& request);
  void handleLocalOutlifPwxSubIntf();
  [[gnu::hot]] void handleLocalOutlifTapAgg(const GlemRequestTapAgg& request);
  void handleLocalOutlifTapAgg();
  [[gnu::hot]] void handleLocalOutlifOamPortVlanIntf(const GlemRequestOamPortVlan& request);
  void handleLocalOutlifOamPortVlanIntf();
  ZEL_OVERLOAD(handleLocalOutlifL2SubIntf, void(const GlemRequestL2SubIntf&))
  ZEL_OVERLOAD(handleLocalOutlifL2SubIntf, void())
  ZEL_OVERLOAD(handleLocalOutlifPwxSubIntf, void(const GlemRequestPwxSubIntf&))
  ZEL_OVERLOAD(handleLocalOutlifPwxSubIntf, void())
  ZEL_OVERLOAD(handleLocalOutlifTapAgg, void(const GlemRequestTapAgg&))
  ZEL_OVERLOAD(handleLocalOutlifTapAgg, void())
  ZEL_OVERLOAD(handleLocalOutlifOamPortVlanIntf, void(const GlemRequestOamPortVlan&))
  ZEL_OVERLOAD(handleLocalOutlifOamPortVlanIntf, void())

  // The hardware side, in GlemHardware.cpp. Every entry that is written or deleted is a batch of its own.
  void handleFlushRequest();
  bool isGlemSupported(Vorn::FapId fapId) const;
  [[gnu::hot]] void fapWriteGlem(const Vorn::GlemEntry& entry);
  [[gnu::hot]] void fapClearGlem(const Vorn::GlemEntry& entry);
  [[gnu::hot]] void programHardware(Vorn::GlemCmdCode code, const Vorn::GlemEntry& entry);
  void flushGlemRange(Vorn::FapId fapId, U32 first, U32 count);
  // Deletes from the start of each class's range as many out-LIFs as the class has, but none of TAP
  // aggregation. The status stays.
  void flushGlemTable();
  // Writes every entry of the status again, but for one that no FAP can take, which a trace names.
  void downloadGlemTable();
  // Deletes the entries of the GLEM table that the status does not hold. It writes none.
  void audit();
  [[gnu::hot]] void cmdBatchEnqAndInc(const Ptr<Quillix::SchanCmds>& batch);
  ZEL_FUNCTIONS(handleFlushRequest, isGlemSupported, fapWriteGlem, fapClearGlem, programHardware,
                flushGlemRange, flushGlemTable, downloadGlemTable, audit, cmdBatchEnqAndInc)

  void handleInitialized();
  // Watched only while a request waits for the allocator's answer.
  void handleGlobalOutlifResponse(const GlobalOutlifReqKey& reqKey);
  ZEL_FUNCTIONS(handleInitialized, handleGlobalOutlifResponse)

  // Only Jericho2 has the OAM class in its GLEM. An OAM request for another FAP is not served.
  static constexpr bool holdsOam(Vorn::FapType fapType) { return fapType == Vorn::fapTypeJericho2; }

 private:
  // The kinds of request, and the road that they share.
  struct L2SubIntf;
  struct PwxSubIntf;
  struct TapAgg;
  struct OamPortVlanIntf;

  // A change of the chips is rare, and kept out of the way of the requests' road.
  [[gnu::cold]] void handleFapmask();
  template <class Kind>
  [[gnu::cold]] void doJoin(const Quillix::Fapmask& joined);
  [[gnu::cold]] void doClearRest(Quillix::FapId fap);
  [[gnu::cold]] void doUnfollow(const Quillix::Fapmask& faps);

  template <class Kind>
  void doReplay();
  template <class Kind>
  [[gnu::hot]] void doRequest(const typename Kind::Request& request, const Vorn::EmLocalOutlif* localOutlif);
  template <class Kind>
  bool isServable(const typename Kind::Request& request, Vorn::EmLocalOutlif localOutlif) const;
  template <class Kind>
  [[gnu::hot]] void doAdd(const typename Kind::Request& request, const GlobalOutlifReqKey& reqKey,
                          Vorn::EmLocalOutlif localOutlif);
  template <class Kind>
  [[gnu::hot]] void doRemove(const typename Kind::Request& request, const GlobalOutlifReqKey& reqKey);
  template <class Kind, class Identity>
  Ptr<typename Kind::Mapping> doMap(const Identity& identity, Vorn::Outlif globalOutlif);
  template <class Kind>
  Ptr<typename Kind::Mapping> doRemap(const typename Kind::Request& request,
                                      const GlobalOutlifReqKey& reqKey);
  template <class Kind>
  void doKeepMapped();
  template <class Kind>
  void doForget(const GlobalOutlifReqKey& reqKey);
  void doAwait(const GlobalOutlifReqKey& reqKey);
  void doStopWaiting(const GlobalOutlifReqKey& reqKey);
  template <class Kind>
  void doServeLate(const GlobalOutlifReqKey& reqKey);
  template <class Kind>
  [[gnu::hot]] void doUnmap(typename Kind::Mapping& mapping, const Vorn::GlemEntry& entry,
                            Vorn::EmLocalOutlif localOutlif);

  // The FAP's type. If it has none, a trace in the name of `caller` says that it does not exist.
  [[gnu::hot]] Vorn::FapType checkedFapType(const char* caller, Vorn::FapId fapId) const;
  // Whether the FAP, of the type given, has a GLEM.
  [[gnu::hot]] bool holdsGlem(Vorn::FapId fapId, Vorn::FapType fapType) const;
  void doDownload(const Vorn::GlemEntry& entry, bool oam);

  // The requests that are in this manager's mappings. A status entry does not tell: it may be an earlier
  // manager's.
  Zel::HashMap2018<GlemRequestL2SubIntf, bool> countedL2SubIntf_;
  Zel::HashMap2018<GlemRequestPwxSubIntf, bool> countedPwxSubIntf_;
  Zel::HashMap2018<GlemRequestTapAgg, bool> countedTapAgg_;
  Zel::HashMap2018<GlemRequestOamPortVlan, bool> countedOamPortVlanIntf_;
  // The allocator's requests that have no response yet, each for every request of its identity, with the
  // order in which they began to wait.
  Zel::HashMap2018<GlobalOutlifReqKey, U32> waiting_;
  // The FAPs present when the chip status last changed.
  Quillix::Fapmask faps_;
};
ZEL_FACTORY(glemSmFactory, GlemSm)

// A GLEM table with room for all the FAPs that the system may have, each as large as the oldest FAP type of
// the layout in force (Vorn::Status::layoutInForce) has it.
Ptr<Vorn::GlemTable> createGlemTable(const Ptr<const Vorn::Status>& vornStatus,
                                     Ptr<const FapRevProperties> fapRevProperties);

}  // namespace Hardware::VornTunnel
