// Writes each change of an in-LIF index to the shadow, the table manager and the ring, in a batch of its own.
// Nothing waits for the ring.
//
// An entry may name its additional data by an InLifId. The writer substitutes what the agent has published
// for the id, or 0, and writes the entry again whenever that changes.
#pragma once

#include "lif/LifHwWrapper.h"
#include "platform/agent/LifRecords.h"
#include "tables/AradIhpLifTable.h"

namespace Hardware::VornTunnel {

// The indices whose entries name one id.
class VornLifIndexSet : public Pilko::Node {
  ZEL_TYPE(VornLifIndexSet)
  ZEL_CONSTRUCTOR(VornLifIndexSet, InLifId inLifId) : inLifId_(inLifId) {}
  ZEL_INPUT(inLifId, InLifId)
  ZEL_SET(lifIndex, VornLifIndex)
};

class LifHwWriterSm : public Zel::Reactor {
  ZEL_TYPE(LifHwWriterSm)
  // Writes at once all of lifIndexToEntry that this layout can hold, but of the well-known map only what the
  // shadow lacks and what changes from now on.
  ZEL_CONSTRUCTOR(LifHwWriterSm, Ptr<VornMdb::TableManager> mdbTableManager,
                  Ptr<const Vorn::Status> vornStatus, Ptr<AradIhpLifTable> lifTableShadow,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<Quillix::CmdRingConfig> cmdRingConfig,
                  Ptr<const LifIndexToEntry> lifIndexToEntry,
                  Ptr<const LifIndexToEntry> wellKnownLifIndexToEntry);
  ZEL_INPUT(mdbTableManager, Ptr<VornMdb::TableManager>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(lifTableShadow, Ptr<AradIhpLifTable>)
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)
  ZEL_INPUT(lifIndexToEntry, Ptr<const LifIndexToEntry>)
  ZEL_INPUT(wellKnownLifIndexToEntry, Ptr<const LifIndexToEntry>)
  // Each is the other's inverse. No set is empty.
  ZEL_OWNED_MAP(lifIdToLifIndexSet, InLifId, VornLifIndexSet)
  ZEL_MAP(lifIndexToLifId, VornLifIndex, InLifId)
  ZEL_ATTR(initialized, bool, false)

  [[gnu::hot]] void handleLifEntryWrite(const VornLifIndex& lifIndex);
  void associateLifIndexAndId(const VornLifIndex& lifIndex, InLifId inLifId, bool associated);
  U64 inLifDataForLifIndex(const VornLifIndex& lifIndex) const;
  void handleExternalInLifData(InLifId inLifId);
  void handleWellKnownLifWrite(const VornLifIndex& lifIndex);
  void handleInitialized();
  ZEL_FUNCTIONS(handleLifEntryWrite, associateLifIndexAndId, inLifDataForLifIndex, handleExternalInLifData,
                handleWellKnownLifWrite, handleInitialized)

  // Whether the entry's additional data can be resolved: an entry that names its data names an id.
  static constexpr bool resolves(const AradLifEntry& entry) {
    return !entry.hasExternalInLifData() || entry.additionalData() != 0;
  }

 private:
  void withdrawMisplaced(const InLifCapacity& capacity);
  // Writes what the index holds, as read from lifIndexToEntry.
  [[gnu::hot]] void write(const VornLifIndex& lifIndex, const LifEntryAndUniqueKey& held);
  [[gnu::hot]] Vorn::FapType layoutFapType() const;
  [[gnu::hot]] Ptr<Quillix::SchanCmds> beginWrite(const Quillix::Fapmask& fapmask,
                                                  const VornLifIndex& lifIndex, const AradLifEntry& entry,
                                                  LifUniqueKey uniqueKey);
  [[gnu::hot]] Ptr<AradLifWriteCmd> additionalDataCmd(const VornLifIndex& lifIndex, U64 data,
                                                      LifUniqueKey uniqueKey) const;
  // The additional data that the entry at `lifIndex` is written with.
  [[gnu::hot]] U64 resolvedData(const VornLifIndex& lifIndex, const AradLifEntry& entry) const;
};
ZEL_FACTORY(lifHwWriterSmFactory, LifHwWriterSm)

}  // namespace Hardware::VornTunnel
