#include "sem/AwayDeletes.h"

#include "base/zel/Trace.h"
#include "platform/memory/StateDirectory.h"

ZEL_SOURCE("SemShadow")
ZEL_TRACE_FACILITY("SemShadow")

namespace Hardware::VornTunnel {

using Quillix::Fapmask;
using Words = std::array<U64, 2>;

// A slot of the file, in little-endian words. A stored format.
struct AwayDeletes::Slot {
  static constexpr U32 held = 0x4b455931;  // "KEY1"

  U32 taken = 0;  // `held` only once the rest is in
  U32 table = 0;
  Key key{};
  Words faps{};
};

namespace {

constexpr U32 formatted = 0x41574431;  // "AWD1"

}  // namespace

AwayDeletes::AwayDeletes(const Tolvane::StateDirectory& directory, std::string_view name, U32 slots)
    : file_(std::in_place, directory, name, formatted, slots) {
  static_assert(sizeof(Fapmask) == sizeof(Words) && sizeof(Slot) == 40);
  if (file_->damaged()) ZEL_TRACE(0, "The record of deletes for FAPs away is damaged: it starts empty");
  for (U32 slot = 0; slot < file_->used(); ++slot) {
    Slot& found = file_->at(slot);
    const Fapmask faps = std::bit_cast<Fapmask>(found.faps);
    const bool taken = found.taken == Slot::held && faps;
    const Place place(found.table, found.key);
    Held* const first = taken ? entryOf(place) : nullptr;
    if (taken && !first) {
      keys_[place] = newEntry({place, faps, slot, ++versions_});
      continue;
    }
    // A slot that repeats a key gives its FAPs to the first.
    if (first) {
      first->faps |= faps;
      store(*first);
      file_->store(&found.taken, U32{0});
    }
    vacant_.push_back(slot);
  }
  ZEL_TRACE(0, "The record of deletes for FAPs away holds ", live_, " keys in ", file_->used(), " slots");
  file_->trim();
}

const AwayDeletes::Held* AwayDeletes::entryOf(const Place& place) const {
  if (empty()) return nullptr;
  // A delete asks next for the version of the key that it has just recorded.
  if (lastAdded_ < entries_.size()) {
    const Held& last = entries_[lastAdded_];
    if (last.faps && last.place == place) return &last;
  }
  const U32* const entry = keys_.find(place);
  const Held* const held = entry ? &entries_[*entry] : nullptr;
  return held && held->faps && held->place == place ? held : nullptr;
}

Fapmask AwayDeletes::faps(U32 table, const Key& key) const {
  const Held* const held = entryOf({table, key});
  return held ? held->faps : Fapmask();
}

U32 AwayDeletes::newEntry(const Held& held) {
  ++live_;
  if (freeEntries_.empty()) {
    entries_.push_back(held);
    return U32(entries_.size() - 1);
  }
  const U32 entry = freeEntries_.back();
  freeEntries_.pop_back();
  entries_[entry] = held;
  return entry;
}

// Word by word, so that a kill between them leaves the FAPs of either mask in one of them.
void AwayDeletes::store(const Held& held) const {
  if (held.slot == noSlot) return;
  const Words words = std::bit_cast<Words>(held.faps);
  Words& to = file_->at(held.slot).faps;
  file_->store(&to[0], words[0]);
  file_->store(&to[1], words[1]);
}

U32 AwayDeletes::vacantSlot() {
  if (!vacant_.empty()) {
    const U32 slot = vacant_.back();
    vacant_.pop_back();
    return slot;
  }
  const U32 slot = file_->use();
  return slot == file_->full ? noSlot : slot;
}

AwayDeletes::Version AwayDeletes::add(U32 table, const Key& key, const Fapmask& faps) {
  if (!faps) return version(table, key);
  // The numbers left by keys that have left the record are let go once they outnumber the keys.
  if (keys_.size() > 2 * live_ + U32{1024}) reindex();
  const Place place(table, key);
  U32& entry = decltype(keys_)::valueOf(*keys_.tryEmplace(place, noEntry).first);
  if (entry != noEntry && entries_[entry].faps && entries_[entry].place == place) {
    lastAdded_ = entry;
    Held& held = entries_[entry];
    held.version = ++versions_;
    if ((faps - held.faps).empty()) return versionOf(held);
    held.faps |= faps;
    store(held);
    return versionOf(held);
  }
  entry = newEntry({place, faps, noSlot, ++versions_});
  lastAdded_ = entry;
  Held& held = entries_[entry];
  if (!file_) return versionOf(held);
  held.slot = vacantSlot();
  if (held.slot == noSlot) {
    ZEL_TRACE(0, "The record of deletes for FAPs away is full: FAPs ", faps,
              " are sent the delete of a key of table ", table,
              " only if they come back before the next start");
    return versionOf(held);
  }
  Slot& slot = file_->at(held.slot);
  file_->store(&slot.table, table);
  file_->copy(&slot.key, &key, sizeof key);
  store(held);
  file_->store(&slot.taken, Slot::held);
  return versionOf(held);
}

AwayDeletes::Version AwayDeletes::version(U32 table, const Key& key) const {
  const Held* const held = entryOf({table, key});
  return held ? versionOf(*held) : 0;
}

void AwayDeletes::delivered(const Fapmask& faps, Version version) {
  const U32 entry = U32(version);
  if (entry >= entries_.size()) return;
  Held& held = entries_[entry];
  if (held.faps && held.version == U32(version >> 32)) dropFrom(held, faps);
}

void AwayDeletes::drop(U32 table, const Key& key, const Fapmask& faps) {
  if (Held* const held = entryOf({table, key})) dropFrom(*held, faps);
}

void AwayDeletes::dropFrom(Held& held, const Fapmask& faps) {
  if (!(held.faps & faps)) return;
  held.faps -= faps;
  if (held.faps) return store(held);

  if (held.slot != noSlot) {
    file_->store(&file_->at(held.slot).taken, U32{0});
    vacant_.push_back(held.slot);
  }
  freeEntries_.push_back(U32(&held - entries_.data()));
  if (--live_ != 0) return;
  // Nearly every delete empties the record once the ring has carried it: the storage of its slots stays for
  // the next, and a start gives back what lies past the slots that it reads.
  keys_.clear();
  entries_ = {};
  freeEntries_.clear();
  vacant_.clear();
  if (file_) file_->empty(/*keep=*/file_->full);
}

void AwayDeletes::reindex() {
  keys_.clear();
  for (const Held& held : entries_) {
    if (held.faps) keys_.tryEmplace(held.place, U32(&held - entries_.data()));
  }
}

void AwayDeletes::clear() {
  keys_.clear();
  entries_ = {};
  freeEntries_.clear();
  live_ = 0;
  vacant_.clear();
  if (file_) file_->empty(/*keep=*/0);
}

std::vector<std::pair<AwayDeletes::Key, Fapmask>> AwayDeletes::of(U32 table, const Fapmask& faps) const {
  std::vector<std::pair<Key, Fapmask>> found;
  for (const Held& held : entries_) {
    if (held.place.table != table) continue;
    if (const Fapmask those = held.faps & faps) found.emplace_back(held.place.key(), those);
  }
  return found;
}

}  // namespace Hardware::VornTunnel
