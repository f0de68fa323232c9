#include "platform/shadow/ManagedTable.h"

#include "platform/shadow/Stored.h"

namespace ShadowLib {

using Quillix::Fapmask;

namespace {

// An area holds this, then the masks of the scope codes, then the slots. A slot is a scope code (none while
// the slot is vacant), a key and a result.
struct Header {
  U32 slotsUsed;  // what lies in later slots means nothing
  U32 replacing;  // not 0 while `replacement` is being put in place of the entries that it overlaps
  ManagedEmTable::Entry replacement;
};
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
  ZEL_ASSERT(helper.keyLengthBytes() <= sizeof(Bytes) && helper.resultLengthBytes() <= sizeof(Bytes));
  return sizeof(Header) + scopeBytes(helper) + U64{helper.numEntries()} * slotBytes(helper);
}

void ManagedEmTable::format(std::span<U8> area) { std::memset(area.data(), 0, sizeof(Header)); }

ManagedEmTable::ManagedEmTable(Ptr<const TableHelper> helper, Ptr<Tolvane::TolvaneChunk> chunk,
                               std::span<U8> area)
    : ManagedTableBase(helper),
      chunk_(std::move(chunk)),
      keyBytes_(helper->keyLengthBytes()),
      resultBytes_(helper->resultLengthBytes()),
      slotBytes_(slotBytes(*helper)),
      header_(area.data()),
      scopes_(area.subspan(sizeof(Header), scopeBytes(*helper))),
      slots_(area.subspan(sizeof(Header) + scopeBytes(*helper))) {
  load();
}

void ManagedEmTable::forEachSlot(const U8* key, auto visit) const {
  if (buckets_.empty()) return;
  for (U32 slot = buckets_[bucketOf(key)]; slot != noSlot; slot = next_[slot]) {
    if (holds(slot, key)) visit(slot);
  }
}

void ManagedEmTable::load() {
  const auto header = fetch<Header>(header_);
  ZEL_SASSERT(header.slotsUsed <= helper()->numEntries(), "an exact-match table in local memory is corrupt");
  next_.resize(header.slotsUsed);
  for (U32 slot = 0; slot < slots(); ++slot) {
    if (code(slot) == ScopeCodes::none) {
      vacant_.push_back(slot);
      continue;
    }
    scopes_.adopt(code(slot));
    link(slot);
  }
  if (header.replacing) replace(header.replacement);
}

bool ManagedEmTable::put(const Fapmask& fapmask, const U8* key, const U8* result) {
  if (fapmask.empty()) return true;

  U32 overlapped = 0;
  bool freesSlot = false, heldAlready = false;
  forEachSlot(key, [&](U32 slot) {
    const Fapmask held = scope(slot);
    const Fapmask shared = held & fapmask;
    overlapped += !shared.empty();
    freesSlot |= shared == held;
    heldAlready |= shared == fapmask && std::memcmp(resultAt(slot), result, resultBytes_) == 0;
  });
  if (heldAlready) return true;

  // The new scope, and what is left of each overlapped one, may need a code.
  if ((full() && !freesSlot) || scopes_.spare() <= overlapped) return false;
  if (overlapped == 0) {
    insert(fapmask, key, result);
    return true;
  }

  // Between taking the FAPs from the old entries and inserting the new one they would have neither.
  const Entry replacement{fapmask, padded(key, keyBytes_), padded(result, resultBytes_)};
  std::memcpy(header_ + offsetof(Header, replacement), &replacement, sizeof replacement);
  commit<U32>(header_ + offsetof(Header, replacing), true);
  replace(replacement);
  return true;
}

// Running it again, in whole or after a part, gives the same table.
void ManagedEmTable::replace(const Entry& entry) {
  remove(entry.fapmask, entry.key.data());
  insert(entry.fapmask, entry.key.data(), entry.result.data());
  commit<U32>(header_ + offsetof(Header, replacing), false);
}

void ManagedEmTable::insert(const Fapmask& fapmask, const U8* key, const U8* result) {
  const bool reuse = !vacant_.empty();
  const U32 slot = reuse ? vacant_.back() : slots();
  ZEL_ASSERT(slot < helper()->numEntries());
  std::memcpy(keyAt(slot), key, keyBytes_);
  std::memcpy(resultAt(slot), result, resultBytes_);
  commit(codeAt(slot), scopes_.acquire(fapmask));
  if (reuse) {
    vacant_.pop_back();
  } else {
    next_.push_back(noSlot);
    commit(header_ + offsetof(Header, slotsUsed), slots());
  }
  link(slot);
}

void ManagedEmTable::remove(const Fapmask& fapmask, const U8* key) {
  if (buckets_.empty()) return;
  for (U32* link = &buckets_[bucketOf(key)]; *link != noSlot;) {
    const U32 slot = *link;
    if (holds(slot, key)) narrow(slot, scope(slot) - fapmask);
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
  commit(codeAt(slot), rest.empty() ? ScopeCodes::none : scopes_.acquire(rest));
  scopes_.release(old);
}

void ManagedEmTable::clear() {
  commit<U32>(header_ + offsetof(Header, slotsUsed), 0);
  scopes_.releaseAll();
  buckets_.clear();
  next_.clear();
  vacant_.clear();
}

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

size_t ManagedEmTable::bucketOf(const U8* key) const {
  return Zel::hashOf(std::bit_cast<std::array<U64, 2>>(padded(key, keyBytes_))) & (buckets_.size() - 1);
}

void ManagedEmTable::link(U32 slot) {
  if (buckets_.empty()) buckets_.assign(std::bit_ceil(2 * size_t{helper()->numEntries()}), noSlot);
  next_[slot] = std::exchange(buckets_[bucketOf(keyAt(slot))], slot);
}

}  // namespace ShadowLib
