/*
 * Turns in-LIF entries into fixed-size records in the shadow's data area and back, and answers
 * from them what a chip row should hold. Writes arrive through processWriteCmd and replace one
 * record; the lookups and the recovery after a restart read the same records. Each access finds
 * its place through lifEntryOffset, whose asserts guard the bank regions. InLifCapacity gives the
 * layout that the rows follow, and fapsHolding measures each FAP against it. A download reads no
 * record here: it queues row ranges and then raises the queue's version, so the queue must be set
 * first.
 */
#include "tables/AradIhpLifTable.h"

#include "base/zel/FastTrace.h"
#include "commands/AradLifWriteCmd.h"
#include "platform/agent/LifRecords.h"
#include "platform/mdb/Utils.h"
#include "tables/DownloadTimer.h"
#include "types/InLifCapacity.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask, Quillix::SchanCmds;

constexpr U32 largeBankSize = 32768;
// Rows below this exist in a bank of either size, so fapsHolding and downloadTrigger use it as the
// dividing line between FAPs.
constexpr U32 smallBankSize = 16384;

// In the order of their regions.
constexpr AradLifBank shadowedBanks[] = {AradLifBank::lifBankWellKnown(), AradLifBank::lifBankAc(),
                                         AradLifBank::lifBankTunnel()};

}  // namespace

// A stored format: the next agent reads what this one wrote. All zeros is the empty entry.
struct AradIhpLifTable::Record {
  // The type takes bits 57 to 63 of word 1, and 57 + 7 fills the 64-bit word exactly. A wider type
  // field would have to take more bits from the data.
  static constexpr unsigned typeOffset = 57;
  static constexpr unsigned typeWidth = 7;

  // The inverse of entry() and type(), which must unpack with the same offset and width.
  static Record of(const AradLifEntry& entry, LifUniqueKey key) {
    const U64 type = static_cast<U64>(entry.lifType());
    return {.word0 = entry.dataWord(0),
            .word1AndType = Pilko::withBits(entry.dataWord(1), typeOffset, typeWidth, type),
            .word2 = entry.dataWord(2),
            .word3 = entry.dataWord(3),
            .word4 = entry.dataWord(4),
            .uniqueKey = key.value()};
  }

  LifType type() const { return static_cast<LifType>(Pilko::bitsOf(word1AndType, typeOffset, typeWidth)); }
  // Whether the record holds anything but the empty entry, whatever its unique key.
  bool holdsEntry() const { return (word0 | word1AndType | word2 | word3 | word4) != 0; }
  // A record of a kind that no chip writes is damaged: it reads as the empty entry, and a download clears its
  // row.
  bool readable() const { return AradLifWriteCmd::writes(type()); }

  AradLifEntry entry() const {
    if (!readable()) return AradLifEntry();
    return AradLifEntry(type(), {word0, Pilko::bitsOf(word1AndType, 0, typeOffset), word2, word3, word4});
  }

  // The order and width of these fields are the stored format. Reordering them keeps the size, so
  // no assert would notice, yet the records of the previous agent would be misread.
  U64 word0, word1AndType, word2, word3, word4, uniqueKey;
};

AradIhpLifTable::AradIhpLifTable(Pilko::String name, Ptr<const Vorn::Status> status,
                                 Ptr<const FapRevProperties> fapRevProperties,
                                 Ptr<const InLifCapacity> inLifCapacity)
    : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)),
      inLifCapacity_(std::move(inLifCapacity)) {}

// Three banks of 32768 records make 98304, even where the chips' banks are smaller, so that an
// offset does not depend on the chips present.
U32 AradIhpLifTable::maxEntries() const { return std::size(shadowedBanks) * recordsPerBank; }

U32 AradIhpLifTable::entrySize() const {
  // Records go to memory as raw bytes, so padding, a new field or another byte order would change
  // the format.
  static_assert(sizeof(Record) == 48 && std::endian::native == std::endian::little);
  return sizeof(Record);
}

