#include "sem/SemShadowAudit.h"

#include "base/zel/Clock.h"
#include "base/zel/Trace.h"

ZEL_SOURCE("SemShadow")
ZEL_TRACE_FACILITY("SemShadow")

namespace Hardware::VornTunnel {

using Quillix::Fapmask;

namespace {

constexpr Quillix::FapId allFaps = SemKeyAndFap::allFaps;

// Those of the FAPs behind a recorded id for which this run has not programmed the key.
Fapmask staleFaps(Quillix::FapId recorded, const Fapmask& programmed) {
  if (programmed.fapId(allFaps)) return {};
  return (recorded == allFaps ? Fapmask::allFaps() : Fapmask{recorded}) - programmed;
}

}  // namespace

Ptr<Quillix::SchanCmds> SemShadowAudit::auditTable(const Ptr<SemShadowTable>& table) {
  ZEL_TRACE(3, "SemShadowAudit::", __func__, " ", table->name());
  const Zel::Seconds start = Zel::System::currentTime();
  // Whoever serves the table hears it first, while this run's keys can still change what is stale.
  table->auditsInc();

  Ptr<Quillix::SchanCmds> cmds = Quillix::schanCmdsFactory();
  U32 total = 0, stale = 0;
  const auto withdrawStale = [&](const SemKey& key, const Fapmask& startupFaps) {
    // An entry for "all but FAP 3" lists 127 ids, and the delete for all FAPs serves them all.
    for (const Quillix::FapId fap : startupFaps.fapId(allFaps) ? Fapmask{allFaps} : startupFaps) {
      ++total;
      const Fapmask fapmask = staleFaps(fap, table->keyToFaps(key));
      if (fapmask.empty()) continue;

      ZEL_TRACE(2, "SemShadowAudit::", __func__, " removing stale key ", key, " fapmask ", fapmask, " from ",
                table->name());
      const auto delBatch = table->processEntry(fapmask, SemEntry(SemCmdType::semDelete, key));
      ZEL_ASSERT_AS(delBatch->cmdCount() > 0, "delBatch->cmds()");
      cmds->enqAll(delBatch);
      ++stale;
    }
  };
  for (const auto& [key, startupFaps] : table->startupKeyToFaps()) withdrawStale(key, startupFaps);
  // What the chips still hold of the entries that a layout of other sizes left and this one has no room for.
  const auto& entries = Pilko::checkedCast<const ShadowLib::ManagedEmTable>(*table->managedTable());
  for (const auto& dropped : entries.dropped())
    withdrawStale(SemKey(table->keyType(), dropped.key), dropped.fapmask);
  table->audited();
  ZEL_TRACE(3, "SemShadowAudit::", __func__, " issued ", cmds->cmdCount(), " cmds for table ", table->name(),
            ", total entries ", total, ", stale entries ", stale, ", took ",
            Zel::System::currentTime() - start, " seconds");
  return cmds;
}

void SemShadowAudit::audit() {
  ZEL_TRACE(2, "SemShadowAudit::", __func__);
  const auto batches = Quillix::schanCmdBatchesFactory();
  for (const auto& [keyType, table] : semShadow_->table()) {
    const auto cmds = auditTable(table);
    if (cmds->cmdCount() > 0) batches->batchEnq(cmds);
  }
  if (batches->batch().empty()) return;

  ZEL_TRACE(2, "SemShadowAudit::", __func__, " enqueuing ", batches->cmdCount(),
            " commands to the command ring");
  downloadCmdRingConfig_->doCmdBatchesEnq(batches);
  downloadCmdRingConfig_->enqueueVersionInc(batches->batch().size());
}

}  // namespace Hardware::VornTunnel
