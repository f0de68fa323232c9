/*
 * Keeps an exact-match table in local memory, where a later process can take it up again. The area
 * holds a header, the scopes and the slots; a slot has a scope code, a key and a result, and is
 * vacant if its code is none. The hash chains and the list of vacant slots live only in the
 * process, and load() rebuilds them. One key may fill several slots, but their scopes never share
 * a FAP. Stores are ordered so that load() can make sense of an area whose writer stopped halfway.
 */
#include "platform/shadow/ManagedTable.h"

#include <algorithm>
#include <bit>

#include "base/zel/Trace.h"
#include "platform/shadow/Stored.h"

ZEL_TRACE_FACILITY("ShadowLib")

namespace ShadowLib {

using Quillix::Fapmask;

namespace {

using Header = ManagedEmTable::Header;
// The header is read back from local memory and the scopes begin right after it, so a change of
// its size moves everything behind it.
static_assert(sizeof(Header) == 56);

size_t scopeBytes(const TableHelper& helper) {
  return ScopeCodes::capacityFor(helper.numEntries()) * sizeof(Fapmask);
}

size_t slotBytes(const TableHelper& helper) {
  return sizeof(ScopeCodes::Code) + helper.keyLengthBytes() + helper.resultLengthBytes();
}

ManagedEmTable::Bytes padded(const U8* bytes, U32 length) {
  ManagedEmTable::Bytes result{};
  std::memcpy(result.data(), bytes, length);
  return result;
}

}  // namespace

U64 ManagedEmTable::areaBytes(const TableHelper& helper) {
  // padded() copies keys and results into a Bytes, so neither may be longer.
  ZEL_ASSERT(helper.keyLengthBytes() <= sizeof(Bytes) && helper.resultLengthBytes() <= sizeof(Bytes));
  return sizeof(Header) + scopeBytes(helper) + U64{helper.numEntries()} * slotBytes(helper);
}

// The header is enough: with no slots used and no replacement pending, load() looks at no slot.
void ManagedEmTable::format(std::span<U8> area) { std::memset(area.data(), 0, sizeof(Header)); }

// The area must have at least areaBytes() bytes and hold either a formatted header or a table left
// by an earlier process with the same lengths and number of entries.
ManagedEmTable::ManagedEmTable(Ptr<const TableHelper> helper, Ptr<Tolvane::TolvaneChunk> chunk,
                               std::span<U8> area, std::string_view name)
    : ManagedTableBase(helper),
      chunk_(std::move(chunk)),
      name_(name),
      keyBytes_(helper->keyLengthBytes()),
      resultBytes_(helper->resultLengthBytes()),
      slotBytes_(slotBytes(*helper)),
      header_(area.data()),
      scopes_(area.subspan(sizeof(Header), scopeBytes(*helper)), *chunk_),
      slots_(area.subspan(sizeof(Header) + scopeBytes(*helper))) {
  load();
}

// The key padded with zeros, read in place: the first and the last word's width of its bytes, which overlap
// where it is shorter than two words, each shifted to where it lies in the key.
ManagedEmTable::Words ManagedEmTable::words(const U8* key) const {
  // Byte 0 must be the lowest of a word, so that a shift by 8 bits moves the contents by one byte
  // of the key.
  static_assert(std::endian::native == std::endian::little);
  const U32 n = keyBytes_;
  const auto firstAndLast = [&]<class Word>(Word) -> U64 {
    // For 6 bytes and a 4-byte word, the second fetch reads bytes 2 to 5 and is shifted by 16
    // bits. Bytes 2 and 3 then meet their own copies, which the OR leaves unchanged.
    return fetch<Word>(key) | U64{fetch<Word>(key + n - sizeof(Word))} << 8 * (n - sizeof(Word));
  };
  // For 12 bytes the second fetch reads bytes 4 to 11, and the shift by 32 bits drops 4 to 7,
  // which the first word has. No byte outside the key is read.
  if (n > sizeof(U64))
    return {fetch<U64>(key), fetch<U64>(key + n - sizeof(U64)) >> 8 * (2 * sizeof(U64) - n)};
  if (n == sizeof(U64)) return {fetch<U64>(key), 0};
  if (n >= sizeof(U32)) return {firstAndLast(U32{}), 0};
  if (n >= sizeof(U16)) return {firstAndLast(U16{}), 0};
  return {n ? *key : U64{0}, 0};
}

// The mask works only because the number of buckets is a power of two.
size_t ManagedEmTable::bucketOf(const Words& key) const { return Zel::hashOf(key) & (buckets_.size() - 1); }

bool ManagedEmTable::holds(U32 slot, const Words& key) const { return words(keyAt(slot)) == key; }

void ManagedEmTable::forEachSlot(const U8* key, auto visit) const {
  if (buckets_.empty()) return;
  const Words words = this->words(key);
  for (U32 slot = buckets_[bucketOf(words)]; slot != noSlot; slot = next_[slot]) {
    if (holds(slot, words)) visit(slot);
  }
}

void ManagedEmTable::load() {
  const auto header = fetch<Header>(header_);
  // A larger count would lead the loop below past the end of the slots.
  if (header.slotsUsed > helper()->numEntries() || header.replacing > 1) {
    ZEL_TRACE(0, "table ", name_, " in local memory has a damaged header (", header.slotsUsed,
              " slots used, ", header.replacing, " replacing); it starts empty");
    // format() writes with a plain memset, so the chunk is told beforehand.
    chunk_->willStore(header_, sizeof(Header));
    format({header_, sizeof(Header)});
    return;
  }

  next_.resize(header.slotsUsed);
  for (U32 slot = 0; slot < slots(); ++slot) {
    if (code(slot) != ScopeCodes::none && !sound(slot)) {
      ZEL_TRACE(0, "table ", name_, " in local memory has a damaged entry in slot ", slot, "; it is dropped");
      store(codeAt(slot), ScopeCodes::none);
    }
    // Read again, so that an entry dropped just above becomes vacant like any other.
    if (code(slot) == ScopeCodes::none) {
      vacant_.push_back(slot);
      continue;
    }
    scopes_.adopt(code(slot));
    link(slot);
  }

  if (!header.replacing) return;
  const Entry& replacement = header.replacement;
  const Overlap overlap = overlapOf(replacement.fapmask, replacement.key.data(), replacement.result.data());
  // The flag is still set if the writer stopped during replace(). If the new entry was already in
  // place, a full table is no obstacle, because replace() takes it out before inserting it again.
  if (sound(replacement) && (overlap.heldAlready || roomFor(overlap))) return replace(replacement);
  ZEL_TRACE(0, "table ", name_, " in local memory has a damaged entry being put in place; it is dropped");
  store<U32>(header_ + offsetof(Header, replacing), false);
}

// A slot in use names a scope, holds an entry that the helper admits, and shares none of its FAPs with an
// earlier slot of the same key.
bool ManagedEmTable::sound(U32 slot) const {
  // Must come first: the scope may be looked up only through a code that is valid.
  if (!scopes_.adoptable(code(slot))) return false;
  const Fapmask faps = scope(slot);
  if (!helper()->admits(faps, keyAt(slot), resultAt(slot))) return false;
  bool shared = false;
  // Only earlier slots are found, since load() links a slot after this check.
  forEachSlot(keyAt(slot), [&](U32 other) { shared |= !(scope(other) & faps).empty(); });
  return !shared;
}

// The bytes beyond the lengths are zeros in any entry that a process stored.
bool ManagedEmTable::sound(const Entry& replacement) const {
  const auto zerosFrom = [](const Bytes& bytes, U32 length) {
    return std::all_of(bytes.begin() + length, bytes.end(), [](U8 byte) { return byte == 0; });
  };
  return !replacement.fapmask.empty() && zerosFrom(replacement.key, keyBytes_) &&
         zerosFrom(replacement.result, resultBytes_) &&
         helper()->admits(replacement.fapmask, replacement.key.data(), replacement.result.data());
}

bool ManagedEmTable::put(const Fapmask& fapmask, const U8* key, const U8* result) {
  // An entry for no FAP would look vacant, so nothing is stored. False means only that there is no
  // room.
  if (fapmask.empty()) return true;

  const Overlap overlap = overlapOf(fapmask, key, result);
  if (overlap.heldAlready) return true;
  if (!roomFor(overlap)) return false;
  if (overlap.overlapped == 0) {
    insert(fapmask, key, result);
    return true;
  }

  // Between taking the FAPs from the old entries and inserting the new one they would have neither.
  const Entry replacement{fapmask, padded(key, keyBytes_), padded(result, resultBytes_)};
  // The entry is copied before the flag is set, so a set flag tells load() that the copy is
  // complete.
  copy(header_ + offsetof(Header, replacement), &replacement, sizeof replacement);
  store<U32>(header_ + offsetof(Header, replacing), true);
  replace(replacement);
  return true;
}

ManagedEmTable::Overlap ManagedEmTable::overlapOf(const Fapmask& fapmask, const U8* key,
                                                  const U8* result) const {
  Overlap overlap;
  forEachSlot(key, [&](U32 slot) {
    const Fapmask held = scope(slot);
    const Fapmask shared = held & fapmask;
    // For a mask {1, 2}, a slot of {1, 2, 3} overlaps but stays in use for FAP 3, while a slot of
    // {1} is freed.
    overlap.overlapped += !shared.empty();
    overlap.freesSlot |= shared == held;
    // One slot must cover the whole mask. If {1} and {2} hold the same result in two slots, a put
    // for {1, 2} goes on and merges them.
    overlap.heldAlready |= shared == fapmask && std::memcmp(resultAt(slot), result, resultBytes_) == 0;
  });
  return overlap;
}

bool ManagedEmTable::roomFor(const Overlap& overlap) const {
  // Each overlapped slot may need a code for what is left of its scope, and the new entry needs
  // one more: two overlaps take three spare codes.
  return (!full() || overlap.freesSlot) && scopes_.spare() > overlap.overlapped;
}

// Running it again, in whole or after a part, gives the same table.
void ManagedEmTable::replace(const Entry& entry) {
  // Also takes out a copy that an interrupted run had already inserted, so there are never two.
  remove(entry.fapmask, entry.key.data());
  insert(entry.fapmask, entry.key.data(), entry.result.data());
  store<U32>(header_ + offsetof(Header, replacing), false);
}

// The caller has made sure that there is room and that no slot of this key still has one of the
// FAPs.
void ManagedEmTable::insert(const Fapmask& fapmask, const U8* key, const U8* result) {
  const bool reuse = !vacant_.empty();
  const U32 slot = reuse ? vacant_.back() : slots();
  ZEL_ASSERT(slot < helper()->numEntries());
  copy(keyAt(slot), key, keyBytes_);
  copy(resultAt(slot), result, resultBytes_);
  // The code comes after key and result, as it is what puts a reused slot into use. A new slot
  // counts only once slotsUsed is stored below.
  store(codeAt(slot), scopes_.acquire(fapmask));
  if (reuse) {
    vacant_.pop_back();
  } else {
    next_.push_back(noSlot);
    store(header_ + offsetof(Header, slotsUsed), slots());
  }
  link(slot);
}

void ManagedEmTable::remove(const Fapmask& fapmask, const U8* key) {
  if (buckets_.empty()) return;
  const Words words = this->words(key);
  removeFrom(&buckets_[bucketOf(words)], fapmask, words);
}

// The link points into buckets_ or next_, so it is good only until the table changes; an insert
// may move next_ elsewhere.
ManagedEmTable::Found ManagedEmTable::find(const U8* key) {
  Found found;
  if (buckets_.empty()) return found;
  const Words words = this->words(key);
  for (U32* link = &buckets_[bucketOf(words)]; *link != noSlot; link = &next_[*link]) {
    if (!holds(*link, words)) continue;
    if (!found.link) found.link = link;
    found.faps |= scope(*link);
    ++found.slots;
  }
  return found;
}

void ManagedEmTable::remove(const Found& found, const Fapmask& fapmask, const U8* key) {
  if (found.slots == 0) return;
  if (found.slots > 1) return removeFrom(found.link, fapmask, words(key));
  // A key of one scope, as most are: its slot and scope are known.
  const U32 slot = *found.link;
  // With a single slot, found.faps is exactly its scope.
  narrow(slot, found.faps - fapmask);
  if (code(slot) != ScopeCodes::none) return;
  vacant_.push_back(slot);
  *found.link = next_[slot];
}

// From a link of the key's chain on.
void ManagedEmTable::removeFrom(U32* link, const Fapmask& fapmask, const Words& key) {
  while (*link != noSlot) {
    const U32 slot = *link;
    if (holds(slot, key)) narrow(slot, scope(slot) - fapmask);
    // Only a slot just narrowed to nothing can have no scope here, as vacant slots are not linked.
    // The link then stays where it is, since it already leads to the next slot.
    if (code(slot) == ScopeCodes::none) {
      vacant_.push_back(slot);
      *link = next_[slot];
    } else {
      link = &next_[slot];
    }
  }
}

void ManagedEmTable::narrow(U32 slot, const Fapmask& rest) {
  const Code old = code(slot);
  // The new scope is acquired and stored before the old one is released, so the slot never names a
  // scope that was given up.
  store(codeAt(slot), rest.empty() ? ScopeCodes::none : scopes_.acquire(rest));
  scopes_.release(old);
}

void ManagedEmTable::clear() {
  // First of all, so that no slot that counts refers to a released scope.
  store<U32>(header_ + offsetof(Header, slotsUsed), 0);
  scopes_.releaseAll();
  buckets_.clear();
  next_.clear();
  vacant_.clear();
}

// At most one slot can match, because the scopes of a key are disjoint. Without a match `result`
// is left as it was.
bool ManagedEmTable::get(Quillix::FapId fapId, const U8* key, U8* result) const {
  bool found = false;
  forEachSlot(key, [&](U32 slot) {
    if (!scope(slot).fapId(fapId)) return;
    std::memcpy(result, resultAt(slot), resultBytes_);
    found = true;
  });
  return found;
}

Fapmask ManagedEmTable::faps(const U8* key) const {
  Fapmask faps;
  forEachSlot(key, [&](U32 slot) { faps |= scope(slot); });
  return faps;
}

ManagedEmTable::Entry ManagedEmTable::entry(U32 slot) const {
  ZEL_ASSERT(slot < slots());
  if (code(slot) == ScopeCodes::none) return {};
  return {scope(slot), padded(keyAt(slot), keyBytes_), padded(resultAt(slot), resultBytes_)};
}

ManagedEmTable::Code ManagedEmTable::code(U32 slot) const { return fetch<Code>(codeAt(slot)); }

void ManagedEmTable::link(U32 slot) {
  // Allocated with the first entry, which is why lookups test for no buckets. For 100 entries, 200
  // is rounded up to 256, so the buckets are at most half as many as the entries could fill.
  if (buckets_.empty()) buckets_.assign(std::bit_ceil(2 * size_t{helper()->numEntries()}), noSlot);
  // The slot becomes the head of its chain, and the old head follows it. A slot must not be linked
  // twice, or the chain would run in a circle.
  next_[slot] = std::exchange(buckets_[bucketOf(words(keyAt(slot)))], slot);
}

}  // namespace ShadowLib
