// The shadow of the first generation's egress I-SID table: one word for each VSI. The chips download it by
// DMA straight from local memory. Where the oldest FAP is a Jericho2 it has no entries.
//
// Its data area is laid out once, for the oldest FAP at the start, and its size stays what the area holds
// while FAPs come and go. The rows of a Jericho that is out are written meanwhile, and sent when a Jericho
// comes up again. A Jericho that comes up later beside a Jericho2 has a table that the area has no room for:
// its rows are cleared, as no status holds them, and a write of one is refused.
#pragma once

#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

class AradEpniIsidTable : public HwTableBase {
  ZEL_TYPE(AradEpniIsidTable)
  ZEL_CONSTRUCTOR(AradEpniIsidTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties)
      : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)) {}
  ZEL_ATTR(maxVsi, U32, 0)  // kept for the agent; the table does not read it

  TableType type() const override { return TableType::epniIsid; }
  U32 maxEntries() const override;
  U32 entrySize() const override { return sizeof(U32); }

  // The VSIs that the data area holds.
  U32 keptEntries() const;

  // Both raise the range error for a VSI past the table, as a host may name one.
  U32 isidEntry(U32 index) const;
  void isidEntryIs(U32 index, U32 value);
  ZEL_FUNCTIONS(isidEntry, isidEntryIs)

  // Raises the range error for a VSI that the data area does not hold, before the ring queues the write.
  void processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) override;
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;

 private:
  U32 checkedOffset(U32 index) const;
  void clearLeftOut(const Quillix::Fapmask& fapmask, U32 entries, Quillix::SchanCmds& batch) const;
};
ZEL_FACTORY(aradEpniIsidTableFactory, AradEpniIsidTable)

}  // namespace Hardware::VornTunnel
