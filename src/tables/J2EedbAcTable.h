// The Jericho2 out-AC shadow. The table manager rebuilds the chips' entries, so this one only remembers which
// key owns which index, for the next start of the agent. A FAP's region has two 32-byte slots for each entry
// of a bank. Slots are handed out as needed, so a slot's number says nothing about the index in it.
//
// After a restart populateAcIndexes must run before anything is stored.
#pragma once

#include "base/ulo/HBitmap.h"
#include "tables/VornEedbAcTable.h"
#include "types/J2OutAcShadowEntry.h"
#include "types/OutAcModel.h"

namespace Hardware::VornTunnel {

// A slot of one FAP's region.
struct OutAcShadowOffset : Zel::Integer<OutAcShadowOffset, U32> {
  using Integer::Integer;

  constexpr void valueInc(U32 amount = 1) { valueIs(value() + amount); }
};

// A byte offset in the data area.
struct OutAcShadowFapOffset : Zel::Integer<OutAcShadowFapOffset, U32> {
  using Integer::Integer;
};

// Where one FAP's out-ACs lie. A set bit is a slot in use.
class OffsetMap : public Pilko::Node {
  ZEL_TYPE(OffsetMap)
  ZEL_CONSTRUCTOR(OffsetMap, Quillix::FapId fapId) : fapId_(fapId) {}
  ZEL_INPUT(fapId, Quillix::FapId)
  ZEL_ATTR(usedOffsetBitmap, Ptr<Ulo::HBitmap>, nullptr, .silent = true)
  ZEL_MAP(offsetForOutlif, OutAcIndex, OutAcShadowOffset, .silent = true)
};

class J2EedbAcTable final : public VornEedbAcTable {
  ZEL_TYPE(J2EedbAcTable)
  ZEL_CONSTRUCTOR(J2EedbAcTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties, U32 maxEntriesPerBank);
  ZEL_OWNED_MAP(offsetMap, Quillix::FapId, OffsetMap, .silent = true)

  // Storing this key, and no other, releases an index's slot.
  static constexpr OutAcKey emptyKey(Quillix::FapId fapId) {
    return {{fapId}, EedbAcFormat(), OutAcPool::poolCommon, Vorn::vtAppInvalid};
  }

  TableType type() const override { return TableType::j2EedbAc; }
  U32 entrySize() const override { return sizeof(J2OutAcShadowEntry); }
  U8 getNumShadowsPerFap() const override { return 2; }

  // A function that takes a FAP raises the range error for one that has no region, and one that takes a slot
  // for a slot past the region.
  OutAcShadowFapOffset shadowEntryOffset(Quillix::FapId fapId, OutAcShadowOffset offset) const;
  J2OutAcShadowEntry shadowEntry(Quillix::FapId fapId, OutAcShadowOffset offset) const;
  // Stores the record in the slot of its index, or else in the lowest free one.
  void shadowEntryIs(Quillix::FapId fapId, const J2OutAcShadowEntry& record);

  // Whether the slot of the record's index holds this very record.
  bool keeps(Quillix::FapId fapId, const J2OutAcShadowEntry& record) const;
  // A released slot still shows its last index.
  OutAcIndex acIndex(Quillix::FapId fapId, OutAcShadowOffset offset) const;
  OutAcKey acKey(Quillix::FapId fapId, OutAcShadowOffset offset) const;

  // Rebuilds the offset maps from local memory. A record that could not have been stored, or that names an
  // index that an earlier slot holds, is cleared with a level-0 trace.
  void populateAcIndexes();
  // Adds the out-ACs that populateAcIndexes kept in the FAP's first endAddr - startAddr slots, except those
  // whose format is all zero.
  void recoverOutAcStatus(const Ptr<OutAcStatus>& status, Quillix::FapId fapId, U32 startAddr,
                          U32 endAddr) const;

  ZEL_FUNCTIONS(shadowEntryOffset, shadowEntry, shadowEntryIs, keeps, acIndex, acKey, populateAcIndexes,
                recoverOutAcStatus)

  // All zero for an index that has no slot.
  EedbAcFormat acFormat(Quillix::FapId fapId, OutAcIndex acIndex) const override;
  void acKeyIs(Quillix::FapId fapId, OutAcIndex acIndex, const OutAcKey& acKey) override;
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;
  void clearFapShadow(Quillix::FapId fapId) override;
  void clearShadow() override;
  void handleInitialized() override;

 private:
  static constexpr U32 recordsPerRead = 64;

  // The first ends the process for a FAP that has no region, the second raises the range error.
  OffsetMap& mapOf(Quillix::FapId fapId) const;
  OffsetMap& checkedMapOf(Quillix::FapId fapId) const;
  // For a FAP that has a region.
  OffsetMap& mapOfRegion(Quillix::FapId fapId) const;
  // shadowEntryIs, inline in acKeyIs, which every write of an out-AC goes through.
  void doShadowEntryIs(Quillix::FapId fapId, const J2OutAcShadowEntry& record);
  // shadowEntryOffset for a FAP that has a region and a slot of it, as the offset maps hold them.
  U64 slotAt(Quillix::FapId fapId, OutAcShadowOffset offset) const;
  // Calls `visit(offset, record)` for each of the FAP's first `count` slots that `wanted(offset)` names, as
  // shadowEntry reads it.
  template <class Wanted, class Visit>
  void forEachSlot(Quillix::FapId fapId, U32 count, Wanted wanted, Visit visit) const;
  void doResetMap(Quillix::FapId fapId);
  void doResetMaps();
};
ZEL_FACTORY(j2EedbAcTableFactory, J2EedbAcTable)

}  // namespace Hardware::VornTunnel
