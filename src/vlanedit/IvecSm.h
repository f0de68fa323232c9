// The IVEC manager. Each distinct edit in use holds one IVEC index, which all its users share and which goes
// to the back of the free queue with the last of them. Freeing writes nothing: the IVEC and the IVECT rows
// that point at it stay until they are used again. A request that finds no free index is answered with
// failure, and is tried again only when it is handled again. So is one that the chips present cannot take,
// which holds nothing; a direct one gets no index. A handler called by name for what was neither asked for
// nor answered changes nothing. One that the chips present refused, or had withdrawn, is served again when
// the FAPs present change and take it.
//
// While a first-generation FAP is present, an edit gets the first index below 64 in the free queue's order,
// and the rest keep theirs. Only an edit whose rows no such FAP has gets one past them, and only when none
// below is free. Once a request needs such an edit in a row that a first-generation chip has, or directly, or
// a Jericho comes up beside it, the edit moves below 64 without a hit, or the request is refused where none
// is free.
//
// A Jericho2 that comes up brings the indices past the first generation's, and a start keeps them while local
// memory is laid out for a Jericho2 that is away, with the edits that only its rows lead to. The IVE sizes
// follow the oldest FAP as FAPs come and go. A granted request, or a direct one, that a FAP coming up cannot
// hold is withdrawn with a trace as the door would have refused it: it is answered as refused and gives back
// what it holds, until it is handled again. So is a direct grant past 63 when a Jericho comes up. Its rows
// stay, as after any withdrawal, and the FAP's download leaves out what it cannot hold. What no chip present
// has at all, as when a FAP goes away or is out at a start, keeps what it holds.
//
// The mapping, both statuses and the shadows' entries may come from an earlier machine, all together. The
// requests must then be complete before this one is made, since what is missing is withdrawn. Edits that stay
// keep their index and are not written again. What comes back is checked against the rows: an edit of the
// mapping whose IVEC row holds another, a granted response whose IVECT rows do not lead to its edits, and a
// direct response whose index neither the mapping nor the row bears out, are forgotten with a trace, and
// their requests served anew. A response that the rows bear out gives the mapping back an edit it lacked; an
// edit that no user holds once the requests are served again gives back its index. An edit that holds an
// index that the layout now reserves, as the first start for a layout with a Jericho finds, moves without a
// hit before the reserved edit is written there, below 64 where a Jericho needs it, or its users are refused
// where none is free. A user's edit that the layout now reserves moves to its index with its users.
#pragma once

#include <bitset>
#include <set>
#include <utility>

#include "base/pilko/RQueue.h"
#include "platform/agent/IvecRecords.h"
#include "platform/schan/CmdRing.h"
#include "tables/FheiIveSizeTable.h"
#include "tables/IvecTables.h"

namespace Hardware::VornTunnel {

// One user of an edit or of a profile. The set is empty for a direct request.
class ReferenceKey {
  ZEL_VALUE(ReferenceKey)
  ZEL_FIELD(app, Vorn::VtAppId)
  ZEL_FIELD(ivecFormatSet, IvecFormatSet)

  ReferenceKey(Vorn::VtAppId app, IvecFormatSet ivecFormatSet)
      : app_(app), ivecFormatSet_(std::move(ivecFormatSet)) {}
  explicit operator bool() const { return app_ != 0 || ivecFormatSet_; }
};

class IvecReferences : public Pilko::Node {
  ZEL_TYPE(IvecReferences)
  ZEL_CONSTRUCTOR(IvecReferences, const Vorn::IvecFormat& ivecFormat) : ivecFormat_(ivecFormat) {}
  ZEL_INPUT(ivecFormat, Vorn::IvecFormat)
  ZEL_SET(referenceSet, ReferenceKey)
};

class IveProfileReferences : public Pilko::Node {
  ZEL_TYPE(IveProfileReferences)
  ZEL_CONSTRUCTOR(IveProfileReferences, Vorn::IveProfile iveProfile) : iveProfile_(iveProfile) {}
  ZEL_INPUT(iveProfile, Vorn::IveProfile)
  ZEL_SET(referenceSet, ReferenceKey)
};

class IvecSm : public Zel::Reactor {
  class NestedSm_AppRequestSet : public Zel::NestedReactor<IvecSm, IvecAppRequestSet> {
    void onNotifier() override;
  };
  class NestedSm_DirectAppRequestSet : public Zel::NestedReactor<IvecSm, IvecDirectAppRequestSet> {
    void onNotifier() override;
  };

