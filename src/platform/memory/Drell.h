// Tables in shared memory, each with one writer and any number of readers in other processes. A table is a
// file of the state directory, found by its path; its values are plain records that carry their key().
//
// Nobody waits for anybody, and a reader never sees half an entry, even if the writer dies while writing it.
// A table does not outlive its writer: a writer starts and leaves it empty.
#pragma once

#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

#include "base/ulo/HBitmap.h"
#include "base/zel/Enum.h"
#include "platform/memory/StateDirectory.h"

namespace Pilko {

struct CorruptionDetectedException : Zel::Error {
  using Error::Error;
};

}  // namespace Pilko

namespace ZelSharedMem {

// Whether a table's entity has yet to be given a parent, has one, or has lost it.
ZEL_ENUM(MountStatus, U8, local, attached, detached)

}  // namespace ZelSharedMem

namespace Drell {

struct TableFullException : Zel::Error {
  using Error::Error;
};

// Room for both directions of 16,384 attachment circuits. Slots that were never used take no memory.
inline constexpr U32 tableSize = 32768;

// The place of one entry. The writer fills the spare copy and then makes it the current one in a single
// store.
template <class V>
class Slot {
 public:
  V& spare() { return copies_[copyOf(state_.load(std::memory_order_relaxed) + generation)]; }

  void commit(bool occupied) {
    const U64 next = (state_.load(std::memory_order_relaxed) & ~occupiedFlag) + generation;
    state_.store(next | (occupied ? occupiedFlag : 0), std::memory_order_release);
    // Whoever sees a later store to the copy that is now spare must see this state too.
    std::atomic_thread_fence(std::memory_order_release);
  }

  std::optional<V> read() const {
    for (V value;;) {
      const U64 state = state_.load(std::memory_order_acquire);
      if (!(state & occupiedFlag)) return {};
      std::memcpy(&value, &copies_[copyOf(state)], sizeof value);
      std::atomic_thread_fence(std::memory_order_acquire);
      if (state_.load(std::memory_order_relaxed) == state) return value;
    }
  }

 private:
  static_assert(std::is_trivially_copyable_v<V> && std::atomic<U64>::is_always_lock_free);
  static constexpr U64 occupiedFlag = 1, generation = 2;
  static constexpr size_t copyOf(U64 state) { return state / generation % 2; }

  std::atomic<U64> state_;
  V copies_[2];
};

// The contents of a table's file. A new file, all zeros, is an empty table.
template <class V>
struct Table {
  static constexpr U32 formatSignature = 0x314c5244;  // "DRL1"

  static Table& in(const Tolvane::SharedMapping& mapping) {
    return *static_cast<Table*>(static_cast<void*>(mapping.bytes().data()));
  }

  // Never beyond the file, whatever its header says.
  std::span<Slot<V>> usedSlots() { return {slots, std::min(used.load(), tableSize)}; }

  std::atomic<U32> signature;
  std::atomic<U32> used;  // one more than the highest slot that was ever taken
  Slot<V> slots[tableSize];
};

template <class V>
class DrellReader {
 public:
  // Raises std::system_error if the path never had a writer.
  explicit DrellReader(std::string_view path)
      : mapping_(Tolvane::StateDirectory::current(), path, sizeof(Table<V>),
                 Tolvane::SharedMapping::Access::reader) {}

  // Each entry is as it stood at some moment of the call.
  std::vector<V> entries() const {
    std::vector<V> values;
    for (const Slot<V>& slot : Table<V>::in(mapping_).usedSlots()) {
      if (const std::optional<V> value = slot.read()) values.push_back(*value);
    }
    return values;
  }

 private:
  Tolvane::SharedMapping mapping_;
};

// An operation that finds the table not as the writer left it raises the corruption exception.
template <class K, class V>
class DrellWriter {
 public:
  // Raises std::system_error if the path has a writer already, or its file cannot be used.
  explicit DrellWriter(Pilko::String path)
      : rootPath_(std::move(path)),
        mapping_(Tolvane::StateDirectory::current(), rootPath_, sizeof(Table<V>),
                 Tolvane::SharedMapping::Access::owner) {
    emptySlots();
    table_.signature = Table<V>::formatSignature;
  }
  ~DrellWriter() { emptySlots(); }

