// The shadow of the in-LIF table: one 48-byte record in local memory for each software index of banks 1 to 3.
// A restarted agent re-learns its entries from it. A download builds no command itself: it queues
// ranges of rows, which LifHwDownloaderSm sends one at a time.
#pragma once

#include "platform/agent/AradLifEntry.h"
#include "tables/DownloadQueue.h"
#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

class InLifCapacity;
class LifIndexToEntry;

class AradIhpLifTable : public HwTableBase {
  ZEL_TYPE(AradIhpLifTable)
  ZEL_CONSTRUCTOR(AradIhpLifTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<const InLifCapacity> inLifCapacity);
  ZEL_INPUT(inLifCapacity, Ptr<const InLifCapacity>)
  ZEL_ATTR(lifDownloadQueue, Ptr<LifDownloadQueue>, nullptr)  // must be set before a download

  // Each bank's region has room for the records of the largest chip's bank, whatever the layout.
  static constexpr U32 recordsPerBank = 32768;

  TableType type() const override { return TableType::inLif; }
  U32 maxEntries() const override;
  U32 entrySize() const override;

  // Where the index's record lies in the data area.
  [[gnu::hot]] U32 lifEntryOffset(const VornLifIndex& index) const;

  // A record keeps 7 bits of the type, data words 0 to 4, and of word 1 the low 57 bits. The rest reads as 0.
  AradLifEntry lifEntry(const VornLifIndex& index) const;
  // What a record keeps of the entry.
  static AradLifEntry recorded(const AradLifEntry& entry);
  LifUniqueKey lifUniqueKey(const VornLifIndex& index) const;
  [[gnu::hot]] void lifEntryAndUniqueKeyIs(const VornLifIndex& index, const AradLifEntry& entry,
                                           LifUniqueKey key);

  // What belongs in a row of the chips' table.
  AradLifEntry lifEntryRaw(const VornHwLifIndex& hwIndex) const;

  // Whether the FAP is present and can hold the row as this switch lays the table out: its bank has the row,
  // and a first-generation FAP keeps the entries of an extended bank only in the layout of its own
  // generation.
  bool holds(Quillix::FapId fap, const VornHwLifIndex& row) const;
  // The FAPs of the mask that can, with a trace for each that cannot hold the entry. A FAP that comes up
  // later is not sent what was written before: its download brings it the table.
  [[gnu::hot]] Quillix::Fapmask fapsHolding(const Quillix::Fapmask& fapmask, const VornHwLifIndex& row,
                                            const AradLifEntry& entry) const;

  // The indices of the bank from `first` up to `end` whose records hold an entry.
  std::vector<VornLifIndex> indicesHeld(AradLifBank bank, U32 first, U32 end) const;

  // Adds the entry of every record with the unique key that it was written for, empty for a shared request.
  // A unique key's index survives a restart in its application's status, and a kill only in its record.
  void recoverLifIndexToEntryFromShadow(const Ptr<LifIndexToEntry>& map) const;

  // Queues the whole table for those FAPs of the mask that are not the table manager's.
  void downloadTrigger(const Quillix::Fapmask& fapmask) const;

  ZEL_FUNCTIONS(lifEntryOffset, lifUniqueKey, lifEntry, lifEntryRaw, recoverLifIndexToEntryFromShadow,
                lifEntryAndUniqueKeyIs, downloadTrigger)

  // A write to bank 0, which has no records, is ignored.
  void processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) override;
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;
  void clearShadow() override;

 private:
  struct Record;
  static constexpr U32 recordsPerRead = 64;

  Record recordAt(U32 offset) const;
  template <class Visit>
  void forEachRecord(AradLifBank bank, U32 first, U32 end, Visit visit) const;
  Quillix::Fapmask largeBankFaps(const Quillix::Fapmask& fapmask) const;
};
ZEL_FACTORY(aradIhpLifTableFactory, AradIhpLifTable)

}  // namespace Hardware::VornTunnel
