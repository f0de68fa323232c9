// A flat hash map in one allocation; an empty one owns no memory. Where each value holds its own key, `KeyOf`
// reads it there and a slot keeps the value alone; a key of more than half a line lies in the store that all
// maps of its type share (KeyStore, below), and a slot keeps its number. So does a value of a key type that
// says so (valueInStore).
//
// Entries keep their slot for as long as they are in the map, and a walk goes by slot. So the order depends
// only on the sequence of insertions and removals, and a walk, which yields copies, survives any change of
// the map: it visits each entry that stays exactly once. Pointers from find() last until the next change.
//
// A map of short entries has room within itself for a table of one slot, which its first entry takes: many
// maps hold one entry all their life, and so need no memory of their own.
//
// A table that fills up doubles. A map that empties remembers, in a few bits of its own, the size that its
// table had reached, and once a later filling holds an eighth of that it takes the whole of it at once,
// growing fourfold on the way: a table that fills and empties again and again is not copied through every
// size on the way up each time, and no table is ever more than eight times the entries that it held when it
// grew.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/pilko/Slab.h"
#include "base/zel/Assert.h"
#include "base/zel/Hash.h"

namespace Zel {

template <class K>
inline constexpr bool wrapsNumber = requires { typename K::ZelRep; };
template <class K>
concept Number = std::is_integral_v<K> || std::is_enum_v<K> || wrapsNumber<K>;

// An integer key's four low bits choose its bucket among a line's sixteen, and the rest is hashed: numbers
// given out in turn, as most are, then share lines of buckets, and no keys spread worse than hashed whole.
template <class K>
constexpr U32 hashedTag(const K& key) {
  if constexpr (Number<K>) {
    U64 number;
    if constexpr (wrapsNumber<K>) {
      number = key.value();
    } else {
      number = static_cast<U64>(key);
    }
    return (static_cast<U32>(hashOf(number >> 4)) ^ static_cast<U32>(number & 15)) | U32{1} << 31;
  } else {
    return static_cast<U32>(hashOf(key)) | U32{1} << 31;
  }
}

// The bytes of a key from `offset` on, as one piece of the comparisons below.
template <class Piece, class K>
[[gnu::always_inline]] inline Piece bytesAt(const K& key, size_t offset) {
  Piece bytes;
  std::memcpy(&bytes, static_cast<const char*>(static_cast<const void*>(&key)) + offset, sizeof bytes);
  return bytes;
}

// Whether two keys have the same bytes, padding too. A key is compared 16 bytes at a time, the last piece
// overlapping the one before where the length is not a multiple of 16, with one branch at the end, since keys
// that are compared are nearly always equal.
template <class K>
[[gnu::always_inline]] inline bool sameBytes(const K& a, const K& b) {
  if constexpr (sizeof(K) >= 16) {
    using Piece = U64 __attribute__((vector_size(16)));
    Piece differ{};
#pragma GCC unroll 8
    for (size_t offset = 0; offset + sizeof(Piece) <= sizeof(K); offset += sizeof(Piece)) {
      differ |= bytesAt<Piece>(a, offset) ^ bytesAt<Piece>(b, offset);
    }
    if constexpr (sizeof(K) % sizeof(Piece) != 0) {
      differ |= bytesAt<Piece>(a, sizeof(K) - sizeof(Piece)) ^ bytesAt<Piece>(b, sizeof(K) - sizeof(Piece));
    }
    return (differ[0] | differ[1]) == 0;
  } else {
    return std::memcmp(&a, &b, sizeof(K)) == 0;
  }
}

// The same, with the pieces' byte masks joined and read as one word: a few instructions fewer, for code that
// is apart from the maps. Inlined into map code, the masks keep the inliner from taking in the code around
// them, so the maps use the form above.
template <class K>
[[gnu::always_inline]] inline bool sameBytesMasked(const K& a, const K& b) {
#ifdef __SSE2__
  if constexpr (sizeof(K) >= 16) {
    using Piece = char __attribute__((vector_size(16)));
    Piece same = bytesAt<Piece>(a, 0) == bytesAt<Piece>(b, 0);
#pragma GCC unroll 8
    for (size_t offset = sizeof(Piece); offset + sizeof(Piece) <= sizeof(K); offset += sizeof(Piece)) {
      same &= bytesAt<Piece>(a, offset) == bytesAt<Piece>(b, offset);
    }
    if constexpr (sizeof(K) % sizeof(Piece) != 0) {
      same &= bytesAt<Piece>(a, sizeof(K) - sizeof(Piece)) == bytesAt<Piece>(b, sizeof(K) - sizeof(Piece));
    }
    return __builtin_ia32_pmovmskb128(same) == 0xffff;
  }
#endif
  return sameBytes(a, b);
}

// A change goes from map to map under one key, and each map would hash it anew. So the tag of the last long
// key hashed is kept for the next map that is given the same bytes, with the key's number in its store
// (below) while it has one, unless threads share the maps.
template <class K>
struct LastHashed {
  static constexpr bool kept =
      std::conjunction_v<std::is_trivially_copyable<K>, std::is_default_constructible<K>> &&
      sizeof(K) > 2 * sizeof(U64);

