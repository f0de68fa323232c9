// A flat hash map in one allocation; an empty one owns no memory. Where each value holds its own key, `KeyOf`
// reads it there and a slot keeps the value alone.
//
// Entries keep their slot for as long as they are in the map, and a walk goes by slot. So the order depends
// only on the sequence of insertions and removals, and a walk, which yields copies, survives any change of
// the map: it visits each entry that stays exactly once. Pointers from find() last until the next change.
#pragma once

#include <cstring>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/pilko/Slab.h"
#include "base/zel/Assert.h"
#include "base/zel/Hash.h"

namespace Zel {

template <class K>
U32 hashedTag(const K& key) {
  return static_cast<U32>(hashOf(key)) | U32{1} << 31;
}

// A change goes from map to map under one key, and each map would hash it anew. So the tag of the last long
// key hashed is kept for the next map that is given the same bytes, unless threads share the maps.
template <class K>
struct LastHashed {
  static constexpr bool kept =
      std::conjunction_v<std::is_trivially_copyable<K>, std::is_default_constructible<K>> &&
      sizeof(K) > 2 * sizeof(U64);

  K key;
  U32 tag = 0;  // no key yet
};
template <class K>
inline LastHashed<K> lastHashed;

template <class K>
[[gnu::noinline]] U32 keptTag(const K& key) {
  if (Pilko::threadControl) return hashedTag(key);
  LastHashed<K>& last = lastHashed<K>;
  if (last.tag == 0 || std::memcmp(&last.key, &key, sizeof(K)) != 0) last = {key, hashedTag(key)};
  return last.tag;
}

template <class K, class V, class KeyOf = void>
class HashMap2018 {
  static constexpr bool keyed = !std::is_void_v<KeyOf>;

 public:
  using Entry = std::pair<K, V>;
  // What a slot holds, and what tryEmplace() points at.
  using Stored = std::conditional_t<keyed, V, Entry>;

  static const K& keyOf(const Stored& stored) {
    if constexpr (keyed) {
      return KeyOf{}(stored);
    } else {
      return stored.first;
    }
  }
  static V& valueOf(Stored& stored) { return const_cast<V&>(valueOf(std::as_const(stored))); }
  static const V& valueOf(const Stored& stored) {
    if constexpr (keyed) {
      return stored;
    } else {
      return stored.second;
    }
  }

  HashMap2018() = default;
  HashMap2018(const HashMap2018& other) : HashMap2018() {
    for (const auto& [key, value] : other) tryEmplace(key, value);
  }
  HashMap2018(HashMap2018&& other) noexcept : table_(std::exchange(other.table_, {})) {}
  HashMap2018& operator=(HashMap2018 other) noexcept {
    std::swap(table_, other.table_);
    return *this;
  }
  ~HashMap2018() { clear(); }

  bool empty() const { return table_.size == 0; }
  U32 size() const { return table_.size; }
  bool contains(const K& key) const { return find(key); }

  const V* find(const K& key) const {
    const Stored* stored = empty() ? nullptr : find(key, tagOf(key));
    return stored ? &valueOf(*stored) : nullptr;
  }
  V* find(const K& key) { return const_cast<V*>(std::as_const(*this).find(key)); }
  V& operator[](const K& key) { return valueOf(*tryEmplace(key, V{}).first); }

  // Inserts unless the key is there. Returns the key's entry and whether it is new.
  std::pair<Stored*, bool> tryEmplace(const K& key, const V& value) {
    const U32 tag = tagOf(key);
    if (Stored* stored = find(key, tag)) return {stored, false};
    return {add(tag, key, value), true};
  }
  // The same, but the value is made only for a new entry. `make` leaves the map alone.
  template <class Make>
  std::pair<Stored*, bool> tryEmplaceWith(const K& key, Make make) {
    const U32 tag = tagOf(key);
    if (Stored* stored = find(key, tag)) return {stored, false};
    return {add(tag, key, make()), true};
  }

  // Removes and returns the key's entry. A map that this empties gives back its memory, unless it is kept for
  // entries to be put back in the slots that they left; releaseIfEmpty() gives it back then.
  std::optional<Entry> take(const K& key, bool keepMemory = false) {
    std::optional<Entry> taken;
    U32* link = empty() ? nullptr : linkTo(key, tagOf(key));
    if (!link) return taken;
    const U32 index = indexOf(*link);
    Slot& slot = table_.slots[index];
    if constexpr (keyed) {
      taken.emplace(keyOf(slot.stored), std::move(slot.stored));
    } else {
      taken.emplace(std::move(slot.stored));
    }
    slot.stored.~Stored();
    slot.tag = vacant;
    *link = std::exchange(slot.next, std::exchange(table_.firstVacant, index));
    if (--table_.size == 0 && !keepMemory) releaseIfEmpty();
    return taken;
  }
  void releaseIfEmpty() {
    if (empty()) std::exchange(table_, {}).deallocate();
  }
  bool erase(const K& key) { return take(key).has_value(); }

  // The map is empty before the first entry's destructor runs.
  void clear() {
    const Table old = std::exchange(table_, {});
    for (U32 index = 0; index < old.used; ++index) {
      if (old.slots[index].tag != vacant) old.slots[index].stored.~Stored();
    }
    old.deallocate();
  }

