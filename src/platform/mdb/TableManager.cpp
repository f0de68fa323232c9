/*
 * Keeps the latest command for each entry of a managed table, per FAP. Writers and fillers both
 * come in through cacheWriteCmd; while a refill runs, it also collects the commands in refilled_,
 * and reload sends that collection to the ring.
 */
#include "platform/mdb/TableManager.h"

#include <algorithm>

#include "platform/chip/Status.h"
#include "platform/mdb/Utils.h"
#include "platform/schan/CmdRing.h"

namespace VornMdb {

[[gnu::hot]] void ManagedTableBase::cacheWriteCmd(const Ptr<ManagedTableSchanCmdlet>& cmd) {
  if (!cmd) Zel::raise<Zel::NullArgumentError>("null command for ", id_);
  const Quillix::Fapmask managed = cmd->fapmask() & Utils::mdbFapmask(cmd->vornStatus());
  if (!managed) return;
  if (cmd->fapmask().single()) {
    // Nearly every command is for one FAP, whose revision is then looked up once.
    if (const Hardware::Vorn::FapRevision* revision = cmd->targetRevision(managed.firstFapId())) {
      doCache(managed.firstFapId(), cmd->entryIndexOn(*revision), cmd);
    }
  } else {
    // The entry index may depend on the revision, so it is asked for again for each FAP.
    for (const Quillix::FapId fap : managed & cmd->targets()) {
      doCache(fap, cmd->entryIndexOn(cmd->vornStatus()->fapRevision(fap)), cmd);
    }
  }
  // Queued once, however many FAPs the command is for.
  if (refilled_) refilled_->cmdEnq(cmd);
}

[[gnu::always_inline]] inline void ManagedTableBase::doCache(Quillix::FapId fap, size_t entryIndex,
                                                             const Ptr<ManagedTableSchanCmdlet>& cmd) {
  // Both levels grow on demand and leave gaps: entry 5 on a FAP with an empty list makes six
  // slots, of which 0 to 4 are null.
  if (fap.value() >= cache_.size()) cache_.resize(fap.value() + 1);
  Entries& entries = cache_[fap.value()];
  if (entryIndex >= entries.size()) entries.resize(entryIndex + 1);
  entries[entryIndex] = cmd;
}

void ManagedTableBase::uncache(Quillix::FapId fapId, U32 entryIndex) {
  if (fapId.value() < cache_.size() && entryIndex < cache_[fapId.value()].size()) {
    // The slot is emptied rather than erased, since erasing would shift the entries after it to
    // wrong indices.
    cache_[fapId.value()][entryIndex] = nullptr;
  }
}

Ptr<const ManagedTableSchanCmdlet> ManagedTableBase::cachedCmd(Quillix::FapId fapId, U32 entryIndex) const {
  const Entries* entries = entriesOf(fapId);
  return entries && entryIndex < entries->size() ? (*entries)[entryIndex] : nullptr;
}

U32 ManagedTableBase::cacheSize() const {
  U32 size = 0;
  for (const Entries& entries : cache_) {
    // Gaps do not count: six slots with only the last one filled add 1.
    size += entries.size() - std::count(entries.begin(), entries.end(), nullptr);
  }
  return size;
}

Ptr<Quillix::SchanCmds> ManagedTableBase::refill(const Quillix::Fapmask& fapmask) {
  for (const Quillix::FapId fap : fapmask) {
    // Swapping with a temporary also releases the memory, which clear() would keep. It happens
    // before the filler is looked for, so the cache is dropped even without one.
    if (fap.value() < cache_.size()) Entries().swap(cache_[fap.value()]);
  }
  if (!cacheFiller()) return nullptr;
  // Must be set before the filler runs, because cacheWriteCmd collects only while it is there.
  refilled_ = Quillix::schanCmdsFactory();
  cacheFiller()->fillCache(this, fapmask);
  // Moving the collection out ends the collecting, so later writes are only cached.
  return std::move(refilled_);
}

TableManager::TableManager(Ptr<const Hardware::Vorn::Status> vornStatus,
                           Ptr<Quillix::CmdRingConfig> cmdRingConfig)
    : vornStatus_(std::move(vornStatus)), cmdRingConfig_(std::move(cmdRingConfig)) {
  using enum ManagedTableId;
  // Made up front, so that table() finds each of these ids from the start.
  for (const ManagedTableId id :
       {managedTableInLif1, managedTableInLif2, managedTableInLif3, managedTableEedb}) {
    managedTableIs(id);
  }
}

ManagedTableBase& TableManager::table(ManagedTableId id) const {
  const Ptr<ManagedTableBase>* managedTable = managedTable_.find(id);
  ZEL_SASSERT(managedTable, "the table manager has no ", id);
  return **managedTable;
}

void TableManager::reload(const Quillix::Fapmask& fapmask) {
  const Quillix::Fapmask managed = fapmask & Utils::mdbFapmask(vornStatus_);
  if (!managed) return;
  for (const auto& [id, managedTable] : managedTable_) cmdRingConfig_->send(managedTable->refill(managed));
}

}  // namespace VornMdb
