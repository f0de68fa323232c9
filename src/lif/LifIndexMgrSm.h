// Picks, marks and frees in-LIF indices.
//
// It starts in startup mode, in which an entry that had an index before the restart gets that index again,
// and a new entry gets one that no survivor holds. Only the agent ends the mode. An entry that it cannot
// serve so, as one whose bank has room only where survivors were, gets no index until then: no survivor loses
// its own for it. An entry that names its additional data by an InLifId comes back to its survivor whatever
// the id names now. A unique key comes back to a survivor only by `allocByUniqueKey`.
#pragma once

#include <array>

#include "lif/LifBank.h"
#include "platform/agent/LifRecords.h"
#include "platform/chip/Status.h"

namespace Hardware::VornTunnel {

class LifIndexMgrSm : public Zel::Reactor {
  ZEL_TYPE(LifIndexMgrSm)
  ZEL_CONSTRUCTOR(LifIndexMgrSm, Ptr<const Vorn::Status> vornStatus, Ptr<InLifCapacity> inLifCapacity,
                  Ptr<const LifIndexToEntry> startupLifIndexToEntry);
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(inLifCapacity, Ptr<InLifCapacity>)
  ZEL_INPUT(startupLifIndexToEntry, Ptr<const LifIndexToEntry>)
  ZEL_MAP(startupLifEntryToIndex, LifEntryAndUniqueKey, VornLifIndex)
  ZEL_KEYED_MAP(lifBank, AradLifBank, Ptr<LifBank>, bankId)
  ZEL_ATTR(startupMode, bool, false)
  ZEL_ATTR(numEntriesReused, U32, 0)
  ZEL_ATTR(initialized, bool, false)

  bool allocateHitless(const AradLifEntry& entry) const { return startupMode() && !entry.noHitlessFlag(); }
  // The index, already marked, or the null index if the entry's bank is full, or has room in startup mode
  // only where survivors were.
  [[gnu::hot]] VornLifIndex alloc(const AradLifEntry& entry, bool byUniqueKey);
  [[gnu::hot]] void free(const VornLifIndex& lifIndex);
  void mark(const VornLifIndex& lifIndex, LifType type);
  void handleStartupMode();
  void handleInitialized();
  ZEL_FUNCTIONS(allocateHitless, alloc, free, mark, handleStartupMode, handleInitialized)

  // As alloc by unique key, but in startup mode the key comes back to a survivor of its entry and key.
  VornLifIndex allocByUniqueKey(const AradLifEntry& entry, LifUniqueKey key);

  // Whether `mark` may take the index: a bank holds it, and neither an entry nor a survivor has it.
  bool isFree(const VornLifIndex& lifIndex) const;

  LifBank& startingBank(const AradLifEntry& entry) const;

 private:
  [[gnu::hot]] LifBank& bank(AradLifBank bankId) const;
  void handleLifBank(AradLifBank bankId);
  void doCreateBanks();
  [[gnu::hot]] VornLifIndex allocate(const AradLifEntry& entry, bool byUniqueKey, LifUniqueKey key);
  [[gnu::hot]] U32 chooseIndex(const LifBank& lb, const AradLifEntry& entry, bool byUniqueKey,
                               LifUniqueKey key);
  U32 survivingIndex(const LifBank& lb, const AradLifEntry& entry, LifUniqueKey key);
  VornLifIndex freeCopy(const LifBank& lb, const LifEntryAndUniqueKey& survivor) const;
  U32 unclaimedIndex(const LifBank& lb, const AradLifEntry& entry) const;

  // The banks of lifBank by id, which handleLifBank keeps, so that a request finds its bank without a search.
  std::array<LifBank*, AradLifBank::count + 1> banks_{};
};
ZEL_FACTORY(lifIndexMgrSmFactory, LifIndexMgrSm)

}  // namespace Hardware::VornTunnel