  static constexpr U32 unknown = ~U32{0} - 1;

  // Where the default key's tag can be known before the program runs, that key is the last hashed until
  // another is, so that every key is compared with it; else no key is until one is hashed.
  static constexpr bool defaultFirst = requires { typename std::integral_constant<U32, hashedTag(K{})>; };

  // Bytes, padding too: a key copied field by field may differ from its source in them alone.
  bool holds(const K& key) const { return (defaultFirst || tag != 0) && sameBytes(this->key, key); }
  // The same, apart from map code (sameBytesMasked).
  bool holdsMasked(const K& key) const {
    return (defaultFirst || tag != 0) && sameBytesMasked(this->key, key);
  }
  void is(const K& key) { is(key, hashedTag(key), unknown); }
  void is(const K& key, U32 tag, U32 id) {
    std::memcpy(static_cast<void*>(&this->key), &key, sizeof(K));
    this->tag = tag;
    this->id = id;
    published = nullptr;
  }

  static constexpr U32 firstTag() {
    if constexpr (defaultFirst) {
      return hashedTag(K{});
    } else {
      return 0;
    }
  }

  alignas(16) K key{};
  U32 tag = firstTag();  // 0 while no key is
  U32 id = unknown;      // the key's number in its store, or none where no map holds it
  // The copy of this key that a delivery hands to its handlers, if one does (PublishedKey, below).
  const K* published = nullptr;
};
template <class K>
inline LastHashed<K> lastHashed;

// A delivery hands its handlers a copy of the changed key, which they look up in map after map. Where the key
// is the last hashed, the copy is known as such by its address alone while the delivery lasts, until another
// key is hashed; one that another key has displaced meanwhile is not named again on the way out.
template <class K>
class PublishedKey {
 public:
  // For a key that lies in the store under that number, which the last hashed knows unless other keys have
  // been hashed since.
  PublishedKey(const K& copy, U32 id) {
    LastHashed<K>& last = lastHashed<K>;
    if (Pilko::threadControl || id >= LastHashed<K>::unknown || last.id != id) return;
    copy_ = &copy;
    outer_ = std::exchange(last.published, &copy);
  }
  PublishedKey(const PublishedKey&) = delete;
  PublishedKey& operator=(const PublishedKey&) = delete;
  ~PublishedKey() {
    if (copy_ && lastHashed<K>.published == copy_) lastHashed<K>.published = outer_;
  }

