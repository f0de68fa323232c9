#include "tables/J2EedbAcTable.h"

#include <array>

#include "base/zel/Trace.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask, Quillix::SchanCmds;

constexpr J2OutAcShadowEntry blankRecord;

// The empty key's format is clear, so a record whose first two format words are not is settled without
// making its key.
[[gnu::always_inline]] inline bool releases(Quillix::FapId fapId, const J2OutAcShadowEntry& record) {
  return record.dword0() == 0 && record.acKey(fapId) == J2EedbAcTable::emptyKey(fapId);
}

void occupy(OffsetMap& map, OutAcShadowOffset offset, OutAcIndex acIndex) {
  map.usedOffsetBitmap()->setBit(offset.value());
  map.offsetForOutlifIs(acIndex, offset);
}

}  // namespace

J2EedbAcTable::J2EedbAcTable(Pilko::String name, Ptr<const Vorn::Status> status,
                             Ptr<const FapRevProperties> fapRevProperties, U32 maxEntriesPerBank)
    : VornEedbAcTable(std::move(name), std::move(status), std::move(fapRevProperties), maxEntriesPerBank) {
  J2EedbAcTable::handleInitialized();
}

void J2EedbAcTable::handleInitialized() {
  ZEL_TRACE(8, "J2EedbAcTable::", __func__);
  doResetMaps();
}

void J2EedbAcTable::doResetMaps() {
  for (U8 fap = 0; fap < maxFaps(); ++fap) doResetMap(fap);
}

void J2EedbAcTable::doResetMap(Quillix::FapId fapId) {
  const Ptr<OffsetMap> map = offsetMapIs(fapId);
  map->usedOffsetBitmapIs(Ulo::hBitmapFactory(fapId.value(), recordsPerFap(), Ulo::BitState::allClear));
  map->offsetForOutlifDelAll();
}

inline OffsetMap& J2EedbAcTable::mapOfRegion(Quillix::FapId fapId) const {
  const Ptr<OffsetMap>* map = offsetMap_.find(fapId);
  ZEL_SASSERT(map, name(), " has no offset map for FAP ", fapId);
  return **map;
}

OffsetMap& J2EedbAcTable::mapOf(Quillix::FapId fapId) const {
  assertHasRegion(fapId);
  return mapOfRegion(fapId);
}

OffsetMap& J2EedbAcTable::checkedMapOf(Quillix::FapId fapId) const {
  checkHasRegion(fapId);
  return mapOfRegion(fapId);
}

OutAcShadowFapOffset J2EedbAcTable::shadowEntryOffset(Quillix::FapId fapId, OutAcShadowOffset offset) const {
  checkHasRegion(fapId);
  if (offset >= recordsPerFap()) {
    Zel::raise<Zel::RangeError>("slot ", offset, " not in the ", recordsPerFap(), " of a region in ", name());
  }
  return static_cast<U32>(slotAt(fapId, offset));
}

U64 J2EedbAcTable::slotAt(Quillix::FapId fapId, OutAcShadowOffset offset) const {
  return (U64{fapOffset(fapId)} + offset.value()) * sizeof(J2OutAcShadowEntry);
}

J2OutAcShadowEntry J2EedbAcTable::shadowEntry(Quillix::FapId fapId, OutAcShadowOffset offset) const {
  ZEL_TRACE(8, "J2EedbAcTable::", __func__, " fapId: ", fapId, " offset: ", offset);
  J2OutAcShadowEntry record;
  doReadTolvane(shadowEntryOffset(fapId, offset).value(), &record, sizeof record);
  return record;
}

// A start reads whole regions: a block at a time, one read of local memory each, in place of one a slot. A
// block is read only where it has a slot that is wanted.
template <class Wanted, class Visit>
void J2EedbAcTable::forEachSlot(Quillix::FapId fapId, U32 count, Wanted wanted, Visit visit) const {
  checkHasRegion(fapId);
  count = std::min(count, recordsPerFap());
  std::array<J2OutAcShadowEntry, recordsPerRead> block;
  U32 first = count;  // the first slot in `block`, none yet
  for (OutAcShadowOffset offset; offset < count; offset.valueInc()) {
    if (!wanted(offset)) continue;
    if (offset.value() - first >= block.size()) {
      first = offset.value();
      doReadTolvane(slotAt(fapId, offset), block.data(),
                    std::min<U32>(block.size(), count - first) * sizeof(J2OutAcShadowEntry));
    }
    ZEL_TRACE(8, "J2EedbAcTable::shadowEntry fapId: ", fapId, " offset: ", offset);
    visit(offset, block[offset.value() - first]);
  }
}

void J2EedbAcTable::shadowEntryIs(Quillix::FapId fapId, const J2OutAcShadowEntry& record) {
  doShadowEntryIs(fapId, record);
}

[[gnu::always_inline]] inline void J2EedbAcTable::doShadowEntryIs(Quillix::FapId fapId,
                                                                  const J2OutAcShadowEntry& record) {
  const OutAcIndex index = record.acIndex();
  ZEL_TRACE(8, "J2EedbAcTable::", "shadowEntryIs", " fapId: ", fapId, " acIndex: ", index);
  OffsetMap& map = checkedMapOf(fapId);
  const OutAcShadowOffset* held = map.offsetForOutlif().find(index);

  OutAcShadowOffset offset;
  if (releases(fapId, record)) {
    if (!held) return;
    offset = map.offsetForOutlifDel(index);
    map.usedOffsetBitmap()->clearBit(offset.value());
  } else if (held) {
    offset = *held;
  } else {
    offset = map.usedOffsetBitmap()->findBitInClearState(Ulo::IndexPreference::lowest);
    ZEL_ASSERT(offset.value() != Ulo::HBitmap::null());
    occupy(map, offset, index);
  }
  doWriteTolvane(slotAt(fapId, offset), &record, sizeof record);
}