U32 AradIhpLifTable::lifEntryOffset(const VornLifIndex& index) const {
  ZEL_ASSERT(index.startingBank().managedByVornTunnel());
  ZEL_ASSERT(index.index() < recordsPerBank);
  // The regions follow one another by bank value. Index 5 of the second shadowed bank gives region
  // 1 and the offset (32768 + 5) * 48 = 1573104.
  const U32 region = index.startingBank().value() - shadowedBanks[0].value();
  return (region * recordsPerBank + index.index()) * sizeof(Record);
}

AradIhpLifTable::Record AradIhpLifTable::recordAt(U32 offset) const {
  Record record;
  doReadTolvane(offset, &record, sizeof record);
  return record;
}

// A start reads whole banks: a block at a time, one read of local memory each, in place of one a record.
template <class Visit>
void AradIhpLifTable::forEachRecord(AradLifBank bank, U32 first, U32 end, Visit visit) const {
  std::array<Record, recordsPerRead> block;
  for (U32 index = first; index < end; index += block.size()) {
    // The last block may be short: a range of 100 records is read as 64 and then 36.
    const U32 count = std::min<U32>(block.size(), end - index);
    lifEntryOffset({index + count - 1, bank});  // asserts that the bank's region holds the whole block
    doReadTolvane(lifEntryOffset({index, bank}), block.data(), count * sizeof(Record));
    // The visitor gets a reference into the block, which the next read overwrites, so it must copy
    // what it wants to keep.
    for (U32 n = 0; n < count; ++n) visit(VornLifIndex(index + n, bank), block[n]);
  }
}

std::vector<VornLifIndex> AradIhpLifTable::indicesHeld(AradLifBank bank, U32 first, U32 end) const {
  std::vector<VornLifIndex> held;
  forEachRecord(bank, first, end, [&](const VornLifIndex& index, const Record& record) {
    // A damaged record is left out, in line with lifEntry, which returns the empty entry for it. A
    // record with only a unique key does not count either.
    if (record.holdsEntry() && record.readable()) held.push_back(index);
  });
  return held;
}

AradLifEntry AradIhpLifTable::lifEntry(const VornLifIndex& index) const {
  ZEL_ASSERT(!!index);
  const U32 offset = lifEntryOffset(index);
  ZEL_TRACE(8, __func__, " offset is: ", offset);
  return recordAt(offset).entry();
}

// Packs and unpacks without touching the shadow. The key of 0 has no effect, since entry() does
// not look at it.
AradLifEntry AradIhpLifTable::recorded(const AradLifEntry& entry) { return Record::of(entry, 0).entry(); }

LifUniqueKey AradIhpLifTable::lifUniqueKey(const VornLifIndex& index) const {
  ZEL_ASSERT(!!index);
  const U32 offset = lifEntryOffset(index);
  ZEL_TRACE(8, __func__, " offset is: ", offset);
  // Unlike the entry, the key is returned even when the record's type is unreadable.
  return recordAt(offset).uniqueKey;
}

void AradIhpLifTable::lifEntryAndUniqueKeyIs(const VornLifIndex& index, const AradLifEntry& entry,
                                             LifUniqueKey key) {
  ZEL_ASSERT(!!index);
  // The entry and its key share one record and one write, so a new entry cannot be left with the
  // key of the old one.
  const Record record = Record::of(entry, key);
  doWriteTolvane(lifEntryOffset(index), &record, sizeof record);
}

AradLifEntry AradIhpLifTable::lifEntryRaw(const VornHwLifIndex& hwIndex) const {
  ZEL_ASSERT(!!hwIndex);
  const U32 row = hwIndex.index();
  const AradLifBank bank = hwIndex.startingBank();
  const bool extended = inLifCapacity_->layoutFapType() == Vorn::fapTypeJericho && bank.useExtendedLif();
  if (!extended) return lifEntry({row, bank});

  // Two entries take three rows: the even one, the additional data of both, the odd one.
  const U32 index = 2 * row / 3;
  // The integer division takes rows 3, 4 and 5 to indices 2, 2 and 3. Row 4, the additional data,
  // thus starts from the even entry 2 and finds its partner at index + 1.
  const AradLifEntry entry = lifEntry({index, bank});
  if (row % 3 != 1) return entry;
  return AradLifEntry::additionalDataEntry(entry.additionalData(),
                                           lifEntry({index + 1, bank}).additionalData());
}