 private:
  const K* copy_ = nullptr;
  const K* outer_ = nullptr;
};

template <class K>
[[gnu::noinline]] bool sameFields(const K& stored, const K& key) {
  return stored == key;
}

// Whether a stored key is the one sought. Equal bytes make equal keys, and after an equal tag they nearly
// always are: their comparison is a few instructions in place, where that of the fields may be a call.
template <class K>
[[gnu::always_inline]] inline bool sameKey(const K& stored, const K& key) {
  if constexpr (LastHashed<K>::kept) {
    return sameBytes(stored, key) || sameFields(stored, key);
  } else {
    return stored == key;
  }
}

template <class K>
[[gnu::noinline]] U32 newTag(const K& key) {
  if (Pilko::threadControl) return hashedTag(key);
  lastHashed<K>.is(key);
  return lastHashed<K>.tag;
}

// The key's tag. Unless threads share the maps, the key is then the last hashed. Threads that share them only
// read the last hashed, which none of them changes, so its tag still answers for its key.
template <class K>
[[gnu::noinline]] U32 keptTag(const K& key) {
  const LastHashed<K>& last = lastHashed<K>;
  if (&key == last.published || last.holdsMasked(key)) [[likely]]
    return last.tag;
  return newTag(key);
}

// A long key that several maps hold is stored once for all the maps of its type, with the number of maps that
// hold it, and a map's slot holds its number. So each map writes a few bytes a key, and the maps that one
// change goes through read one line of it. A stored key never moves: a reference to it lasts as long as a map
// holds it. Once no map holds a key, the store keeps no more than its first page; it is locked where threads
// share maps.
//
// A map that holds every key that the store does finds each itself, and a key that it lacks is new to the
// store. So the store indexes its keys only once a map that lacks one of them looks a key up, and forgets the
// index when it empties: a store that one map fills after each emptying is never indexed.
template <class K>
class KeyStore {
 public:
  static constexpr U32 none = ~U32{0};

  static KeyStore& instance() { return store; }

  const K& key(U32 id) const {
    const int page = pageOf(id);
    return pages_[page][id - firstOf(page)];
  }

  // One more holder, as a map, holds the key, whose tag is given, and the key's number is returned. A change
  // that goes from map to map under one key finds its number with the last hashed. A map that lacks the key
  // holds `held` other keys of the store: where that is every one, the key is new to the store, and is not
  // looked up there.
  U32 hold(const K& key, U32 tag, U32 held = none) {
    const LastHashed<K>& last = lastHashed<K>;
    if (!Pilko::threadControl && last.id < LastHashed<K>::unknown && last.tag == tag &&
        (&key == last.published || last.holds(key))) {
      ++records_[last.id].holders;
      return last.id;
    }
    return holdAnew(key, tag, held, false);
  }
  // The same for the key that was hashed last, whose tag has just been taken.
  U32 holdLastHashed(const K& key, U32 tag, U32 held = none) {
    const LastHashed<K>& last = lastHashed<K>;
    if (!Pilko::threadControl && last.id < LastHashed<K>::unknown) {
      ++records_[last.id].holders;
      return last.id;
    }
    return holdAnew(key, tag, held, true);
  }
  void release(U32 id) {
    if (Pilko::threadControl || records_[id].holders == 1) return releaseLast(id);
    --records_[id].holders;
  }

 private:
  struct Record {
    U32 tag;
    U32 next;  // while indexed, the chain's next number and 1, or 0 at its end; once free, the next free one
    U32 holders;
  };

  // `hashed` says that the key is the last hashed. Where threads share the maps, no key is.
  [[gnu::noinline]] U32 holdAnew(const K& key, U32 tag, U32 held, bool hashed) {
    if (Pilko::threadControl) [[unlikely]] {
      const std::lock_guard lock(mutex_);
      return holdOrAdd(held == live_ ? none : idOf(key, tag), key, tag);
    }
    LastHashed<K>& last = lastHashed<K>;
    const bool lastKey = hashed || (last.tag == tag && last.holds(key));
    U32 id = lastKey ? last.id : LastHashed<K>::unknown;
    if (id == LastHashed<K>::unknown) id = held == live_ ? none : idOf(key, tag);
    id = holdOrAdd(id, key, tag);
    if (lastKey) last.id = id;
    return id;
  }
  // One more holder of the key of number `id`, or the key added where that is none.
  U32 holdOrAdd(U32 id, const K& key, U32 tag) {
    if (id == none) return add(key, tag);
    ++records_[id].holders;
    return id;
  }
  [[gnu::noinline]] void releaseLast(U32 id) {
    const auto lock = lockIfThreaded();
    if (--records_[id].holders == 0) forget(id);
  }