bool J2EedbAcTable::keeps(Quillix::FapId fapId, const J2OutAcShadowEntry& record) const {
  const OutAcShadowOffset* offset = mapOf(fapId).offsetForOutlif().find(record.acIndex());
  return offset && shadowEntry(fapId, *offset) == record;
}

void J2EedbAcTable::acKeyIs(Quillix::FapId fapId, OutAcIndex acIndex, const OutAcKey& acKey) {
  ZEL_TRACE(8, "J2EedbAcTable::", __func__, " fapId: ", fapId, " acIndex:", acIndex, " acKey:", acKey);
  J2OutAcShadowEntry record;
  record.acKeyIs(acKey);
  record.acIndexIs(acIndex);
  doShadowEntryIs(fapId, record);
}

EedbAcFormat J2EedbAcTable::acFormat(Quillix::FapId fapId, OutAcIndex acIndex) const {
  ZEL_TRACE(8, "J2EedbAcTable::", __func__, " fapId: ", fapId, " acIndex: ", acIndex);
  const OutAcShadowOffset* offset = checkedMapOf(fapId).offsetForOutlif().find(acIndex);
  return offset ? shadowEntry(fapId, *offset).acFormat() : EedbAcFormat();
}

OutAcIndex J2EedbAcTable::acIndex(Quillix::FapId fapId, OutAcShadowOffset offset) const {
  ZEL_TRACE(8, "J2EedbAcTable::", __func__, " fapId: ", fapId, " offset: ", offset);
  return shadowEntry(fapId, offset).acIndex();
}

OutAcKey J2EedbAcTable::acKey(Quillix::FapId fapId, OutAcShadowOffset offset) const {
  ZEL_TRACE(8, "J2EedbAcTable::", __func__, " fapId: ", fapId, " offset: ", offset);
  return shadowEntry(fapId, offset).acKey(fapId);
}

// A blank record reads as index 0 and a released one keeps its index: either would hide a live one. A damaged
// record, or one whose index an earlier slot holds, is cleared: nothing is served from it.
void J2EedbAcTable::populateAcIndexes() {
  ZEL_TRACE(8, "J2EedbAcTable::", __func__);
  doResetMaps();
  const auto every = [](OutAcShadowOffset) { return true; };
  for (const auto& [fapId, map] : offsetMap()) {
    forEachSlot(
        fapId, recordsPerFap(), every, [&](OutAcShadowOffset offset, const J2OutAcShadowEntry& record) {
          if (record == J2OutAcShadowEntry()) return;
          const bool intact = record.intact();
          if (intact && releases(fapId, record)) return;
          if (intact && !map->offsetForOutlif().find(record.acIndex()))
            return occupy(*map, offset, record.acIndex());
          ZEL_TRACE(0, "J2EedbAcTable::populateAcIndexes: ", name(), " fapId: ", fapId, " offset: ", offset,
                    intact ? " repeats acIndex " : " is damaged, acIndex ", record.acIndex(), ": cleared");
          doWriteTolvane(slotAt(fapId, offset), &blankRecord, sizeof blankRecord);
        });
  }
}

// Only the slots that populateAcIndexes kept.
void J2EedbAcTable::recoverOutAcStatus(const Ptr<OutAcStatus>& status, Quillix::FapId fapId, U32 startAddr,
                                       U32 endAddr) const {
  ZEL_TRACE(8, "J2EedbAcTable::", __func__, " fapId:", fapId, " startAddr:", startAddr);
  const OffsetMap& map = checkedMapOf(fapId);
  const Ulo::HBitmap& used = *map.usedOffsetBitmap();
  // A start's status is empty before its first FAP: it takes one table for every slot in use.
  status->acEntryReserve(map.offsetForOutlif().size());
  const auto kept = [&](OutAcShadowOffset offset) { return used.isBitSet(offset.value()); };
  forEachSlot(fapId, endAddr - startAddr, kept, [&](OutAcShadowOffset, const J2OutAcShadowEntry& record) {
    const OutAcKey key = record.acKey(fapId);
    if (key.acFormat() != EedbAcFormat()) status->acEntryIs({key, record.acIndex()});
  });
}

Ptr<SchanCmds> J2EedbAcTable::download(const Pilko::String&, const Fapmask&) const {
  ZEL_TRACE(0, "J2EedbAcTable::", __func__);
  return Quillix::schanCmdsFactory();
}

void J2EedbAcTable::clearFapShadow(Quillix::FapId fapId) {
  ZEL_TRACE(8, "J2EedbAcTable::", __func__, " ", fapId);
  checkHasRegion(fapId);
  doClearRegion(fapId);
  doResetMap(fapId);
}

void J2EedbAcTable::clearShadow() {
  ZEL_TRACE(8, "J2EedbAcTable::", __func__);
  VornEedbAcTable::clearShadow();
  doResetMaps();
}

}  // namespace Hardware::VornTunnel
