#include "tables/OutAcTableCacheFiller.h"

#include "tables/OutAcWriteCmd.h"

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
    const Fapmask faps = key.fapMask() & fapmask;
    // An entry without an index reports a failed allocation.
    if (!faps || entry.acIndex() == OutAcIndex::invalid()) continue;
    table->cacheWriteCmd(outAcWriteCmdFactory(faps, vornStatus_, entry.acIndex(), key.acFormat(),
                                              key.innerOutlif(), vornEedbAcTable_));
  }
  fillCacheCountInc();
}

}  // namespace Hardware::VornTunnel