// That of the write command, in this switch's layout.
bool AradIhpLifTable::holds(Quillix::FapId fap, const VornHwLifIndex& row) const {
  // Presence is tested first, so the revision is not asked of a FAP that is absent.
  return vornStatus()->fapmask().fapId(fap) &&
         AradLifWriteCmd::holds(vornStatus()->fapRevision(fap), inLifCapacity_->layoutFapType(), row,
                                *fapRevProperties());
}

Fapmask AradIhpLifTable::fapsHolding(const Fapmask& fapmask, const VornHwLifIndex& row,
                                     const AradLifEntry& entry) const {
  // Every chip has the rows of a small bank, and only the first generation can lack the layout. The last of
  // those rows is the even entry of a pair whose additional data lies past it.
  const Fapmask present = fapmask & vornStatus()->fapmask();
  const bool laidOutForAll =
      inLifCapacity_->layoutFapType() == Vorn::fapTypeJericho || !row.startingBank().useExtendedLif();
  // The shortcut spares the check of each FAP. Row 16382 can take it, while row 16383 goes through
  // the loop below.
  if (row.index() + 1 < smallBankSize &&
      (laidOutForAll || !(present & vornStatus()->fapmaskOfType(Vorn::fapTypeJericho)))) {
    return present;
  }
  // FAPs are struck from this copy, so the mask that the loop walks does not change under it.
  Fapmask holding = present;
  const Vorn::FapType layout = inLifCapacity_->layoutFapType();
  for (const Quillix::FapId fap : present) {
    const Vorn::FapRevision revision = vornStatus()->fapRevision(fap);
    if (AradLifWriteCmd::holds(revision, layout, row, *fapRevProperties())) continue;
    holding.fapIdIs(fap, false);
    if (!entry) continue;  // an empty row holds no entry
    ZEL_TRACE(0, "AradIhpLifTable::", __func__, " ", entry, " of row ", row, " is not sent to FAP ", fap,
              " (", revision.chipType(), "), which cannot hold it");
  }
  return holding;
}

void AradIhpLifTable::processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) {
  ZEL_TRACE(8, "AradIhpLifTable::", __func__);
  const auto& write = Pilko::checkedCast<AradLifWriteCmd>(*cmd);
  // Records are filed by software index, so a command that carries a hardware index has no place
  // here.
  ZEL_SASSERT_AS(!write.isHwIndex(), "!cmd->isHwIndex()", "must be in swIndex format");
  ZEL_SASSERT_AS(write.swLifIndex(), "!!cmd->swLifIndex()", "swLifIndex must be valid for Lif shadow");
  // This must come before the store, because lifEntryOffset asserts that the bank is a managed
  // one.
  if (!write.swLifIndex().startingBank().managedByVornTunnel()) return;
  lifEntryAndUniqueKeyIs(write.swLifIndex(), write.lifEntry(), write.uniqueKey());
}

void AradIhpLifTable::clearShadow() {
  ZEL_TRACE(8, "AradIhpLifTable::", __func__);
  HwTableBase::clearShadow();
}

void AradIhpLifTable::recoverLifIndexToEntryFromShadow(const Ptr<LifIndexToEntry>& map) const {
  U32 recovered = 0;
  const auto recover = [&](const VornLifIndex& index, const Record& record) {
    if (!record.holdsEntry()) return;  // the empty entry, the most common record by far
    // The damaged record itself stays as it is; only the map goes without it.
    if (!record.readable()) {
      ZEL_TRACE(0, "AradIhpLifTable::recoverLifIndexToEntryFromShadow ", name(), " record ", index,
                " of LIF type ", record.type(), " is not recovered");
      return;
    }
    // Nothing may be recovered where no entry can be allocated.
    if (inLifCapacity_->unusableEntryHas(index)) {
      ZEL_TRACE(0, "AradIhpLifTable::recoverLifIndexToEntryFromShadow ", name(), " record ", index,
                " at an unusable index is not recovered");
      return;
    }
    map->lifEntryAndUniqueKeyIs(index, {record.entry(), record.uniqueKey});
    ++recovered;
  };
  // The records that hold an entry, counted first, bound what the map takes: it takes one table for them.
  U32 held = 0;
  // The count includes damaged records and those at unusable indices, which recover then skips, so
  // the reservation can be larger than the number recovered.
  for (const AradLifBank bank : shadowedBanks) {
    forEachRecord(bank, 0, inLifCapacity_->logicalBankSize(bank),
                  [&](const VornLifIndex&, const Record& record) { held += record.holdsEntry(); });
  }
  map->lifEntryAndUniqueKeyReserve(held);
  for (const AradLifBank bank : shadowedBanks) {
    forEachRecord(bank, 0, inLifCapacity_->logicalBankSize(bank), recover);
  }
  Blinklog::write("AradIhpLifTable::recoverLifIndexToEntryFromShadow() numEntriesRecovered={}", recovered);
}