  // Page 0 holds numbers 0 to 3, and each page after it as many as all those before.
  static constexpr U32 firstPage = 4;
  static constexpr size_t pageAlignment = 64;  // a key of a line's length takes one line
  static int pageOf(U32 id) { return std::bit_width(id | (firstPage - 1)) - 2; }
  static U32 firstOf(int page) { return page ? U32{1} << (page + 1) : 0; }

  std::unique_lock<std::mutex> lockIfThreaded() {
    return Pilko::threadControl ? std::unique_lock(mutex_) : std::unique_lock<std::mutex>();
  }

  U32* buckets() const { return static_cast<U32*>(static_cast<void*>(records_ + capacity_)); }
  U32& bucket(U32 tag) const { return buckets()[tag & (2 * capacity_ - 1)]; }
  size_t indexBytes(U32 capacity) const { return (sizeof(Record) + 2 * sizeof(U32)) * capacity; }

  // Apart, so that a key new to the store is added without the registers of a search.
  [[gnu::noinline]] U32 idOf(const K& key, U32 tag) {
    if (live_ == 0) return none;
    if (!indexed_) index();
    for (U32 link = bucket(tag); link;) {
      const U32 id = link - 1;
      if (records_[id].tag == tag && sameKey(this->key(id), key)) return id;
      link = records_[id].next;
    }
    return none;
  }

  U32 add(const K& key, U32 tag) {
    if (firstFree_ == none && used_ == capacity_) grow();
    U32 id = firstFree_;
    if (id == none) {
      id = used_++;
    } else {
      firstFree_ = records_[id].next;
    }
    std::memcpy(static_cast<void*>(pages_[pageOf(id)] + (id - firstOf(pageOf(id)))), &key, sizeof(K));
    records_[id] = {tag, indexed_ ? std::exchange(bucket(tag), id + 1) : 0, 1};
    ++live_;
    return id;
  }

  void forget(U32 id) {
    if (indexed_) {
      U32* link = &bucket(records_[id].tag);
      while (*link != id + 1) link = &records_[*link - 1].next;
      *link = records_[id].next;
    }
    records_[id].next = std::exchange(firstFree_, id);
    if (lastHashed<K>.id == id) lastHashed<K>.id = none;  // no map holds it now
    if (--live_ == 0) clear();
  }

  // Only a full store grows, so every number below `used_` is held. It grows as a map does toward the
  // capacity that it reached before it last emptied, so that a store that fills and empties again and again
  // is not indexed anew at every size on the way up.
  [[gnu::noinline]] void grow() {
    ZEL_SASSERT(capacity_ < U32{1} << 31, "a key store holds at most ", capacity_, " keys");
    const U32 capacity = !capacity_                  ? firstPage
                         : 2 * capacity_ >= reached_ ? 2 * capacity_
                         : capacity_ * 8 >= reached_ ? reached_
                                                     : std::min(4 * capacity_, reached_ / 8);
    Record* const records = static_cast<Record*>(Pilko::allocate(indexBytes(capacity)));
    const int first = pageOf(capacity_);
    int page = first;
    try {
      for (; firstOf(page) < capacity; ++page) {
        const size_t keys = page ? firstOf(page) : firstPage;
        pages_[page] = static_cast<K*>(::operator new(sizeof(K) * keys, std::align_val_t{pageAlignment}));
      }
    } catch (...) {
      while (page > first) ::operator delete(pages_[--page], std::align_val_t{pageAlignment});
      Pilko::deallocate(records, indexBytes(capacity));
      throw;
    }
    Record* const old = std::exchange(records_, records);
    const U32 oldCapacity = std::exchange(capacity_, capacity);
    if (old) std::memcpy(static_cast<void*>(records_), old, sizeof(Record) * used_);
    if (indexed_) index();
    if (old) Pilko::deallocate(old, indexBytes(oldCapacity));
  }

  // Every key held, each at the head of its chain in the order of their numbers.
  [[gnu::noinline]] void index() {
    std::memset(buckets(), 0, 2 * sizeof(U32) * capacity_);
    for (U32 id = 0; id < used_; ++id) {
      if (records_[id].holders) records_[id].next = std::exchange(bucket(records_[id].tag), id + 1);
    }
    indexed_ = true;
  }

