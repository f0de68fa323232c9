// Gives each requested out-AC an index on its FAP, records it in the shadow, queues its write and only then
// publishes it. Nothing waits for the ring.
//
// A key that no chip can take is refused where it arrives: a level-0 trace, and no index, write or status. So
// is one for a FAP of the other generation: the machine serves the generation of the oldest FAP at its start.
// A key served while its FAP's chip was unknown, which the chip cannot take, is withdrawn with a level-0
// trace once the chip is known. A withdrawal always goes through, whatever the chips are now.
//
// On the first generation the indices come from the machine's own bitmaps. A request that cannot be served
// has no status and waits for its next change, and a restart allocates everything afresh.
//
// On Jericho2 the table manager's allocator gives them out on a later turn of the loop, and a failure is
// published as the invalid index. While startup mode lasts, a key of startupStatus gets its old index back,
// and a new key that finds no room waits unanswered; the end of the mode frees what nobody has asked for
// again, and then serves those that waited. A leftover keeps its record in the shadow, and so its index
// through the next start's startup mode, until a key takes the index or the leftover's key is served at
// another.
#pragma once

#include <map>

#include "outac/FapOutAcManager.h"
#include "platform/mdb/EedbEntryAllocSm.h"
#include "platform/mdb/TableManager.h"
#include "platform/schan/CmdRing.h"
#include "tables/EedbAcInfo.h"
#include "types/J2OutAcShadowEntry.h"
#include "types/OutAcModel.h"

namespace Hardware::VornTunnel {

class FapIds;
class OutAcWriteCmd;

// The pool of the L3 sub-interfaces where the oldest FAP is a Jericho: an index for each VLAN id.
inline constexpr U32 firstL3SubintfOutAc = 4097;
inline constexpr U32 lastL3SubintfOutAc = 8190;

VornMdb::EedbPhase phaseForOutAcKey(const OutAcKey& acKey);

class OutAcAllocSm : public Zel::Reactor {
  class NestedSm_AcRequest : public Zel::NestedReactor<OutAcAllocSm, OutAcRequest> {
    void onNotifier() override;
  };

  ZEL_TYPE(OutAcAllocSm)
  ZEL_CONSTRUCTOR(OutAcAllocSm, U32 nAcs, OutAcIndexSet reservedAcs, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const OutAcConfig> config, Ptr<OutAcStatus> status,
                  Ptr<const OutAcStatus> startupStatus, Ptr<const OutAcReservedConfig> reservedConfig,
                  Ptr<EedbAcInfo> eedbAcInfo, Ptr<Quillix::CmdRingConfig> cmdRingConfig,
                  Ptr<VornMdb::TableManager> mdbTableManager,
                  Ptr<VornMdb::EedbBlockAllocStatus> mdbEedbBlockAllocStatus,
                  Ptr<VornMdb::EedbBlockAllocConfig> mdbEedbBlockAllocConfig, bool writeToHardwareAndShadow);
  ZEL_INPUT(nAcs, U32)
  ZEL_INPUT(reservedAcs, OutAcIndexSet)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(config, Ptr<const OutAcConfig>)
  ZEL_INPUT(status, Ptr<OutAcStatus>)
  ZEL_INPUT(startupStatus, Ptr<const OutAcStatus>)
  ZEL_INPUT(reservedConfig, Ptr<const OutAcReservedConfig>)
  ZEL_INPUT(eedbAcInfo, Ptr<EedbAcInfo>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)
  ZEL_INPUT(mdbTableManager, Ptr<VornMdb::TableManager>)
  ZEL_INPUT(mdbEedbBlockAllocStatus, Ptr<VornMdb::EedbBlockAllocStatus>)
  ZEL_INPUT(mdbEedbBlockAllocConfig, Ptr<VornMdb::EedbBlockAllocConfig>)
  ZEL_INPUT(writeToHardwareAndShadow, bool)

