#include "tables/LifTableCacheFiller.h"

#include "base/zel/Trace.h"
#include "commands/AradLifWriteCmd.h"

ZEL_SOURCE("VornTunnelMdbTypes")
ZEL_TRACE_FACILITY("VornTunnelMdbTypes")

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask;

// A regular entry as the in-LIF writer sends it: with the data that it names in place of the name.
AradLifEntry withExternalData(AradLifEntry entry, const LifIndexToEntry& map) {
  if (entry.hasExternalInLifData()) entry.additionalDataIs(map.externalInLifData(entry.additionalData()));
  return entry;
}

}  // namespace

LifTableCacheFiller::LifTableCacheFiller(Ptr<const LifIndexToEntry> wellKnownLifIndexToEntry,
                                         Ptr<const LifIndexToEntry> lifIndexToEntry,
                                         AradLifBank wellKnownLifBank, AradLifBank lifBank,
                                         Ptr<const Vorn::Status> vornStatus,
                                         Ptr<const FapRevProperties> fapRevProperties)
    : wellKnownLifIndexToEntry_(std::move(wellKnownLifIndexToEntry)),
      lifIndexToEntry_(std::move(lifIndexToEntry)),
      wellKnownLifBank_(wellKnownLifBank),
      lifBank_(lifBank),
      vornStatus_(std::move(vornStatus)),
      fapRevProperties_(std::move(fapRevProperties)) {}

void LifTableCacheFiller::fillCache(const Ptr<VornMdb::ManagedTableBase>& table, const Fapmask& fapmask) {
  ZEL_TRACE(8, "LifTableCacheFiller::", __func__, " fapmask = ", fapmask);
  fillCacheHelper(table, fapmask, wellKnownLifIndexToEntry_, wellKnownLifBank_);
  fillCacheHelper(table, fapmask, lifIndexToEntry_, lifBank_);
  fillCacheCountInc();
}

void LifTableCacheFiller::fillCacheHelper(const Ptr<VornMdb::ManagedTableBase>& table, const Fapmask& fapmask,
                                          const Ptr<const LifIndexToEntry>& map, AradLifBank bank) const {
  ZEL_TRACE(8, "LifTableCacheFiller::", __func__, " fapmask = ", fapmask, " lifBank = ", bank);
  constexpr VornLifIndex unusedSwIndex(0, AradLifBank::lifBankPortDefault());
  const Vorn::FapType layoutFapType = vornStatus_->layoutFapType();
  for (const auto& [index, held] : map->lifEntryAndUniqueKey()) {
    if (index.startingBank() != bank) continue;
    const VornHwLifIndex row = index.hwLifIndex(layoutFapType, Vorn::majorBcm88690);
    const AradLifEntry entry =
        map == wellKnownLifIndexToEntry_ ? held.entry() : withExternalData(held.entry(), *map);
    const auto cmd = aradLifWriteCmdFactory(fapmask, vornStatus_, /*isHwIndex=*/true, unusedSwIndex, row,
                                            entry, LifUniqueKey(), fapRevProperties_);
    table->cacheWriteCmd(cmd);
  }
}

}  // namespace Hardware::VornTunnel
