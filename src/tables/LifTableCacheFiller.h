// Hands the table manager, when it rebuilds an in-LIF table, the write of every entry of two banks: first the
// well-known entries of one, then the regular entries of the other. It touches neither ring nor shadow.
#pragma once

#include "platform/agent/LifRecords.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/chip/Status.h"
#include "platform/mdb/TableManager.h"

namespace Hardware::VornTunnel {

class LifTableCacheFiller : public VornMdb::ManagedTableCacheFiller {
  ZEL_TYPE(LifTableCacheFiller)
  ZEL_CONSTRUCTOR(LifTableCacheFiller, Ptr<const LifIndexToEntry> wellKnownLifIndexToEntry,
                  Ptr<const LifIndexToEntry> lifIndexToEntry, AradLifBank wellKnownLifBank,
                  AradLifBank lifBank, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const FapRevProperties> fapRevProperties);
  ZEL_INPUT(wellKnownLifIndexToEntry, Ptr<const LifIndexToEntry>)
  ZEL_INPUT(lifIndexToEntry, Ptr<const LifIndexToEntry>)
  ZEL_INPUT(wellKnownLifBank, AradLifBank)
  ZEL_INPUT(lifBank, AradLifBank)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)
  ZEL_ATTR(fillCacheCount, U32, 0)

  void fillCache(const Ptr<VornMdb::ManagedTableBase>& table, const Quillix::Fapmask& fapmask) override;
  void fillCacheHelper(const Ptr<VornMdb::ManagedTableBase>& table, const Quillix::Fapmask& fapmask,
                       const Ptr<const LifIndexToEntry>& map, AradLifBank bank) const;
  ZEL_FUNCTIONS(fillCacheHelper)
};
ZEL_FACTORY(lifTableCacheFillerFactory, LifTableCacheFiller)

}  // namespace Hardware::VornTunnel
