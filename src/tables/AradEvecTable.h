// The shadow of the egress VLAN-editing tables, one for each FAP mode. It turns an entry, or all of them,
// into the writes of both generations; each write picks its own FAPs from the mask. The entries lie in
// process memory, so after a restart the EVEC manager must enter them again.
#pragma once

#include "platform/agent/EvecRecords.h"
#include "platform/agent/TapAggFapmask.h"
#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

class AradEvecTable : public HwTableBase {
  ZEL_TYPE(AradEvecTable)
  ZEL_CONSTRUCTOR(AradEvecTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<const TapAggFapmask> tapAggFapmask);
  ZEL_INPUT(tapAggFapmask, Ptr<const TapAggFapmask>)
  ZEL_OWNED_MAP(evecShadow, EvecFapMode, EvecShadowFap)

  TableType type() const override { return TableType::evec; }

  // The index that a row of the table holds. On the first generation, that of the row's first half. A FAP
  // type without the table, or a row past its layout, raises the range error.
  static Vorn::EvecIndex tableIndexToEvecIndex(U32 tableIndex, Vorn::FapType fapType);

  // Whether the chips present take the entry: one of them at least has the index, and none of its writes
  // would fail on one. An index that a first-generation chip lacks goes to none of those.
  bool takes(const Vorn::EvecIndex& index, const EvecFormat& format) const;
  // Whether none of the writes of the entry, pointed at that row of the format table, would fail on a chip
  // present.
  bool fits(const Vorn::EvecIndex& index, const EvecFormat& format, U8 hwIndex) const;

  // These two write nothing to a chip.
  void evecEntryIs(EvecFapMode fapMode, const Vorn::EvecIndex& index, const EvecFormat& format, U8 hwIndex);
  void evecEntryDel(EvecFapMode fapMode, const Vorn::EvecIndex& index);

  // Appends the writes of one entry. The other half of its first-generation row comes from the shadow.
  void enqueueEvecCmds(const Quillix::Fapmask& fapmask, EvecFapMode fapMode, const Vorn::EvecIndex& index,
                       U8 hwIndex, const EvecFormat& format, const Ptr<Quillix::SchanCmds>& batch) const;
  // Appends the writes of every row that chips of the revision have.
  void syncEvecTable(const Quillix::Fapmask& fapmask, const Vorn::FapRevision& fapRev, EvecFapMode fapMode,
                     const Ptr<Quillix::SchanCmds>& batch) const;

  ZEL_FUNCTIONS(tableIndexToEvecIndex, evecEntryIs, evecEntryDel, enqueueEvecCmds, syncEvecTable)

  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;

 private:
  // Without an entry, the default format and the no-op hardware index.
  EvecShadowEntry entryOrDefault(EvecFapMode fapMode, const Vorn::EvecIndex& index) const;
  // The entry if the chip holds it, else with a trace for each FAP the default.
  EvecShadowEntry heldEntry(const Quillix::Fapmask& fapmask, ChipType chipType, EvecFapMode fapMode,
                            const Vorn::EvecIndex& index) const;
  void doEnqueue(const Quillix::Fapmask& fapmask, const Vorn::EvecIndex& index, U8 hwIndex,
                 const EvecFormat& format, const EvecFormat& partnerFormat, Quillix::SchanCmds& batch) const;
  // How many revisions present write the entry, or -1 when a write would fail on one.
  int writers(const Vorn::EvecIndex& index, const EvecFormat& format, U8 hwIndex) const;
};

}  // namespace Hardware::VornTunnel
