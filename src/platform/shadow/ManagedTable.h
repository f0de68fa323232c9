// The entries of one exact-match table, kept in local memory.
//
// An entry is a key, a result and a scope: the FAPs that hold that result under that key. The scopes of one
// key never overlap, and each takes one place of the table's capacity. Wherever the process is killed, every
// FAP is left with its old result or its new one. The index is in process memory; building it costs the most
// entries that the table has held. All else takes a time that does not depend on the table's size.
#pragma once

#include <array>

#include "base/zel/Members.h"
#include "platform/memory/TolvaneChunk.h"
#include "platform/shadow/ScopeCodes.h"
#include "platform/shadow/Stored.h"

namespace ShadowLib {

// Tells the manager how large a table is, and which entries it may hold. The table's user derives from it.
class TableHelper : public Pilko::Node {
  ZEL_TYPE(TableHelper)
  ZEL_INPUT(numEntries, U32)
  ZEL_INPUT(keyLengthBytes, U32)
  ZEL_INPUT(resultLengthBytes, U32)

  // Asked of each entry that an earlier process left. One that is refused is dropped.
  virtual bool admits(const Quillix::Fapmask& /*fapmask*/, const U8* /*key*/, const U8* /*result*/) const {
    return true;
  }

 protected:
  TableHelper(U32 numEntries, U32 keyLengthBytes, U32 resultLengthBytes)
      : numEntries_(numEntries), keyLengthBytes_(keyLengthBytes), resultLengthBytes_(resultLengthBytes) {}
};

class ManagedTableBase : public Pilko::Node {
  ZEL_TYPE(ManagedTableBase)
  ZEL_INPUT(helper, Ptr<const TableHelper>)

 protected:
  explicit ManagedTableBase(Ptr<const TableHelper> helper) : helper_(std::move(helper)) {}
};

// Keys and results are passed as pointers to at least the helper's number of bytes.
//
// What an earlier process left is checked as it is read. A header that no process writes costs the table all
// its entries, an entry that none writes (or two that hold one key on one FAP) that entry alone. Each is
// dropped from local memory with a trace.
class ManagedEmTable : public ManagedTableBase {
  ZEL_TYPE(ManagedEmTable)

  // A key or a result, padded with zeros.
  using Bytes = std::array<U8, 16>;

  struct Entry {
    Quillix::Fapmask fapmask;
    Bytes key, result;
  };

  // How an area begins. It holds this, then the masks of the scope codes, then the slots. A slot is a scope
  // code (none while the slot is vacant), a key and a result.
  struct Header {
    U32 slotsUsed;  // what lies in later slots means nothing
    U32 replacing;  // not 0 while `replacement` is being put in place of the entries that it overlaps
    Entry replacement;
  };

  static U64 areaBytes(const TableHelper& helper);
  // Makes an area of any content that of an empty table.
  static void format(std::span<U8> area);

  // `area` lies in `chunk`, and is formatted or as an earlier table of the same sizes left it. The name is
  // only for traces.
  ManagedEmTable(Ptr<const TableHelper> helper, Ptr<Tolvane::TolvaneChunk> chunk, std::span<U8> area,
                 std::string_view name = {});

  U32 size() const { return static_cast<U32>(next_.size() - vacant_.size()); }
  bool full() const { return size() == helper()->numEntries() || scopes_.spare() == 0; }

  // False, with nothing changed, when there is no room.
  bool put(const Quillix::Fapmask& fapmask, const U8* key, const U8* result);
  void remove(const Quillix::Fapmask& fapmask, const U8* key);
  void clear();

  bool get(Quillix::FapId fapId, const U8* key, U8* result) const;
  // The union of the key's scopes.
  Quillix::Fapmask faps(const U8* key) const;

  // A key's slots as one walk of the index found them, for a remove that follows before anything else
  // changes the table: it takes them from there instead of walking again.
  struct Found {
    Quillix::Fapmask faps;  // the union of the key's scopes
    U32* link = nullptr;    // to the first of them
    U32 slots = 0;
  };
  Found find(const U8* key);
  void remove(const Found& found, const Quillix::Fapmask& fapmask, const U8* key);

  // For walks. A slot below slots() whose entry has an empty mask is vacant.
  U32 slots() const { return static_cast<U32>(next_.size()); }
  Entry entry(U32 slot) const;

  // Where the table lies in local memory.
  std::span<U8> storedHeader() const { return {header_, sizeof(Header)}; }
  std::span<U8> storedSlot(U32 slot) const { return {codeAt(slot), slotBytes_}; }

  // What an earlier table of other sizes held and this one cannot. The chips may hold it still: whoever
  // serves the table withdraws it.
  const std::vector<Entry>& dropped() const { return dropped_; }

 private:
  using Code = ScopeCodes::Code;
  static constexpr U32 noSlot = ~U32{0};

  U8* codeAt(U32 slot) const { return &slots_[slot * slotBytes_]; }
  U8* keyAt(U32 slot) const { return codeAt(slot) + sizeof(Code); }
  U8* resultAt(U32 slot) const { return keyAt(slot) + keyBytes_; }
  Code code(U32 slot) const;
  Quillix::Fapmask scope(U32 slot) const { return scopes_.fapmask(code(slot)); }

  // A key as two words read in place, which it is hashed and compared by.
  using Words = std::array<U64, 2>;
  [[gnu::always_inline]] inline Words words(const U8* key) const;
  [[gnu::always_inline]] inline size_t bucketOf(const Words& key) const;
  [[gnu::always_inline]] inline bool holds(U32 slot, const Words& key) const;
  void forEachSlot(const U8* key, auto visit) const;
  void link(U32 slot);
  void removeFrom(U32* link, const Quillix::Fapmask& fapmask, const Words& key);

  struct Overlap {
    U32 overlapped = 0;  // scopes of the key that share a FAP with the new one
    bool freesSlot = false, heldAlready = false;
  };
  Overlap overlapOf(const Quillix::Fapmask& fapmask, const U8* key, const U8* result) const;
  // Whether the new scope, and what is left of each overlapped one, find room.
  bool roomFor(const Overlap& overlap) const;

  void load();
  bool sound(U32 slot) const;
  bool sound(const Entry& replacement) const;
  void insert(const Quillix::Fapmask& fapmask, const U8* key, const U8* result);
  void replace(const Entry& entry);
  [[gnu::always_inline]] inline void narrow(U32 slot, const Quillix::Fapmask& rest);
  // Each store to the area is told to the chunk first.
  template <class Word>
  void store(U8* to, Word word) const {
    chunk_->willStore(to, sizeof word);
    commit(to, word);
  }
  void copy(U8* to, const void* from, size_t length) const {
    chunk_->willStore(to, length);
    std::memcpy(to, from, length);
  }

  Ptr<Tolvane::TolvaneChunk> chunk_;  // keeps the area mapped
  Pilko::String name_;
  U32 keyBytes_, resultBytes_;
  size_t slotBytes_;
  U8* header_;
  ScopeCodes scopes_;
  std::span<U8> slots_;

  // A chained hash table of slot numbers. It repeats no key and is sized once, by the first entry.
  std::vector<U32> buckets_;
  std::vector<U32> next_;  // by slot
  std::vector<U32> vacant_;

  friend class TableManager;
  std::vector<Entry> dropped_;
};

}  // namespace ShadowLib
