#include "sem/AwayDeletes.h"

#include <cstddef>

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
    : file_(std::in_place, directory, name, formatted, slots), slots_(slots) {
  static_assert(sizeof(Fapmask) == sizeof(Words) && sizeof(Slot) == 40);
  if (file_->damaged()) ZEL_TRACE(0, "The record of deletes for FAPs away is damaged: it starts empty");
  indexed_ = true;
  for (U32 slot = 0; slot < file_->used(); ++slot) {
    Slot& found = file_->at(slot);
    const Fapmask faps = std::bit_cast<Fapmask>(found.faps);
    const bool taken = found.taken == Slot::held && faps;
    const Place place(found.table, found.key);
    Held* const first = taken ? entryOf(place) : nullptr;
    if (taken && !first) {
      keys_[place] = newEntry({faps, slot, ++versions_});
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
  indexed_ = !empty();
  ZEL_TRACE(0, "The record of deletes for FAPs away holds ", live_, " keys in ", file_->used(), " slots");
  file_->trim();
}

// Any search but that of a delete for the key that it has just recorded indexes the keys first, so that a
// key that the shadow holds again is dropped through the index before it can be recorded once more.
const AwayDeletes::Held* AwayDeletes::entryOf(const Place& place) const {
  if (empty()) return nullptr;
  if (!indexed_) index();
  if (const Held* last = lastEntry(place)) return last;
  const U32* const entry = keys_.find(place);
  const Held* const held = entry ? &entries_[*entry] : nullptr;
  return held && held->faps && placeOf(*held) == place ? held : nullptr;
}

const AwayDeletes::Held* AwayDeletes::lastEntry(const Place& place) const {
  return lastAdded_ < entries_.size() && entries_[lastAdded_].faps && lastPlace_ == place
             ? &entries_[lastAdded_]
             : nullptr;
}

AwayDeletes::Place AwayDeletes::placeOf(const Held& held) const {
  if (held.at & unfiled) return unfiled_[held.at & ~unfiled];
  const Slot& slot = file_->at(held.at);
  return {slot.table, slot.key};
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
  if (held.at & unfiled) return;
  const Words words = std::bit_cast<Words>(held.faps);
  Words& to = file_->at(held.at).faps;
  file_->store(&to[0], words[0]);
  file_->store(&to[1], words[1]);
}

U32 AwayDeletes::vacantSlot() {
  if (!vacant_.empty()) {
    const U32 slot = vacant_.back();
    vacant_.pop_back();
    return slot;
  }
  const U32 slot = file_->used();
  if (slot == slots_) return noSlot;
  // The deliveries that emptied the record last left the slots past the count as they were.
  U32& taken = file_->at(slot).taken;
  if (taken != 0) file_->store(&taken, U32{0});
  return file_->use();
}

U32 AwayDeletes::unfiledPlace(const Place& place) {
  if (freeUnfiled_.empty()) {
    unfiled_.push_back(place);
    return unfiled | U32(unfiled_.size() - 1);
  }
  const U32 at = freeUnfiled_.back();
  freeUnfiled_.pop_back();
  unfiled_[at] = place;
  return unfiled | at;
}

// The next slot lies past the count, so that what it holds means nothing until the count takes it in.
AwayDeletes::Version AwayDeletes::addInTurn(const Place& place, const Fapmask& faps) {
  if (inTurn_ == 0) {
    inTurnFaps_ = faps;
    firstInTurn_ = versions_ + 1;
  }
  ++versions_;
  ++live_;
  lastAdded_ = inTurn_++;
  lastPlace_ = place;
  Slot& stored = file_->at(lastAdded_);
  const Slot filled{.table = place.table, .key = place.key(), .faps = std::bit_cast<Words>(faps)};
  file_->copy(&stored.table, &filled.table, sizeof filled - offsetof(Slot, table));
  if (stored.taken != Slot::held) file_->store(&stored.taken, Slot::held);
  file_->use();
  return inTurnVersion(lastAdded_);
}

AwayDeletes::Version AwayDeletes::addEntry(U32 table, const Key& key, const Fapmask& faps, bool last) {
  const Place place(table, key);
  layOut();
  if (!last && !indexed_) index();
  U32 entry = noEntry;
  if (indexed_) {
    // The numbers left by keys that have left the record are let go once they outnumber the keys.
    if (keys_.size() > 2 * live_ + U32{1024}) index();
    U32& mapped = decltype(keys_)::valueOf(*keys_.tryEmplace(place, noEntry).first);
    if (mapped != noEntry && entries_[mapped].faps && placeOf(entries_[mapped]) == place) {
      lastAdded_ = mapped;
      lastPlace_ = place;
      Held& held = entries_[mapped];
      held.version = ++versions_;
      if ((faps - held.faps).empty()) return versionOf(held);
      held.faps |= faps;
      store(held);
      return versionOf(held);
    }
    entry = mapped = newEntry({faps, noSlot, ++versions_});
  } else {
    entry = newEntry({faps, noSlot, ++versions_});
  }
  lastAdded_ = entry;
  lastPlace_ = place;
  Held& held = entries_[entry];
  const U32 slot = file_ ? vacantSlot() : noSlot;
  if (slot == noSlot) {
    if (file_) {
      ZEL_TRACE(0, "The record of deletes for FAPs away is full: FAPs ", faps,
                " are sent the delete of a key of table ", table,
                " only if they come back before the next start");
    }
    held.at = unfiledPlace(place);
    return versionOf(held);
  }
  held.at = slot;
  // A slot that is not taken means nothing: the rest goes in as one copy.
  Slot& stored = file_->at(slot);
  const Slot filled{.table = table, .key = key, .faps = std::bit_cast<Words>(faps)};
  file_->copy(&stored.table, &filled.table, sizeof filled - offsetof(Slot, table));
  file_->store(&stored.taken, Slot::held);
  return versionOf(held);
}

AwayDeletes::Version AwayDeletes::search(U32 table, const Key& key) const {
  const Place place(table, key);
  if (const Held* last = lastEntry(place)) return versionOf(*last);
  const Held* const held = entryOf(place);
  return held ? versionOf(*held) : 0;
}

void AwayDeletes::delivered(const Fapmask& faps, Version version, U32 count) {
  const U32 entry = U32(version);
  // The slots of the deletes delivered in turn are given back when the record empties, or else laid out with
  // the rest for their commit.
  if (inTurn_ && entry == inTurnDelivered_ && count <= inTurn_ - entry && version == inTurnVersion(entry) &&
      (inTurnFaps_ - faps).empty()) {
    inTurnDelivered_ += count;
    live_ -= count;
    if (live_ == 0) emptied(/*delivered=*/true);
    return;
  }
  for (; count != 0; --count, version = following(version, 1)) deliveredOne(faps, version);
}

void AwayDeletes::deliveredOne(const Fapmask& faps, Version version) {
  layOut();
  const U32 entry = U32(version);
  if (entry >= entries_.size()) return;
  Held& held = entries_[entry];
  if (held.faps && held.version == U32(version >> 32)) dropFrom(held, faps, /*delivered=*/true);
}

void AwayDeletes::commitPending() {
  layOut();
  if (std::exchange(emptyFile_, false)) file_->empty(/*keep=*/file_->full);
  for (const U32 slot : delivered_) {
    file_->store(&file_->at(slot).taken, U32{0});
    vacant_.push_back(slot);
  }
  delivered_.clear();
}

void AwayDeletes::drop(U32 table, const Key& key, const Fapmask& faps) {
  if (Held* const held = entryOf({table, key})) dropFrom(*held, faps);
}

// Every store keeps the order of those that the deliveries before have still to make.
void AwayDeletes::dropFrom(Held& held, const Fapmask& faps, bool delivered) {
  if (!(held.faps & faps)) return;
  held.faps -= faps;
  if (held.faps) {
    commitDeliveries();
    return store(held);
  }

  if (held.at & unfiled) {
    freeUnfiled_.push_back(held.at & ~unfiled);
  } else if (delivered) {
    delivered_.push_back(held.at);
  } else {
    commitDeliveries();
    file_->store(&file_->at(held.at).taken, U32{0});
    vacant_.push_back(held.at);
  }
  held.at = noSlot;
  freeEntries_.push_back(U32(&held - entries_.data()));
  if (--live_ == 0) emptied(delivered);
}

// Nearly every delete empties the record once the ring has carried it: the storage of its slots and entries
// stays for the next, and a start gives back what lies past the slots that it reads.
void AwayDeletes::emptied(bool delivered) {
  keys_.clear();
  indexed_ = false;
  inTurn_ = inTurnDelivered_ = 0;
  entries_.clear();
  freeEntries_.clear();
  unfiled_.clear();
  freeUnfiled_.clear();
  vacant_.clear();
  if (!file_) return;
  delivered_.clear();
  if (delivered) {
    emptyFile_ = true;
  } else {
    file_->empty(/*keep=*/file_->full);
  }
}

// Those in turn take their entries as they would have, one after another, and those delivered give back
// their slots for the next commit.
void AwayDeletes::layOut() const {
  if (!inTurn_) return;
  entries_.reserve(inTurn_);
  for (U32 entry = 0; entry < inTurn_; ++entry) {
    const bool delivered = entry < inTurnDelivered_;
    entries_.push_back(
        {delivered ? Fapmask() : inTurnFaps_, delivered ? noSlot : entry, firstInTurn_ + entry});
    if (!delivered) continue;
    delivered_.push_back(entry);
    freeEntries_.push_back(entry);
  }
  inTurn_ = inTurnDelivered_ = 0;
}

void AwayDeletes::index() const {
  layOut();
  keys_.clear();
  for (const Held& held : entries_) {
    if (held.faps) keys_.tryEmplace(placeOf(held), U32(&held - entries_.data()));
  }
  indexed_ = true;
}

void AwayDeletes::clear() {
  keys_.clear();
  indexed_ = false;
  inTurn_ = inTurnDelivered_ = 0;
  entries_ = {};
  freeEntries_.clear();
  unfiled_ = {};
  freeUnfiled_.clear();
  live_ = 0;
  vacant_.clear();
  delivered_.clear();
  emptyFile_ = false;
  if (file_) file_->empty(/*keep=*/0);
}

std::vector<std::pair<AwayDeletes::Key, Fapmask>> AwayDeletes::of(U32 table, const Fapmask& faps) const {
  layOut();
  std::vector<std::pair<Key, Fapmask>> found;
  for (const Held& held : entries_) {
    const Fapmask those = held.faps & faps;
    if (!those) continue;
    const Place place = placeOf(held);
    if (place.table == table) found.emplace_back(place.key(), those);
  }
  return found;
}

}  // namespace Hardware::VornTunnel