  ZEL_TYPE(IvecSm)
  // Either configuration may be null, which is as good as empty.
  ZEL_CONSTRUCTOR(IvecSm, Ptr<const IvecConfig> ivecConfig, Ptr<const IvecDirectConfig> ivecDirectConfig,
                  Ptr<IvecStatus> ivecStatus, Ptr<Vorn::IvecDirectStatus> ivecDirectStatus,
                  Ptr<IvecMapping> ivecMapping, Ptr<const Vorn::Status> vornStatus,
                  Ptr<IvectTable> ivectShadow, Ptr<IvecTable> ivecShadow,
                  Ptr<FheiIveSizeTable> fheiIveSizeShadow, Ptr<Quillix::CmdRingConfig> cmdRingConfig);
  ZEL_INPUT(ivecConfig, Ptr<const IvecConfig>)
  ZEL_INPUT(ivecDirectConfig, Ptr<const IvecDirectConfig>)
  ZEL_INPUT(ivecStatus, Ptr<IvecStatus>)
  ZEL_INPUT(ivecDirectStatus, Ptr<Vorn::IvecDirectStatus>)
  ZEL_INPUT(ivecMapping, Ptr<IvecMapping>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(ivectShadow, Ptr<IvectTable>)
  ZEL_INPUT(ivecShadow, Ptr<IvecTable>)
  ZEL_INPUT(fheiIveSizeShadow, Ptr<FheiIveSizeTable>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)
  ZEL_REACTOR_MAP(appRequestSet, Vorn::VtAppId, NestedSm_AppRequestSet, app)
  ZEL_REACTOR_MAP(directAppRequestSet, Vorn::VtAppId, NestedSm_DirectAppRequestSet, app)
  ZEL_QUEUE(freeIndexQueue, Vorn::IvecIndex)
  ZEL_OWNED_MAP(ivecReferences, Vorn::IvecFormat, IvecReferences)
  ZEL_OWNED_MAP(iveProfileReferences, Vorn::IveProfile, IveProfileReferences)

  void handleAppRequestSet(Vorn::VtAppId app);
  void handleIvecRequest(Vorn::VtAppId app, const IvecRequest& ivecRequest);
  void handleDirectAppRequestSet(Vorn::VtAppId app);
  void handleDirectIvecRequest(Vorn::VtAppId app, const Vorn::IvecFormat& ivecFormat);
  ZEL_FUNCTIONS(handleAppRequestSet, handleIvecRequest, handleDirectAppRequestSet, handleDirectIvecRequest)

  // The null index, and no change, if the edit has no index and none is free. All but deallocateIvec raise
  // the range error, and change nothing, for what the chips present cannot take.
  Vorn::IvecIndex allocateIvec(const Vorn::IvecFormat& ivecFormat, Vorn::VtAppId app,
                               const IvecFormatSet& refIvecFormatSet);
  void deallocateIvec(const Vorn::IvecFormat& ivecFormat, Vorn::VtAppId app,
                      const IvecFormatSet& refIvecFormatSet);
  void programIvect(Vorn::IveProfile iveProfile, Vorn::VlanTagFormat vlanTagFormat,
                    Vorn::IvecIndex ivecIndex);
  void programIvec(Vorn::IvecIndex ivecIndex, const Vorn::IvecFormat& ivecFormat);
  ZEL_FUNCTIONS(allocateIvec, deallocateIvec, programIvect, programIvec)

  // Whether they agree on every tag format that both edit.
  bool ivecFormatSetsCompatible(const IvecFormatSet& ivecFormatSet1,
                                const IvecFormatSet& ivecFormatSet2) const;
  bool iveProfileCompatible(Vorn::IveProfile iveProfile, const IvecFormatSet& ivecFormatSet) const;
  U8 fheiIveSizeHwVal(const Vorn::IvecFormat& ivecFormat) const;
  ZEL_FUNCTIONS(ivecFormatSetsCompatible, iveProfileCompatible, fheiIveSizeHwVal)
  // Sizes every index of the register's range by the new rule, and writes the register.
  void handleOldestFapInSystem();
  // Withdraws every granted request that a chip present cannot hold, as refused.
  void handleFaps();

  void initializeLocalCollections();
  void initializeReservedIvecs();
  void reconcileConfigs();
  void handleInitialized();
  ZEL_FUNCTIONS(initializeLocalCollections, initializeReservedIvecs, reconcileConfigs, handleInitialized)

 private:
  Ptr<const IvecAppRequestSet> requestsOf(Vorn::VtAppId app) const;
  Ptr<const IvecDirectAppRequestSet> directRequestsOf(Vorn::VtAppId app) const;

  void requireTaken(const Vorn::IvecFormat& ivecFormat) const;
  Ptr<IvecReferences> doRecountUsers(const Vorn::IvecFormat& ivecFormat);
  // Why a request is answered with failure before it takes anything, or null.
  const char* refusal(const IvecRequest& ivecRequest) const;
  // Why a chip present cannot hold a granted request, or a direct grant, or null.
  const char* unheld(const IvecRequest& ivecRequest) const;
  const char* unheldDirect(const Vorn::IvecFormat& ivecFormat, Vorn::IvecIndex ivecIndex) const;
  void doServe(Vorn::VtAppId app, const IvecRequest& ivecRequest);
  // Answers as refused, and gives back what the request holds.
  void doRefuse(Vorn::VtAppId app, const IvecRequest& ivecRequest);
  void doRefuseDirect(Vorn::VtAppId app, const Vorn::IvecFormat& ivecFormat);
  bool granted(Vorn::VtAppId app, const IvecRequest& ivecRequest) const;
  bool doProgramProfile(Vorn::VtAppId app, const IvecRequest& ivecRequest);
  // Releases the edits of the set before `end`, unless a granted request of the same edits holds them, and
  // answers false.
  bool doGiveBack(Vorn::VtAppId app, const IvecFormatSet& set, IvecFormatSet::Formats::const_iterator end);
  void doWithdraw(Vorn::VtAppId app, const IvecRequest& ivecRequest);
  void doRelease(Vorn::VtAppId app, const IvecRequest& ivecRequest);
  bool usesAnyProfile(const ReferenceKey& user) const;

  // `lowOnly` where a first-generation chip present needs the edit.
  // `at`, if not null, is the index that the edit takes if it has none.
  Vorn::IvecIndex doAllocate(const Vorn::IvecFormat& ivecFormat, Vorn::VtAppId app,
                             const IvecFormatSet& refIvecFormatSet, bool lowOnly,
                             Vorn::IvecIndex at = Vorn::IvecIndex(Vorn::IvecIndex::null));
  bool rowNeedsLowIndex(const IvecRequest& ivecRequest, const Vorn::IvecFormat& ivecFormat) const;
  // The edit's new index, or null, and no change, if none below 64 is free.
  Vorn::IvecIndex doMoveBelow(const Vorn::IvecFormat& ivecFormat, Vorn::IvecIndex from);
  void doMove(const Vorn::IvecFormat& ivecFormat, Vorn::IvecIndex from, Vorn::IvecIndex to);
  bool doMoveBelow(const IvecRequest& ivecRequest);
  bool firstGenerationPresent() const;
  bool firstGenerationHolds(Vorn::IvecIndex ivecIndex) const;

  using Indices = std::bitset<Vorn::IvecIndex::null>;
  Vorn::IvecIndex takeFreeIndex(bool lowOnly);
  Vorn::IvecIndex takeFront();
  Vorn::IvecIndex takeFirstGenerationIndex();
  bool isFree(Vorn::IvecIndex ivecIndex) const;
  Indices heldIndices() const;
  // Appends, in index order, each index of the range that no edit holds and that is not queued.
  void doQueueFreeIndices();
  U16 indexLimit() const;
  U8 reservedIvecs() const;
  Vorn::IvecIndex reservedIndex(const Vorn::IvecFormat& ivecFormat) const;
  void doCheckMapping();
  void doVacateReservedIndices();
  bool needsLowIndex(const Vorn::IvecFormat& ivecFormat) const;
  bool servesPastSixtyThree(const Vorn::IvecFormat& ivecFormat) const;
  void doRefuseUsers(const Vorn::IvecFormat& ivecFormat, bool lowOnly);
  void doRestoreUsers();
  void doRestoreDirectUsers();
  // Whether a response read back at a start is borne out by the mapping and the rows.
  bool keeps(const IvecRequest& ivecRequest) const;
  bool keeps(const Vorn::IvecFormat& ivecFormat, Vorn::IvecIndex ivecIndex) const;
  void doMapAgain(const Vorn::IvecFormat& ivecFormat, Vorn::IvecIndex ivecIndex);
  bool rowHolds(const Vorn::IvecFormat& ivecFormat, Vorn::IvecIndex ivecIndex) const;
  void doFillFreeIndexQueue();
  void doSeedFheiIveSizes();
  void doWithdrawStaleRequests();
  void doWithdrawStaleDirectRequests();
  void doFreeUnused();

  // The requests refused, or withdrawn, because of the chips present: they are served again when the FAPs
  // present change and take them. One refused for want of an index waits until it is handled again.
  void doRetryChipRefused();
  std::set<std::pair<Vorn::VtAppId, IvecRequest>> chipRefused_;
  std::set<std::pair<Vorn::VtAppId, Vorn::IvecFormat>> chipRefusedDirect_;

  // The positions in the free queue of the indices below 64 that it held when last read, front first. Some
  // may have left it since.
  Pilko::RQueue<U32> lowPositions_;
  U32 lowsRead_ = 0;  // where the queue was read up to
};
ZEL_FACTORY(ivecSmFactory, IvecSm)

}  // namespace Hardware::VornTunnel