  ZEL_MAP(mdbEedbBlockAllocRecords, VornMdb::EedbBlockReqKey, bool)  // the host's; the machine ignores it
  ZEL_ATTR(mdbEedbEntryConfig, Ptr<VornMdb::EedbEntryRequestConfig>, nullptr)
  ZEL_INPUT(mdbEedbEntryStatus, Ptr<VornMdb::EedbEntryResponseStatus>)
  ZEL_ATTR(mdbEedbTable, Ptr<VornMdb::ManagedTableBase>, nullptr)
  ZEL_OWNED(mdbEedbEntryAllocSm, VornMdb::EedbEntryAllocSm)
  // The allocations that await their answer, both ways round.
  ZEL_MAP(pendingRequestIdToOutAcKey, U32, OutAcKey)
  ZEL_MAP(pendingOutAcKeyToRequestId, OutAcKey, U32)
  ZEL_ATTR(currentRequestId, U32, 0)
  ZEL_OWNED(fapMgrSet, FapOutAcManagerSet)
  ZEL_INPUT(startupMode, bool)
  ZEL_REACTOR_MAP(acRequest, OutAcKey, NestedSm_AcRequest, acKey)

  // These act even while the machine is off.
  void startupModeIs(bool on);
  void mdbEedbEntryStatusIs(const Ptr<VornMdb::EedbEntryResponseStatus>& responses);
  void mdbEedbEntryStatusDel() { mdbEedbEntryStatusIs(nullptr); }

  void handleAcRequest(const OutAcKey& acKey);
  void handleAcRequest();
  Ptr<OutAcWriteCmd> writeAcCmd(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index,
                                const EedbAcFormat& format, Vorn::Outlif nextOutlif) const;
  // Both raise the range error, and change nothing, for what the shadow or the chip cannot take. What the
  // machine writes itself was checked where it arrived.
  void fapWriteAc(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index, const OutAcKey& acKey);
  bool indexIsValid(OutAcPool pool, OutAcIndex index) const;
  void cmdBatchEnqAndInc(const Ptr<const Quillix::SchanCmds>& batch) { cmdRingConfig_->send(batch); }
  void handleInitialized();
  ZEL_OVERLOAD(handleAcRequest, void(const OutAcKey&))
  ZEL_OVERLOAD(handleAcRequest, void())
  ZEL_FUNCTIONS(startupModeIs, mdbEedbEntryStatusIs, mdbEedbEntryStatusDel, writeAcCmd, fapWriteAc,
                indexIsValid, cmdBatchEnqAndInc, handleInitialized)

  // The first generation, in OutAcAllocJericho.cpp.
  void handleReservedAc(OutAcIndex index);
  void handleReservedAc();
  void fapClearAc(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index);  // see fapWriteAc
  ZEL_OVERLOAD(handleReservedAc, void(OutAcIndex))
  ZEL_OVERLOAD(handleReservedAc, void())
  ZEL_FUNCTIONS(fapClearAc)

  // Jericho2, in OutAcAllocJericho2.cpp.
  void handleStartupMode();
  void handleAcRequestMdb(const OutAcKey& acKey);
  void handleMdbEedbResponse();
  void fapRequestMdb(Vorn::FapId fapId, const OutAcKey& acKey, VornMdb::EedbRequestType type,
                     VornMdb::EedbPhase phase, OutAcIndex index);
  ZEL_FUNCTIONS(handleStartupMode, handleAcRequestMdb, handleMdbEedbResponse, fapRequestMdb)

 private:
  static Vorn::FapId fapOf(const OutAcKey& acKey);
  bool refuses(const OutAcKey& acKey) const;
  // Why the chip of the FAP, if it is known, cannot be given the key.
  const char* chipRefusal(Vorn::FapId fapId, const OutAcKey& acKey) const;
  void handleFapRevision(Vorn::FapId fapId);
  // Frees the index, clears the entry (on Jericho2 its record in the shadow) and withdraws the status.
  void doWithdraw(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index);
  bool refusesReserved(OutAcIndex index, const OutAcReservedEntry* entry, const FapIds* fapIds) const;
  void doInstallReserved(Vorn::FapId fapId);
  void doInstall(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index);
  void requireWritable(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index, const OutAcKey& acKey) const;
  void doWrite(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index, const OutAcKey& acKey);
  // writeAcCmd for the shadow of the index's pool.
  Ptr<OutAcWriteCmd> makeWriteCmd(const VornEedbAcTable& shadow, Vorn::FapId fapId, OutAcIndex index,
                                  const EedbAcFormat& format, Vorn::Outlif nextOutlif) const;

