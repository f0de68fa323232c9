// The table manager owns the in-LIF and EEDB tables of the Jericho2 FAPs. Writers hand it each command that
// they put on the ring, which it only caches. When a FAP has lost its tables, a reload has the registered
// fillers hand everything over again, and writes that to the chips.
#pragma once

#include <vector>

#include "platform/mdb/Cmdlets.h"

namespace Quillix {
class CmdRingConfig;
class SchanCmds;
}  // namespace Quillix

namespace VornMdb {

class ManagedTableBase;

class ManagedTableCacheFiller : public Pilko::Node {
  ZEL_TYPE(ManagedTableCacheFiller)

  // Gives `table` a command for every entry that it should hold on the FAPs of the mask.
  virtual void fillCache(const Ptr<ManagedTableBase>& table, const Quillix::Fapmask& fapmask) = 0;
  ZEL_FUNCTIONS(fillCache)
};

class ManagedTableBase : public Pilko::Node {
  ZEL_TYPE(ManagedTableBase)
  ZEL_CONSTRUCTOR(ManagedTableBase, ManagedTableId id) : id_(id) {}
  ZEL_INPUT(id, ManagedTableId)
  ZEL_ATTR(cacheFiller, Ptr<ManagedTableCacheFiller>, nullptr)

  // The command intake. The command becomes the cached one of its entry on each of the manager's FAPs that it
  // is for.
  void cacheWriteCmd(const Ptr<ManagedTableSchanCmdlet>& cmd);
  // A freed entry holds nothing, so nothing stays cached for it.
  void uncache(Quillix::FapId fapId, U32 entryIndex);

  // Null if there is none.
  Ptr<const ManagedTableSchanCmdlet> cachedCmd(Quillix::FapId fapId, U32 entryIndex) const;
  U32 cacheSize() const;
  ZEL_FUNCTIONS(cacheWriteCmd, uncache, cachedCmd, cacheSize)

  // Drops what is cached for the FAPs and calls the filler. Returns the commands that it handed over, or
  // null without a filler.
  Ptr<Quillix::SchanCmds> refill(const Quillix::Fapmask& fapmask);

 private:
  using Entries = std::vector<Ptr<const ManagedTableSchanCmdlet>>;

  void doCache(Quillix::FapId fap, size_t entryIndex, const Ptr<ManagedTableSchanCmdlet>& cmd);
  // Null where the FAP has nothing cached.
  const Entries* entriesOf(Quillix::FapId fapId) const {
    return fapId.value() < cache_.size() ? &cache_[fapId.value()] : nullptr;
  }

  // By FAP id, then by entry index: indices are handed out lowest first, so they are dense, and a mask holds
  // few FAP ids.
  std::vector<Entries> cache_;
  Ptr<Quillix::SchanCmds> refilled_;  // only during a refill
};

class TableManager : public Pilko::Node {
  ZEL_TYPE(TableManager)
  // Has all the managed tables, on either generation. Reloads go out on `cmdRingConfig`.
  ZEL_CONSTRUCTOR(TableManager, Ptr<const Hardware::Vorn::Status> vornStatus,
                  Ptr<Quillix::CmdRingConfig> cmdRingConfig);
  ZEL_INPUT(vornStatus, Ptr<const Hardware::Vorn::Status>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)
  ZEL_OWNED_MAP(managedTable, ManagedTableId, ManagedTableBase, .ordered = true)

  // The managed table; its absence ends the process.
  ManagedTableBase& table(ManagedTableId id) const;

  // Rewrites every table on those FAPs of the mask that are the manager's.
  void reload(const Quillix::Fapmask& fapmask);
  ZEL_FUNCTIONS(reload)
};
ZEL_FACTORY(tableManagerFactory, TableManager)

}  // namespace VornMdb