  // The first page stays, as slabs do: a key type that a map holds now and then is not stored afresh each
  // time.
  void clear() {
    used_ = 0;
    firstFree_ = none;
    indexed_ = false;
    if (capacity_ == firstPage) return;
    for (int page = 0; firstOf(page) < capacity_; ++page) {
      ::operator delete(pages_[page], std::align_val_t{pageAlignment});
    }
    Pilko::deallocate(records_, indexBytes(capacity_));
    records_ = nullptr;
    reached_ = std::exchange(capacity_, 0);
  }

  static KeyStore store;

  K* pages_[32] = {};
  Record* records_ = nullptr;  // `capacity_` of them, followed by twice as many buckets
  U32 capacity_ = 0;
  U32 reached_ = 0;  // the capacity before the store last emptied
  U32 used_ = 0;     // numbers from here on have never been given
  U32 live_ = 0;
  U32 firstFree_ = none;
  bool indexed_ = false;  // the buckets hold every key held, and none but those
  std::mutex mutex_;
};
template <class K>
constinit KeyStore<K> KeyStore<K>::store;

// Whether the key of that number in the store is `key`, the last hashed, which then learns its number: the
// next map that looks it up knows it by that alone. Apart, so that a search by number stays short.
template <class K>
[[gnu::noinline]] bool isStoredKey(U32 id, const K& key) {
  if (!sameKey(KeyStore<K>::instance().key(id), key)) return false;
  if (!Pilko::threadControl) lastHashed<K>.id = id;
  return true;
}

// The value of a map whose key lies in the store.
template <class V>
struct StoredKeyAnd {
  U32 keyId;
  V value;
};

// Whether a map's long value of this key type lies in the store too: for a type whose values are mostly keys
// that other maps hold at the same time, so that an entry takes a few bytes and a value taken out need not be
// hashed again to be looked up. ZEL_STORED_VALUE says so.
template <class V>
inline constexpr bool valueInStore = false;

// An entry of a map whose value lies in the store: the value's number and tag.
template <class K>
struct KeyAndStoredValue {
  K key;
  U32 valueId;
  U32 valueTag;
};

template <class K, class V, class KeyOf = void>
class HashMap2018 {
  static constexpr bool keyed = !std::is_void_v<KeyOf>;
  // A key of more than half a line: a shorter one costs a map's slot less than the store's lookup costs.
  static constexpr bool keyStored = !keyed && LastHashed<K>::kept && sizeof(K) > 4 * sizeof(U64);
  static constexpr bool valueStored = !keyed && !keyStored && valueInStore<V>;
  using Keys = KeyStore<K>;
  using Values = KeyStore<V>;
  static_assert(!valueStored || (LastHashed<V>::kept && sizeof(V) > 4 * sizeof(U64)),
                "a value stored is long");

 public:
  using Entry = std::pair<K, V>;
  // What a slot holds, and what tryEmplace() points at.
  using Stored =
      std::conditional_t<keyed, V,
                         std::conditional_t<keyStored, StoredKeyAnd<V>,
                                            std::conditional_t<valueStored, KeyAndStoredValue<K>, Entry>>>;

  static const K& keyOf(const Stored& stored) {
    if constexpr (keyed) {
      return KeyOf{}(stored);
    } else if constexpr (keyStored) {
      return Keys::instance().key(stored.keyId);
    } else if constexpr (valueStored) {
      return stored.key;
    } else {
      return stored.first;
    }
  }
  // The key's number in the store, where it lies there.
  static U32 idOf(const Stored& stored) {
    if constexpr (keyStored) {
      return stored.keyId;
    } else {
      return LastHashed<K>::unknown;
    }
  }
  // A value that lies in the store is shared: it changes by valueIs() alone.
  static V& valueOf(Stored& stored)
    requires(!valueStored)
  {
    return const_cast<V&>(valueOf(std::as_const(stored)));
  }
  static const V& valueOf(const Stored& stored) {
    if constexpr (keyed) {
      return stored;
    } else if constexpr (keyStored) {
      return stored.value;
    } else if constexpr (valueStored) {
      return Values::instance().key(stored.valueId);
    } else {
      return stored.second;
    }
  }
  static void valueIs(Stored& stored, const V& value) {
    if constexpr (valueStored) {
      const U32 tag = tagOf(value);
      const U32 id = Values::instance().holdLastHashed(value, tag);
      Values::instance().release(std::exchange(stored.valueId, id));
      stored.valueTag = tag;
    } else {
      valueOf(stored) = value;
    }
  }