Fapmask AradIhpLifTable::largeBankFaps(const Fapmask& fapmask) const {
  Fapmask large;
  for (const Quillix::FapId fap : fapmask) {
    const U32 bankSize = fapRevProperties()->of(vornStatus()->fapRevision(fap).major()).lifEntriesPerBank();
    // downloadTrigger knows only these two sizes. A bank of a third size would be queued with too
    // many or too few rows.
    ZEL_SASSERT_AS(bankSize == largeBankSize || bankSize == smallBankSize, "false",
                   "Unsupported InLif bank size");
    large.fapIdIs(fap, bankSize == largeBankSize);
  }
  return large;
}

void AradIhpLifTable::downloadTrigger(const Fapmask& fapmask) const {
  ZEL_TRACE(2, "AradIhpLifTable:: ", __func__, " fapId ", fapmask.firstFapId(), " downloadFapmask ", fapmask);
  ZEL_ASSERT(lifDownloadQueue());
  const Fapmask faps = fapmask - VornMdb::Utils::mdbFapmask(vornStatus());
  // With no FAP left nothing is queued, but download still raises the version afterwards.
  if (!faps) return;

  // One FAP with large banks is enough to make the loop below run over the large size.
  const Fapmask large = largeBankFaps(faps);
  const U32 lifEntriesPerBank = large ? largeBankSize : smallBankSize;
  const U32 numCmdsPerDownload = fapRevProperties()->of(Vorn::majorBcm88375).lifNumCmdsPerDownload();
  // The count is the loop's step and a divisor: zero would break the division below and keep the
  // loop from advancing.
  ZEL_ASSERT(numCmdsPerDownload > 0);
  // Ranges are queued at full length, so a remainder would make the last one run past the end of
  // the bank.
  ZEL_ASSERT(lifEntriesPerBank % numCmdsPerDownload == 0);
  ZEL_TRACE(8, "AradIhpLifTable:: ", __func__, " numCmdsEnqPerBank ", lifEntriesPerBank / numCmdsPerDownload,
            " lifEntriesPerBank ", lifEntriesPerBank);

  for (const AradLifBank bank : shadowedBanks) {
    for (U32 start = 0; start < lifEntriesPerBank; start += numCmdsPerDownload) {
      // Ranges from row 16384 up go only to the FAPs with large banks. If a range had 1024 rows, a
      // mixed system would get 32 ranges a bank, the last 16 for the large FAPs alone. Without a
      // large FAP the loop ends before that point, so no range is queued with an empty mask.
      lifDownloadQueue()->downloadQueueEnq(
          {start < smallBankSize ? faps : large, {start, bank}, numCmdsPerDownload});
    }
  }
}

Ptr<SchanCmds> AradIhpLifTable::download(const Pilko::String&, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "AradIhpLifTable::", __func__, " fapmask ", fapmask);
  const DownloadTimer timer;
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  // This path returns before the queue is touched, so its version does not move either.
  if (!tableSupportedOnFapmask(fapmask)) {
    ZEL_TRACE(0, "AradIhpLifTable::", __func__, " not supported on fapmask, bypassing download");
    return batch;
  }

  downloadTrigger(fapmask);
  lifDownloadQueue()->downloadVersionInc();
  // The batch is still empty here. The count of commands in the trace says nothing about the
  // ranges queued.
  ZEL_TRACE(0, "AradIhpLifTable::", __func__, timer.issued(*batch));
  return batch;
}

}  // namespace Hardware::VornTunnel
