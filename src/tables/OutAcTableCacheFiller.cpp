/*
 * Turns the out-AC mapping into cached write commands for the table manager. Each mapped out-AC is
 * narrowed to the FAPs that were asked for, and then to those whose chip can encode it. What is
 * left becomes one command carrying the index, format and next out-LIF from the mapping.
 */
#include "tables/OutAcTableCacheFiller.h"

#include "base/zel/Trace.h"
#include "tables/OutAcWriteCmd.h"

ZEL_SOURCE("VornTunnelMdbTypes")
ZEL_TRACE_FACILITY("VornTunnelMdbTypes")

namespace Hardware::VornTunnel {

using Quillix::Fapmask;

OutAcTableCacheFiller::OutAcTableCacheFiller(Ptr<JerichoEedbAcTable> vornEedbAcTable,
                                             Ptr<const Vorn::Status> vornStatus,
                                             Ptr<const OutAcStatus> mdbOutAcMapping)
    : vornEedbAcTable_(std::move(vornEedbAcTable)),
      vornStatus_(std::move(vornStatus)),
      mdbOutAcMapping_(std::move(mdbOutAcMapping)) {}

void OutAcTableCacheFiller::fillCache(const Ptr<VornMdb::ManagedTableBase>& table, const Fapmask& fapmask) {
  for (const auto& [key, entry] : mdbOutAcMapping_->acEntry()) {
    const Fapmask asked = key.fapMask() & fapmask;
    // An entry without an index reports a failed allocation.
    if (!asked || entry.acIndex() == OutAcIndex::invalid()) continue;
    // A chip that cannot hold the out-AC gets none, as the encoder would refuse it.
    Fapmask faps = asked;
    // Walks asked and takes FAPs out of faps, so the mask being iterated never changes. A FAP
    // without a revision stays in, since OutAcWriteCmd::reaches tests the chip later.
    for (const Quillix::FapId fap : asked) {
      const Vorn::FapRevision* revision = vornStatus_->fapRevision().find(fap);
      if (!revision || OutAcValue::encodes(revision->chipType(), key.acFormat(), key.innerOutlif())) continue;
      ZEL_TRACE(0, "OutAcTableCacheFiller::", __func__, " ", entry, " is not sent to FAP ", fap, " (",
                revision->chipType(), "), which cannot hold it");
      faps -= Fapmask{fap};
    }
    if (!faps) continue;
    table->cacheWriteCmd(outAcWriteCmdFactory(faps, vornStatus_, entry.acIndex(), key.acFormat(),
                                              key.innerOutlif(), vornEedbAcTable_));
  }
  // Counts every finished pass, even one that cached nothing.
  fillCacheCountInc();
}

}  // namespace Hardware::VornTunnel