  HashMap2018() = default;
  HashMap2018(const HashMap2018& other) : HashMap2018() {
    for (const auto& [key, value] : other) tryEmplace(key, value);
  }
  HashMap2018(HashMap2018&& other) noexcept { swap(other); }
  HashMap2018& operator=(HashMap2018 other) noexcept {
    swap(other);
    return *this;
  }
  ~HashMap2018() { clear(); }

  bool empty() const { return table_.size == 0; }
  U32 size() const { return table_.size; }
  bool contains(const K& key) const { return find(key); }

  const V* find(const K& key) const {
    const Stored* stored = empty() ? nullptr : slotOf(key, tagOf(key));
    return stored ? &valueOf(*stored) : nullptr;
  }
  V* find(const K& key)
    requires(!valueStored)
  {
    return const_cast<V*>(std::as_const(*this).find(key));
  }
  V& operator[](const K& key)
    requires(!valueStored)
  {
    return valueOf(*tryEmplace(key, V{}).first);
  }

  // Inserts unless the key is there. Returns the key's entry and whether it is new.
  std::pair<Stored*, bool> tryEmplace(const K& key, const V& value) {
    const U32 tag = tagOf(key);
    if (Stored* stored = find(key, tag)) return {stored, false};
    return {add</*hashed=*/true>(tag, key, value), true};
  }
  // The same, but the value is made only for a new entry, and moved in. `make` leaves the map alone.
  template <class Make>
  std::pair<Stored*, bool> tryEmplaceWith(const K& key, Make make) {
    const U32 tag = tagOf(key);
    if (Stored* stored = find(key, tag)) return {stored, false};
    return {add</*hashed=*/false>(tag, key, make()), true};
  }

  // An empty map that is about to take `entries` takes a table for them all at once.
  void reserve(U32 entries) {
    if (table_.slots || entries <= 1) return;
    ZEL_SASSERT(entries <= U32{1} << indexBits, "a hash map holds at most ", U32{1} << indexBits, " entries");
    Table reserved{.capacity = std::bit_ceil(entries), .reachedLog = table_.reachedLog};
    reserved.slots = static_cast<Slot*>(Pilko::allocate(reserved.bytes()));
    reserved.clearBuckets();
    table_ = reserved;
  }