  bool operator==(const HashMap2018& other) const {
    if (size() != other.size()) return false;
    for (const auto& [key, value] : other) {
      if (const V* mine = find(key); !mine || *mine != value) return false;
    }
    return true;
  }

  class Iterator {
   public:
    explicit Iterator(const HashMap2018& map) : map_(&map) { skipVacant(); }

    Entry operator*() const {
      const Stored& stored = map_->table_.slots[index_].stored;
      return {keyOf(stored), valueOf(stored)};
    }
    void operator++() {
      ++index_;
      skipVacant();
    }
    bool operator==(std::default_sentinel_t) const { return index_ >= map_->table_.used; }

   private:
    void skipVacant() {
      while (index_ < map_->table_.used && map_->table_.slots[index_].tag == vacant) ++index_;
    }

    const HashMap2018* map_;
    U32 index_ = 0;
  };

  Iterator begin() const { return Iterator(*this); }
  std::default_sentinel_t end() const { return {}; }

 private:
  static constexpr U32 none = ~U32{0};
  static constexpr U32 vacant = 0;

  // A link of a bucket's chain holds a slot's index and, above that, the filter bits of all the keys from
  // there on. So a search for an absent key seldom touches a slot, and the end of a chain is 0.
  static constexpr int indexBits = 24;
  static U32 indexOf(U32 link) { return link & ((U32{1} << indexBits) - 1); }
  static U32 filterBit(U32 tag) { return U32{1} << (indexBits + (tag >> (indexBits + 1) & 7)); }

  struct Slot {
    Slot() {}
    ~Slot() {}

    U32 tag;   // the key's hash, never `vacant`
    U32 next;  // the link to the rest of the chain, or the index of the next vacant slot
    union {
      Stored stored;
    };
  };

  // `capacity` slots, a power of two, followed by twice as many buckets.
  struct Table {
    Slot* slots = nullptr;
    U32 capacity = 0;
    U32 used = 0;  // slots from here on have never held an entry
    U32 size = 0;
    U32 firstVacant = none;

    size_t bucketBytes() const { return 2 * sizeof(U32) * capacity; }
    size_t bytes() const { return sizeof(Slot) * capacity + bucketBytes(); }
    U32* buckets() const { return static_cast<U32*>(static_cast<void*>(slots + capacity)); }
    U32& bucket(U32 tag) const { return buckets()[tag & (2 * capacity - 1)]; }
    void deallocate() const {
      if (slots) Pilko::deallocate(slots, bytes());
    }
  };

  static U32 tagOf(const K& key) {
    if constexpr (LastHashed<K>::kept) {
      return keptTag(key);
    } else {
      return hashedTag(key);
    }
  }

  Stored* find(const K& key, U32 tag) const {
    const U32* link = empty() ? nullptr : linkTo(key, tag);
    return link ? &table_.slots[indexOf(*link)].stored : nullptr;
  }

  // The link that leads to the key's slot, or null.
  U32* linkTo(const K& key, U32 tag) const {
    for (U32* link = &table_.bucket(tag); *link & filterBit(tag);) {
      Slot& slot = table_.slots[indexOf(*link)];
      if (slot.tag == tag && keyOf(slot.stored) == key) return link;
      link = &slot.next;
    }
    return nullptr;
  }

  template <class... A>
  Stored* fill(U32 index, U32 tag, A&&... stored) {
    Slot& slot = *new (table_.slots + index) Slot;
    new (&slot.stored) Stored(std::forward<A>(stored)...);
    slot.tag = tag;
    slot.next = table_.bucket(tag);
    table_.bucket(tag) = (slot.next - indexOf(slot.next)) | filterBit(tag) | index;
    ++table_.size;
    return &slot.stored;
  }

  Stored* add(U32 tag, const K& key, const V& value) {
    if (table_.size < table_.capacity) [[likely]]
      return insert(tag, key, value);
    const Entry copy(key, value);  // the arguments may lie in the slots that are about to move
    grow();
    return insert(tag, copy.first, copy.second);
  }

  Stored* insert(U32 tag, const K& key, const V& value) {
    U32 index = table_.firstVacant;
    if (index == none) {
      index = table_.used++;
    } else {
      table_.firstVacant = table_.slots[index].next;
    }
    if constexpr (keyed) {
      return fill(index, tag, value);
    } else {
      return fill(index, tag, key, value);
    }
  }

  // Only a full table grows, so no slot is vacant.
  [[gnu::noinline]] void grow() {
    static_assert(alignof(Slot) <= alignof(void*), "the size of a small table promises no more");
    ZEL_SASSERT(table_.capacity < U32{1} << indexBits, "a hash map holds at most ", table_.capacity,
                " entries");
    Table larger{.capacity = table_.capacity ? 2 * table_.capacity : 1, .used = table_.used};
    larger.slots = static_cast<Slot*>(Pilko::allocate(larger.bytes()));
    std::memset(larger.buckets(), 0, larger.bucketBytes());
    const Table old = std::exchange(table_, larger);
    for (U32 index = 0; index < old.used; ++index) {
      fill(index, old.slots[index].tag, std::move(old.slots[index].stored));
      old.slots[index].stored.~Stored();
    }
    old.deallocate();
  }

  Table table_;
};

}  // namespace Zel
