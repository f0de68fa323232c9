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
// The record empties after nearly every delete, once the ring has carried it; the storage of this many slots
// (sixteen pages) is kept for the next, and only more is given back.
constexpr U32 keptSlots = 16 * 4096 / 40;

}  // namespace

AwayDeletes::AwayDeletes(const Tolvane::StateDirectory& directory, std::string_view name, U32 slots)
    : file_(std::in_place, directory, name, formatted, slots) {
  static_assert(sizeof(Fapmask) == sizeof(Words) && sizeof(Slot) == 40);
  if (file_->damaged()) ZEL_TRACE(0, "The record of deletes for FAPs away is damaged: it starts empty");
  for (U32 slot = 0; slot < file_->used(); ++slot) {
    Slot& found = file_->at(slot);
    const Fapmask faps = std::bit_cast<Fapmask>(found.faps);
    const bool taken = found.taken == Slot::held && faps;
    Held* const first = taken ? keys_.find({found.table, found.key}) : nullptr;
    if (taken && !first) {
      keys_.tryEmplace({found.table, found.key}, Held{faps, slot, ++versions_});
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
  ZEL_TRACE(0, "The record of deletes for FAPs away holds ", keys_.size(), " keys in ", file_->used(),
            " slots");
}

Fapmask AwayDeletes::faps(U32 table, const Key& key) const {
  if (keys_.empty()) return {};
  const Held* const found = keys_.find({table, key});
  return found ? found->faps : Fapmask();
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

U32 AwayDeletes::add(U32 table, const Key& key, const Fapmask& faps) {
  if (!faps) return version(table, key);
  Held* const known = keys_.find({table, key});
  if (known) {
    Held& held = *known;
    held.version = ++versions_;
    if ((faps - held.faps).empty()) return held.version;
    held.faps |= faps;
    store(held);
    return held.version;
  }
  Held& held = keys_[{table, key}];
  held.faps = faps;
  held.version = ++versions_;
  if (!file_) return held.version;
  held.slot = vacantSlot();
  if (held.slot == noSlot) {
    ZEL_TRACE(0, "The record of deletes for FAPs away is full: FAPs ", faps,
              " are sent the delete of a key of table ", table,
              " only if they come back before the next start");
    return held.version;
  }
  Slot& slot = file_->at(held.slot);
  file_->store(&slot.table, table);
  file_->copy(&slot.key, &key, sizeof key);
  store(held);
  file_->store(&slot.taken, Slot::held);
  return held.version;
}

U32 AwayDeletes::version(U32 table, const Key& key) const {
  if (keys_.empty()) return 0;
  const Held* const found = keys_.find({table, key});
  return found ? found->version : 0;
}

void AwayDeletes::delivered(U32 table, const Key& key, const Fapmask& faps, U32 version) {
  if (keys_.empty()) return;
  Held* const place = keys_.find({table, key});
  if (place && place->version == version) dropFrom(*place, table, key, faps);
}

void AwayDeletes::drop(U32 table, const Key& key, const Fapmask& faps) {
  if (keys_.empty()) return;
  if (Held* const place = keys_.find({table, key})) dropFrom(*place, table, key, faps);
}

void AwayDeletes::dropFrom(Held& held, U32 table, const Key& key, const Fapmask& faps) {
  if (!(held.faps & faps)) return;
  held.faps -= faps;
  if (held.faps) return store(held);

  if (held.slot != noSlot) {
    file_->store(&file_->at(held.slot).taken, U32{0});
    vacant_.push_back(held.slot);
  }
  keys_.erase({table, key});
  if (keys_.empty()) clear();
}

void AwayDeletes::clear() {
  keys_.clear();
  vacant_.clear();
  if (file_ && file_->used() != 0) file_->empty(keptSlots);
}

std::vector<std::pair<AwayDeletes::Key, Fapmask>> AwayDeletes::of(U32 table, const Fapmask& faps) const {
  std::vector<std::pair<Key, Fapmask>> found;
  for (const auto& [place, held] : keys_) {
    if (place.first != table) continue;
    if (const Fapmask those = held.faps & faps) found.emplace_back(place.second, those);
  }
  return found;
}

}  // namespace Hardware::VornTunnel