  // Removes and returns the key's entry. A map that this empties gives back its memory, unless it is kept for
  // entries to be put back in the slots that they left; releaseIfEmpty() gives it back then. Either way the
  // map remembers how large its table had grown. A value from the store is often looked up next as a key, and
  // so is the last hashed.
  std::optional<Entry> take(const K& key, bool keepMemory = false) {
    std::optional<Entry> taken;
    const auto [link, index] = empty() ? Link{} : linkTo(key, tagOf(key));
    if (!link) return taken;
    Slot& slot = table_.slots[index];
    if constexpr (keyed) {
      taken.emplace(keyOf(slot.stored), std::move(slot.stored));
    } else if constexpr (keyStored) {
      taken.emplace(keyOf(slot.stored), std::move(slot.stored.value));
      Keys::instance().release(slot.stored.keyId);
    } else if constexpr (valueStored) {
      const V& value = valueOf(slot.stored);
      if (!Pilko::threadControl) lastHashed<V>.is(value, slot.stored.valueTag, slot.stored.valueId);
      taken.emplace(slot.stored.key, value);
      Values::instance().release(slot.stored.valueId);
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
    if (empty()) release(std::exchange(table_, table_.emptied()));
  }
  bool erase(const K& key) { return take(key).has_value(); }

  // The map is empty before the first entry's destructor runs.
  void clear() {
    const Table old = std::exchange(table_, table_.emptied());
    for (U32 index = 0; index < old.used; ++index) {
      if (old.slots[index].tag == vacant) continue;
      if constexpr (keyStored) Keys::instance().release(old.slots[index].stored.keyId);
      if constexpr (valueStored) Values::instance().release(old.slots[index].stored.valueId);
      old.slots[index].stored.~Stored();
    }
    release(old);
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

    // A walk is often followed by a lookup of each key that it yields in other maps, which then need not
    // hash it again.
    Entry operator*() const {
      const Slot& slot = map_->table_.slots[index_];
      if constexpr (LastHashed<K>::kept) {
        if (!Pilko::threadControl) lastHashed<K>.is(keyOf(slot.stored), slot.tag, idOf(slot.stored));
      }
      return {keyOf(slot.stored), valueOf(slot.stored)};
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

  // A table that the last filling grew to this share of the one that it reached takes the whole of it.
  static constexpr U32 refillShare = 8;

  // `capacity` slots, a power of two, followed by twice as many buckets.
  struct Table {
    Slot* slots = nullptr;
    U32 capacity = 0;
    U32 used : indexBits + 1 = 0;               // slots from here on have never held an entry
    U32 reachedLog : 32 - (indexBits + 1) = 0;  // log2 of the capacity that the last filling reached
    U32 size = 0;
    U32 firstVacant = none;

    // The same map, empty and with no memory, remembering the table that this one's filling reached: the
    // capacity that its largest number of entries took, or what an earlier filling reached where it has no
    // table.
    Table emptied() const {
      return {.reachedLog = slots ? static_cast<U32>(std::countr_zero(std::bit_ceil(static_cast<U32>(used))))
                                  : reachedLog};
    }
    // The capacity of a full table's successor: twice its own, or the one that the last filling reached, once
    // this one holds a share of it, and four times its own on the way up to that share.
    U32 grownCapacity() const {
      if (!capacity) return 1;
      const U32 reached = U32{1} << reachedLog;
      if (2 * capacity >= reached) return 2 * capacity;
      return capacity * refillShare >= reached ? reached : std::min(4 * capacity, reached / refillShare);
    }

    size_t bucketBytes() const { return 2 * sizeof(U32) * capacity; }
    size_t bytes() const { return sizeof(Slot) * capacity + bucketBytes(); }
    U32* buckets() const { return static_cast<U32*>(static_cast<void*>(slots + capacity)); }
    // Many maps hold one entry all their life: their two buckets are cleared without a call.
    void clearBuckets() const {
      if (capacity == 1) return static_cast<void>(std::memset(buckets(), 0, 2 * sizeof(U32)));
      std::memset(buckets(), 0, bucketBytes());
    }
    U32& bucket(U32 tag) const { return buckets()[tag & (2 * capacity - 1)]; }
  };

  // Entries that can be copied as bytes, of a slot no longer than two words: the room then costs no more than
  // the block that it spares.
  static constexpr bool hasRoom = std::is_trivially_copy_constructible_v<Stored> &&
                                  std::is_trivially_destructible_v<Stored> && sizeof(Slot) <= 2 * sizeof(U64);
  struct Room {
    alignas(Slot) std::byte bytes[sizeof(Slot) + 2 * sizeof(U32)];
  };
  struct NoRoom {};

  Slot* room() { return static_cast<Slot*>(static_cast<void*>(&room_)); }

  void release(const Table& table) {
    if constexpr (hasRoom) {
      if (table.slots == room()) return;
    }
    if (table.slots) Pilko::deallocate(table.slots, table.bytes());
  }

  // A table in the room goes with its bytes.
  void swap(HashMap2018& other) noexcept {
    std::swap(table_, other.table_);
    if constexpr (hasRoom) {
      std::swap(room_, other.room_);
      if (table_.slots == other.room()) table_.slots = room();
      if (other.table_.slots == room()) other.table_.slots = other.room();
    }
  }

  template <class T>
  static U32 tagOf(const T& key) {
    if constexpr (LastHashed<T>::kept) {
      return keptTag(key);
    } else {
      return hashedTag(key);
    }
  }

  static bool holdsKey(const Stored& stored, const K& key) {
    if constexpr (keyStored) {
      if (stored.keyId == lastHashed<K>.id && !Pilko::threadControl) return true;
      return isStoredKey(stored.keyId, key);
    } else {
      return sameKey(keyOf(stored), key);
    }
  }

  Stored* find(const K& key, U32 tag) const { return empty() ? nullptr : slotOf(key, tag); }

  // The slot that linkTo() leads to, in a map that is not empty: the caller asks that before it takes the
  // tag, which may be a call.
  Stored* slotOf(const K& key, U32 tag) const {
    const Link found = linkTo(key, tag);
    return found.link ? &table_.slots[found.index].stored : nullptr;
  }

  // The link that leads to the key's slot, and the slot's index; a null link where the key is absent. The
  // tag is tagOf(key), just taken, so the key is the last hashed, and a stored key whose number that knows is
  // the one sought without a look at it.
  struct Link {
    U32* link = nullptr;
    U32 index = 0;
  };
  Link linkTo(const K& key, U32 tag) const {
    for (U32* link = &table_.bucket(tag); *link & filterBit(tag);) {
      const U32 index = indexOf(*link);
      Slot& slot = table_.slots[index];
      if (slot.tag == tag && holdsKey(slot.stored, key)) return {link, index};
      link = &slot.next;
    }
    return {};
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

  // `hashed` says that the key is the last hashed: nothing has hashed another since its tag was taken.
  template <bool hashed, class Value>
  Stored* add(U32 tag, const K& key, Value&& value) {
    if (table_.size < table_.capacity) [[likely]]
      return insert<hashed>(tag, key, std::forward<Value>(value));
    if constexpr (hasRoom) {
      if (!table_.slots) {
        table_ = {.slots = room(), .capacity = 1, .reachedLog = table_.reachedLog};
        table_.clearBuckets();
        return insert<hashed>(tag, key, std::forward<Value>(value));
      }
    }
    Entry copy(key, std::forward<Value>(value));  // the arguments may lie in the slots that are about to move
    grow();
    return insert<hashed>(tag, copy.first, std::move(copy.second));
  }

  template <bool hashed, class Value>
  Stored* insert(U32 tag, const K& key, Value&& value) {
    if constexpr (keyStored) {
      Keys& keys = Keys::instance();
      U32 id;
      if constexpr (hashed) {
        id = keys.holdLastHashed(key, tag, table_.size);
      } else {
        id = keys.hold(key, tag, table_.size);
      }
      try {
        return fill(vacantIndex(), tag, id, std::forward<Value>(value));
      } catch (...) {
        Keys::instance().release(id);
        throw;
      }
    } else if constexpr (valueStored) {
      const U32 valueTag = tagOf(value);
      const U32 id = Values::instance().holdLastHashed(value, valueTag);
      try {
        return fill(vacantIndex(), tag, key, id, valueTag);
      } catch (...) {
        Values::instance().release(id);
        throw;
      }
    } else if constexpr (keyed) {
      return fill(vacantIndex(), tag, std::forward<Value>(value));
    } else {
      return fill(vacantIndex(), tag, key, std::forward<Value>(value));
    }
  }

  U32 vacantIndex() {
    U32 index = table_.firstVacant;
    if (index == none) {
      index = table_.used++;
    } else {
      table_.firstVacant = table_.slots[index].next;
    }
    return index;
  }

  // Only a full table grows, so no slot is vacant.
  [[gnu::noinline]] void grow() {
    static_assert(alignof(Slot) <= alignof(void*), "the size of a small table promises no more");
    ZEL_SASSERT(table_.capacity < U32{1} << indexBits, "a hash map holds at most ", table_.capacity,
                " entries");
    Table larger{.capacity = table_.grownCapacity(), .used = table_.used, .reachedLog = table_.reachedLog};
    larger.slots = static_cast<Slot*>(Pilko::allocate(larger.bytes()));
    larger.clearBuckets();
    const Table old = std::exchange(table_, larger);
    for (U32 index = 0; index < old.used; ++index) {
      fill(index, old.slots[index].tag, std::move(old.slots[index].stored));
      old.slots[index].stored.~Stored();
    }
    release(old);
  }

  Table table_;
  [[no_unique_address]] std::conditional_t<hasRoom, Room, NoRoom> room_;
};

}  // namespace Zel