  const Pilko::String& rootPath() const { return rootPath_; }
  ZelSharedMem::MountStatus mountStatus() const { return mountStatus_; }
  void mountStatusIs(ZelSharedMem::MountStatus status) { mountStatus_ = status; }

  U32 members() const { return index_.size(); }

  std::optional<V> lookup(const K& key) const {
    checkSignature();
    const U32* slot = index_.find(key);
    if (!slot) return {};
    const std::optional<V> value = table_.slots[*slot].read();
    if (!value || value->key() != key) corrupt();
    return value;
  }

  // Keys ascend. `key` need not be present any more.
  std::optional<K> first() const { return keyAt(index_.begin()); }
  std::optional<K> next(const K& key) const {
    auto entry = index_.from(key);
    if (keyAt(entry) == key) ++entry;
    return keyAt(entry);
  }

  void write(const V& value) {
    *directWrite(value.key()) = value;
    directCommit();
  }

  // The key's next value, in the table but unseen until directCommit, which must be the next change. It
  // starts as the present value, or as a default one with the key.
  V* directWrite(const K& key) {
    ZEL_ASSERT(!pending_);
    std::optional<V> value = lookup(key);
    pending_.emplace(key, value ? *index_.find(key) : freeSlot());
    if (!value) value.emplace().keyIs(key);
    return &(table_.slots[pending_->second].spare() = *value);
  }

  void directCommit() {
    ZEL_ASSERT(pending_);
    const auto [key, slot] = *std::exchange(pending_, std::nullopt);
    checkSignature();
    if (table_.slots[slot].spare().key() != key) corrupt();
    if (slot >= table_.used) table_.used = slot + 1;
    table_.slots[slot].commit(/*occupied=*/true);
    index_[key] = slot;
    free_->clearBit(slot);
  }

  std::optional<V> remove(const K& key) {
    ZEL_ASSERT(!pending_);
    const std::optional<V> value = lookup(key);
    if (!value) return {};
    const U32 slot = index_.take(key)->second;
    table_.slots[slot].commit(/*occupied=*/false);
    free_->setBit(slot);
    return value;
  }

 private:
  using Index = Zel::OrderedMap<K, U32>;

  [[noreturn]] void corrupt() const {
    Zel::raise<Pilko::CorruptionDetectedException>("Drell table ", rootPath_, " is corrupt");
  }

  void checkSignature() const {
    if (table_.signature != Table<V>::formatSignature) corrupt();
  }

  std::optional<K> keyAt(const typename Index::Iterator& entry) const {
    checkSignature();
    return entry == entry.end() ? std::nullopt : std::optional((*entry).first);
  }

  U32 freeSlot() const {
    const U32 slot = free_->findBitInSetState(Ulo::IndexPreference::lowest);
    if (slot != Ulo::HBitmap::null()) return slot;
    throw TableFullException(
        Zel::format("Drell table full (occupancy:{} tableSize:{}) {}", {members(), tableSize, rootPath_}));
  }

  // In place, so that readers need not open the table again.
  void emptySlots() {
    for (Slot<V>& slot : table_.usedSlots()) slot.commit(/*occupied=*/false);
  }

  Pilko::String rootPath_;
  Tolvane::SharedMapping mapping_;
  Table<V>& table_ = Table<V>::in(mapping_);
  ZelSharedMem::MountStatus mountStatus_ = ZelSharedMem::MountStatus::local;
  Index index_;
  Ptr<Ulo::HBitmap> free_ = Ulo::hBitmapFactory(/*id=*/0, tableSize, Ulo::BitState::allSet);
  std::optional<std::pair<K, U32>> pending_;  // the key and the slot of a direct write
};

}  // namespace Drell
