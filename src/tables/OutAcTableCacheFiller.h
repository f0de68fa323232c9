// Hands the table manager, when it rebuilds the EEDB, the write of every allocated out-AC. It touches neither
// ring nor shadow.
#pragma once

#include "platform/mdb/TableManager.h"
#include "tables/JerichoEedbAcTable.h"
#include "types/OutAcModel.h"

namespace Hardware::VornTunnel {

class OutAcTableCacheFiller : public VornMdb::ManagedTableCacheFiller {
  ZEL_TYPE(OutAcTableCacheFiller)
  ZEL_CONSTRUCTOR(OutAcTableCacheFiller, Ptr<JerichoEedbAcTable> vornEedbAcTable,
                  Ptr<const Vorn::Status> vornStatus, Ptr<const OutAcStatus> mdbOutAcMapping);
  ZEL_INPUT(vornEedbAcTable, Ptr<JerichoEedbAcTable>)  // null on Jericho2
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(mdbOutAcMapping, Ptr<const OutAcStatus>)
  ZEL_ATTR(fillCacheCount, U32, 0)

  void fillCache(const Ptr<VornMdb::ManagedTableBase>& table, const Quillix::Fapmask& fapmask) override;
};
ZEL_FACTORY(outAcTableCacheFillerFactory, OutAcTableCacheFiller)

}  // namespace Hardware::VornTunnel
