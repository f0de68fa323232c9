// Keeps one exact-match table (ISEM-A, ISEM-B or ESEM) in step with its configuration. It acts only on
// changes, so the configuration is filled after the machine is made.
//
// A refusal is published at once; success, and the removal of a status, wait for the ring. An entry that
// found no room is tried again shortly after a deletion, or after the last FAP of the first generation has
// gone. One that collides, or that some chip of its FAPs cannot take (status invalidSemTableStatus), is not
// tried again until it changes. An entry that a chip which comes up later cannot take gets that status then,
// and is withdrawn from every chip. Whenever the FAPs of the first generation change, the keys held are
// counted anew against their tables.
//
// Until the audit of a table, the chips hold what the run before left: it collides and takes room as what
// this run has programmed does, so that a restart asked the same again leaves every key where it was. What
// it alone kept out is served as the audit begins (a collision) or shortly after (room).
#pragma once

#include <deque>

#include "base/ulo/DumpContext.h"
#include "base/zel/Clock.h"
#include "platform/schan/CmdRing.h"
#include "sem/Gen3SemTracker.h"
#include "sem/SemShadow.h"
#include "sem/SemTableModel.h"

namespace Hardware::VornTunnel {

class PendingSemConfigEntry {
  ZEL_VALUE(PendingSemConfigEntry)
  // The low half of the enqueue version that the entry's own batch raised the ring to.
  ZEL_FIELD(cmdVersion, U32)
  ZEL_FIELD(cmdType, SemCmdType)
  ZEL_FIELD(configEntry, SemKeyAndFap)
  ZEL_FIELD(payload, SemPayload)

  constexpr PendingSemConfigEntry(U32 cmdVersion, SemCmdType cmdType, const SemKeyAndFap& configEntry,
                                  const SemPayload& payload)
      : cmdVersion_(cmdVersion), cmdType_(cmdType), configEntry_(configEntry), payload_(payload) {}
};

class SemTableSm : public Zel::Reactor {
  ZEL_TYPE(SemTableSm)
  ZEL_CONSTRUCTOR(SemTableSm, Ptr<const SemTableConfig> semTableConfig, Ptr<SemTableStatus> semTableStatus,
                  Ptr<Quillix::CmdRingConfig> cmdRingConfig, Ptr<const Quillix::CmdRingStatus> cmdRingStatus,
                  Ptr<SemShadow> semShadowNew, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const Zel::Clock> clock, SemTableType semTableType, Ptr<Gen3SemTracker> semTracker);
  ZEL_INPUT(semTableConfig, Ptr<const SemTableConfig>)
  ZEL_INPUT(semTableStatus, Ptr<SemTableStatus>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)
  ZEL_INPUT(cmdRingStatus, Ptr<const Quillix::CmdRingStatus>)
  ZEL_INPUT(semShadowNew, Ptr<SemShadow>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(clock, Ptr<const Zel::Clock>)
  // It selects the log messages. Whether a key belongs to this table is not tested.
  ZEL_INPUT(semTableType, SemTableType)
  // Needed, like the log messages, only while the oldest FAP is of the first generation.
  ZEL_INPUT(semTracker, Ptr<Gen3SemTracker>)
  ZEL_MAP(overflowList, SemKeyAndFap, bool)
  ZEL_QUEUE(pendingConfigList, PendingSemConfigEntry)

  void handleConfigEntry(const SemKeyAndFap& configEntry);
  void handleCmdRingStatusCompleted();
  void doLog(bool full) const;
  // Only the write: it tests nothing first, and no status follows.
  void doAddOrDeleteEntry(const SemKeyAndFap& configEntry, SemCmdType cmdType);
  void doOverflowListReview();
  // Whether there is no room for the entry.
  bool overflow(const SemKeyAndFap& configEntry) const;
  void debugPrintConfig() const;
  void dumpState(const Ptr<const Ulo::DumpContext>& context, U32 indent) const;
  ZEL_FUNCTIONS(handleConfigEntry, handleCmdRingStatusCompleted, doLog, doAddOrDeleteEntry,
                doOverflowListReview, overflow, debugPrintConfig, dumpState)

 private:
  using ZelClock = Zel::Clock::NotifieeConst;

  void handleFapmask();
  void handleAudit(SemKeyType keyType);
  void countHeldBefore();
  void releaseHeldBefore();
  void keepUndelivered(const Quillix::Fapmask& lost);
  void withdrawUndelivered(const Quillix::Fapmask& joined);
  // Both tell whether the entry has no need of the overflow list.
  bool serve(const SemKeyAndFap& configEntry);
  bool add(const SemKeyAndFap& configEntry, const SemPayload& payload);
  void remove(const SemKeyAndFap& configEntry);
  void armReview();
  void putOnOverflowList(const SemKeyAndFap& configEntry, const SemPayload& payload);
  void refuse(const SemKeyAndFap& configEntry, const SemTableStatusEntry& status);

  // False, with nothing changed, if the shadow has no room.
  bool write(SemShadowTable& table, const SemKeyAndFap& configEntry, SemCmdType cmdType,
             const SemPayload& payload, bool awaited);
  void publish(const PendingSemConfigEntry& done);

  SemShadowTable& tableOf(const SemKeyAndFap& configEntry) const;
  SemShadowTable& tableOf(SemKeyType keyType) const;
  bool writable(const SemKeyAndFap& configEntry, const SemPayload& payload) const;
  enum class Collision { none, now, withTheRunBefore };
  Collision collision(const SemShadowTable& table, const SemKeyAndFap& configEntry) const;
  bool tracked(const SemKeyAndFap& configEntry) const;
  bool firstGeneration() const { return vornStatus_->oldestFapInSystem() == Vorn::fapTypeJericho; }

  ZelClock reviewClock_{clock_, *this, &SemTableSm::doOverflowListReview};
  Quillix::Fapmask faps_;                 // those of the status that have been handled
  Quillix::Fapmask firstGenerationFaps_;  // those of the status that the tracker has counted for
  // Pending entries are numbered in their order. Those below a key's number here were queued before its
  // latest refusal, whose status they must not replace. Emptied along with the pending list.
  Zel::HashMap2018<SemKeyAndFap, U64> staleBelow_;
  U64 frontNumber_ = 0;
  // Deletes on their way to FAPs that are up, which the record keeps until they have reached the chips. The
  // key type and the version find the key in the record. The deletes of a burst take one: each the record's
  // next version and the ring's stamp `stride` after the one before.
  struct Delivery {
    U32 cmdVersion;  // as PendingSemConfigEntry's, of the first
    SemKeyType keyType;
    Quillix::Fapmask faps;
    AwayDeletes::Version recorded;  // of the first key's record
    U32 count = 1;
    U32 stride = 0;
  };
  void awaitDelivery(const Delivery& delivery);
  std::deque<Delivery> delivering_;
  // What the tracker counts of what the chips held at the start, until the audit has withdrawn the stale.
  std::vector<SemKeyAndFap> heldBefore_;
  bool releaseDue_ = false;  // an audit has begun since the last review
  // The entries that wait, numbered in the order in which they began to: those on the overflow list, and
  // those that collided only with what the run before left.
  Zel::HashMap2018<SemKeyAndFap, U64> waiting_;
  U64 waits_ = 0;
};
ZEL_FACTORY(semTableSmFactory, SemTableSm)

}  // namespace Hardware::VornTunnel