  // handleAcRequest for a key whose request the configuration holds.
  void serveRequested(const OutAcKey& acKey);
  void doStartJericho();
  // `requested`: whether the configuration holds the key's request.
  void doServeJericho(const OutAcKey& acKey, bool requested);
  void doAllocate(Vorn::FapId fapId, const OutAcKey& acKey);
  void doReleaseJericho(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index);
  void doClear(Vorn::FapId fapId, OutAcPool pool, OutAcIndex index);

  void doStartJericho2();
  void doServeMdb(const OutAcKey& acKey, bool requested);
  void doAcquire(Vorn::FapId fapId, const OutAcKey& acKey);
  void doReleaseMdb(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index);
  void doFreeMdb(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index);
  void doForgetLeftover(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index);
  void doDropRecord(Quillix::FapId fapId, const J2OutAcShadowEntry& record);
  bool refusesLate(Vorn::FapId fapId, const OutAcKey& acKey) const;
  // Whether the chip status is as every pending allocation's request found it.
  bool checkedAsIs(Vorn::FapId fapId, const OutAcKey& acKey) const;
  void doAnswer(const VornMdb::EedbEntryAllocFreeData& answer);
  OutAcKey takePending(U32 requestId);
  // The entry of the start's status whose index the key takes back, or null. `unserved`: the caller has just
  // found that the status has no entry of the key.
  const OutAcEntry* heldFromStartup(const OutAcKey& acKey, bool unserved = false) const;
  static bool inRecordedForm(const OutAcKey& acKey);
  static OutAcKey recordedForm(const OutAcKey& acKey);
  // `unserved`: the status is known to have no entry of the record's own form.
  const OutAcKey* claimant(const OutAcKey& recorded, bool unserved = false) const;
  // Whether every record of the start's status is known to be held by a key without asking for each: all
  // were served back, and no key has let one go since.
  bool allRecovered() const;

  // Settled at the start, since indices must go back to where they came from.
  const bool jericho2Mode_ = vornStatus_->layoutFapType() == Vorn::fapTypeJericho2;
  // The shadows and the bitmaps were laid out for these FAPs: a FAP id that the count reaches later has no
  // room.
  const U32 fapCount_ = vornStatus_->layoutInForce().maxFaps();
  bool started_ = false;  // unlike mdbEedbEntryConfig, which a host may clear
  // The reserved entries taken, whose indices every FAP holds for them from then on.
  std::vector<OutAcReservedEntry> reserved_;
  // On Jericho2, the keys whose allocation failed in startup mode, in the order of their answers.
  std::vector<OutAcKey> waiting_;
  // On Jericho2, the leftover records of keys served elsewhere in startup mode, dropped at its end.
  std::vector<std::pair<Quillix::FapId, J2OutAcShadowEntry>> staleRecords_;
  // On Jericho2, the key not in its recorded form that was last served from each record of the start's
  // status.
  std::map<OutAcKey, OutAcKey> claims_;
  // The records of the start's status that keys took back, and whether a key has let one go since.
  U32 recovered_ = 0;
  bool released_ = false;
  // On Jericho2, the chip status's copy version that every pending allocation passed `refuses` at, or 0
  // where they did not all pass it at one: while it holds, an answer finds the chip as its request did.
  U64 checkedVersion_ = 0;
};
ZEL_FACTORY(outAcAllocSmFactory, OutAcAllocSm)

// In the header, so that handleAcRequest takes it in without a call of its own.
inline void OutAcAllocSm::handleAcRequestMdb(const OutAcKey& acKey) {
  // The answer will look at the request as it is by then.
  if (!pendingOutAcKeyToRequestIdHas(acKey)) doServeMdb(acKey, config_->acRequestHas(acKey));
}

}  // namespace Hardware::VornTunnel
