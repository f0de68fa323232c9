#include "sem/AwayDeletes.h"

#include "base/zel/Trace.h"
#include "platform/memory/StateDirectory.h"
#include "platform/shadow/Stored.h"

ZEL_SOURCE("SemShadow")
ZEL_TRACE_FACILITY("SemShadow")

namespace Hardware::VornTunnel {

using Quillix::Fapmask;
using Words = std::array<U64, 2>;

// The file, in little-endian words: Header at 0, the slots from slotsOffset. A stored format.
struct AwayDeletes::Header {
  static constexpr U32 formatted = 0x41574431;  // "AWD1"

  U32 magic = 0;
  U32 slotsUsed = 0;  // what lies in later slots means nothing
};

struct AwayDeletes::Slot {
  static constexpr U32 held = 0x4b455931;  // "KEY1"

  U32 taken = 0;  // `held` only once the rest is in
  U32 table = 0;
  Key key{};
  Words faps{};
};

namespace {

constexpr U64 slotsOffset = 4096;  // a page, so that the slots' storage can be given back
// The record empties after nearly every delete, once the ring has carried it; the storage of this many slots
// is kept for the next, and only more is given back.
constexpr U32 keptSlots = 16 * slotsOffset / 40;

}  // namespace

AwayDeletes::AwayDeletes(const Tolvane::StateDirectory& directory, std::string_view name, U32 slots)
    : slots_(slots),
      file_(std::in_place, directory, name, slotsOffset + U64{slots} * sizeof(Slot),
            Tolvane::SharedMapping::Access::peer) {
  static_assert(sizeof(Fapmask) == sizeof(Words) && sizeof(Slot) == 40 && sizeof(Header) <= slotsOffset);
  Header& stored = header();
  if (stored.magic != Header::formatted || stored.slotsUsed > slots_) {
    if (stored.magic != 0) ZEL_TRACE(0, "The record of deletes for FAPs away is damaged: it starts empty");
    file_->discardFrom(slotsOffset);
    ShadowLib::commit(reinterpret_cast<U8*>(&stored.slotsUsed), U32{0});
    ShadowLib::commit(reinterpret_cast<U8*>(&stored.magic), Header::formatted);
    return;
  }
  for (U32 slot = 0; slot < stored.slotsUsed; ++slot) {
    Slot& found = *slotAt(slot);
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
      ShadowLib::commit(reinterpret_cast<U8*>(&found.taken), U32{0});
    }
    vacant_.push_back(slot);
  }
  ZEL_TRACE(0, "The record of deletes for FAPs away holds ", keys_.size(), " keys in ", stored.slotsUsed,
            " slots");
}

AwayDeletes::Header& AwayDeletes::header() const { return *reinterpret_cast<Header*>(file_->bytes().data()); }

AwayDeletes::Slot* AwayDeletes::slotAt(U32 slot) const {
  return reinterpret_cast<Slot*>(&file_->bytes()[slotsOffset + U64{slot} * sizeof(Slot)]);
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
  U8* const to = reinterpret_cast<U8*>(slotAt(held.slot)->faps.data());
  ShadowLib::commit(to, words[0]);
  ShadowLib::commit(to + sizeof(U64), words[1]);
}

U32 AwayDeletes::vacantSlot() {
  if (!vacant_.empty()) {
    const U32 slot = vacant_.back();
    vacant_.pop_back();
    return slot;
  }
  Header& stored = header();
  if (stored.slotsUsed == slots_) return noSlot;
  ShadowLib::commit(reinterpret_cast<U8*>(&stored.slotsUsed), stored.slotsUsed + 1);
  return stored.slotsUsed - 1;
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
  Slot& slot = *slotAt(held.slot);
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
    ShadowLib::commit(reinterpret_cast<U8*>(&slotAt(held.slot)->taken), U32{0});
    vacant_.push_back(held.slot);
  }
  keys_.erase({table, key});
  if (keys_.empty()) clear();
}

void AwayDeletes::clear() {
  keys_.clear();
  vacant_.clear();
  if (!file_ || header().slotsUsed == 0) return;
  const bool large = header().slotsUsed > keptSlots;
  ShadowLib::commit(reinterpret_cast<U8*>(&header().slotsUsed), U32{0});
  if (large) file_->discardFrom(slotsOffset);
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
