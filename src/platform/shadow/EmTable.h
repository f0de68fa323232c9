// The shadow of an exact-match table: a managed table's entries together with the commands that write them.
// A change reaches the shadow at once; its command is only returned. Keys and results are passed as pointers
// to at least the helper's number of bytes.
#pragma once

#include "platform/schan/HwTableBase.h"
#include "platform/shadow/ManagedTable.h"

namespace SchanShadowLib {

// Turns an entry into a command.
class EmTableHelper : public ShadowLib::TableHelper {
  ZEL_TYPE(EmTableHelper)

  virtual Ptr<Quillix::SchanCmd> addCmdFromEntry(const Quillix::Fapmask& fapmask, const U8* key,
                                                 const U8* result) const = 0;
  virtual Ptr<Quillix::SchanCmd> delCmdFromEntry(const Quillix::Fapmask& fapmask, const U8* key) const = 0;
  // For a download, of an entry that was stored earlier: by default its add.
  virtual Ptr<Quillix::SchanCmd> downloadCmdFromEntry(const Quillix::Fapmask& fapmask, const U8* key,
                                                      const U8* result) const {
    return addCmdFromEntry(fapmask, key, result);
  }

 protected:
  using TableHelper::TableHelper;
};

class EmTable : public Quillix::HwTableBase {
  ZEL_TYPE(EmTable)
  ZEL_INPUT(managedTable, Ptr<ShadowLib::ManagedTableBase>)

  // The entries held: one for each key and scope.
  U32 numEntries() const { return entries_.size(); }
  bool isFull() const { return entries_.full(); }
  ZEL_FUNCTIONS(numEntries, isFull)

  // Without room nothing changes, and the command's mask is empty.
  Ptr<Quillix::SchanCmd> entryIs(const Quillix::Fapmask& fapmask, const U8* key, const U8* result);
  // There is a command also for a key that the table lacks.
  Ptr<Quillix::SchanCmd> entryDel(const Quillix::Fapmask& fapmask, const U8* key);
  // The FAPs holding the key, with where it lies for an entryDel that follows before anything else changes
  // the table, which then looks it up no more.
  ShadowLib::ManagedEmTable::Found find(const U8* key) { return entries_.find(key); }
  Ptr<Quillix::SchanCmd> entryDel(const ShadowLib::ManagedEmTable::Found& found,
                                  const Quillix::Fapmask& fapmask, const U8* key) {
    entries_.remove(found, fapmask, key);
    return helper().delCmdFromEntry(fapmask, key);
  }

  bool entry(Quillix::FapId fapId, const U8* key, U8* result) const {
    return entries_.get(fapId, key, result);
  }
  Quillix::Fapmask fapsHolding(const U8* key) const { return entries_.faps(key); }

  U32 size() const override;
  // One command for each entry that concerns a FAP of the mask.
  Ptr<Quillix::SchanCmds> download(const Pilko::String& name, const Quillix::Fapmask& fapmask) const override;
  virtual void clearTable() { entries_.clear(); }
  ZEL_FUNCTIONS(clearTable)

 protected:
  EmTable(const Pilko::String& name, const Ptr<ShadowLib::ManagedTableBase>& managedTable);

 private:
  friend class EmTableIteratorConst;

  const EmTableHelper& helper() const { return static_cast<const EmTableHelper&>(*entries_.helper()); }

  ShadowLib::ManagedEmTable& entries_;
};

//   for (EmTableIteratorConst entry(table); entry; ++entry) ...
class EmTableIteratorConst {
 public:
  explicit EmTableIteratorConst(const EmTable& table) : entries_(table.entries_) { ++*this; }

  explicit operator bool() const { return !entry_.fapmask.empty(); }
  void operator++();
  const ShadowLib::ManagedEmTable::Entry* operator->() const { return &entry_; }

 private:
  const ShadowLib::ManagedEmTable& entries_;
  U32 nextSlot_ = 0;
  ShadowLib::ManagedEmTable::Entry entry_{};
};

class EmTableReader : public Pilko::Node {
  ZEL_TYPE(EmTableReader)

  bool entry(Quillix::FapId fapId, const U8* key, U8* result) const {
    return table_->entry(fapId, key, result);
  }

 protected:
  explicit EmTableReader(Ptr<const EmTable> table) : table_(std::move(table)) {}

 private:
  Ptr<const EmTable> table_;
};

}  // namespace SchanShadowLib
