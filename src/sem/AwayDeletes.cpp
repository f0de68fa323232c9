#include "sem/AwayDeletes.h"

#include "base/zel/Trace.h"
#include "platform/memory/StateDirectory.h"
#include "platform/shadow/Stored.h"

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
    Held* const first = taken ? keys_.find(place) : nullptr;
    if (taken && !first) {
      keys_.tryEmplace(place, Held{faps, slot, ++versions_});
      continue;
    }
    // A slot that repeats a key gives its FAPs to the first.
    if (first) {
      first->faps |= faps;
      store(*first);
      ShadowLib::commit(reinterpret_cast<U8*>(&found.taken), U32{0});
    }
    vacant_.push_back(slot);
  }
  ZEL_TRACE(0, "The record of deletes for FAPs away holds ", keys_.size(), " keys in ", file_->used(),
            " slots");
  file_->trim();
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
  U8* const to = reinterpret_cast<U8*>(file_->at(held.slot).faps.data());
  ShadowLib::commit(to, words[0]);
  ShadowLib::commit(to + sizeof(U64), words[1]);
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
  const auto [stored, added] = keys_.tryEmplace({table, key}, Held{faps, noSlot, ++versions_});
  Held& held = decltype(keys_)::valueOf(*stored);
  if (!added) {
    held.version = versions_;
    if ((faps - held.faps).empty()) return held.version;
    held.faps |= faps;
    store(held);
    return held.version;
  }
  if (!file_) return held.version;
  held.slot = vacantSlot();
  if (held.slot == noSlot) {
    ZEL_TRACE(0, "The record of deletes for FAPs away is full: FAPs ", faps,
              " are sent the delete of a key of table ", table,
              " only if they come back before the next start");
    return held.version;
  }
  Slot& slot = file_->at(held.slot);
  slot.table = table;
  slot.key = key;
  store(held);
  ShadowLib::commit(reinterpret_cast<U8*>(&slot.taken), Slot::held);
  return held.version;
}

U32 AwayDeletes::version(U32 table, const Key& key) const {
  if (keys_.empty()) return 0;
  const Held* const found = keys_.find({table, key});
  return found ? found->version : 0;
}

void AwayDeletes::delivered(U32 table, const Key& key, const Fapmask& faps, U32 version) {
  if (keys_.empty()) return;
  const Place place(table, key);
  Held* const held = keys_.find(place);
  if (held && held->version == version) dropFrom(*held, place, faps);
}

void AwayDeletes::drop(U32 table, const Key& key, const Fapmask& faps) {
  if (keys_.empty()) return;
  const Place place(table, key);
  if (Held* const held = keys_.find(place)) dropFrom(*held, place, faps);
}

void AwayDeletes::dropFrom(Held& held, const Place& place, const Fapmask& faps) {
  if (!(held.faps & faps)) return;
  held.faps -= faps;
  if (held.faps) return store(held);

  if (held.slot != noSlot) {
    ShadowLib::commit(reinterpret_cast<U8*>(&file_->at(held.slot).taken), U32{0});
    vacant_.push_back(held.slot);
  }
  keys_.erase(place);
  if (!keys_.empty()) return;
  // Nearly every delete empties the record once the ring has carried it: the storage of its slots stays for
  // the next, and a start gives back what lies past the slots that it reads.
  vacant_.clear();
  if (file_) file_->empty(/*keep=*/file_->full);
}

void AwayDeletes::clear() {
  keys_.clear();
  vacant_.clear();
  if (file_) file_->empty(/*keep=*/0);
}

std::vector<std::pair<AwayDeletes::Key, Fapmask>> AwayDeletes::of(U32 table, const Fapmask& faps) const {
  std::vector<std::pair<Key, Fapmask>> found;
  for (const auto& [place, held] : keys_) {
    if (place.table != table) continue;
    if (const Fapmask those = held.faps & faps) found.emplace_back(place.key(), those);
  }
  return found;
}

}  // namespace Hardware::VornTunnel
