#include "platform/shadow/TableManager.h"

#include "base/zel/Print.h"
#include "base/zel/Trace.h"
#include "platform/shadow/Stored.h"

ZEL_TRACE_FACILITY("ShadowLib")

namespace ShadowLib {

namespace {

constexpr U32 labelMagic = 0x454d5431;  // "EMT1"

// So that no word of a label or of an area's header straddles two.
constexpr U64 aligned(U64 bytes) { return (bytes + sizeof(U64) - 1) / sizeof(U64) * sizeof(U64); }

// The sizes that a table was stored with, to read it back by.
struct StoredSizes : TableHelper {
  explicit StoredSizes(const TableManager::Label& label)
      : TableHelper(label.numEntries, label.keyLengthBytes, label.resultLengthBytes) {}
};

// Without the magic where the bytes describe no table within them.
TableManager::Label labelIn(std::span<const U8> bytes, U64 offset) {
  if (offset + sizeof(TableManager::Label) > bytes.size()) return {};
  const auto label = fetch<TableManager::Label>(&bytes[offset]);
  return label.areaBytes <= bytes.size() - offset - sizeof label ? label : TableManager::Label{};
}

struct KeyText {
  const ManagedEmTable::Bytes& key;
  U32 length;
};

std::ostream& operator<<(std::ostream& out, const KeyText& text) {
  for (U32 i = 0; i < text.length; ++i) out << Zel::Hex{text.key[i], 2};
  return out;
}

}  // namespace

void TableManager::setTolvane(Ptr<Tolvane::TolvaneChunk> chunk, U32 offset, U32 size) {
  region_ = chunk->bytes(offset, size);
  regionOffset_ = offset;
  stored_ = chunk->bytes(offset, chunk->size() - offset);
  chunk_ = std::move(chunk);
  tables_.clear();
  inUseEnd_ = 0;
  carried_.clear();
}

Ptr<ManagedTableBase> TableManager::manageEmShadow(const Pilko::String& name, Ptr<const TableHelper> helper) {
  ZEL_SASSERT(chunk_, "the table manager has no region yet");
  Label label{labelMagic,
              helper->numEntries(),
              helper->keyLengthBytes(),
              helper->resultLengthBytes(),
              aligned(ManagedEmTable::areaBytes(*helper)),
              {}};
  ZEL_SASSERT(name.size() < label.name.size(), "the table name ", name, " is too long");
  name.copy(label.name.data(), name.size());

  U64 offset = offsetFor(label);
  // The place behind the table must be able to say that the tables end there. A damaged label can lead past
  // the room that is left: the table then starts empty behind those in use, as do those behind it.
  if (offset + label.blockBytes() + sizeof(Label) > region_.size()) offset = inUseEnd_;
  ZEL_SASSERT(offset + label.blockBytes() + sizeof(Label) <= region_.size(), "no room for the table ", name);
  const bool anew = labelAt(offset) != label;
  if (anew) layOut(offset, label);

  Ptr<ManagedEmTable>& table = tables_[offset];
  if (!table) {
    const auto area = region_.subspan(offset + sizeof(Label), label.areaBytes);
    table = Zel::create<ManagedEmTable>(std::move(helper), chunk_, area, name);
    inUseEnd_ = std::max(inUseEnd_, offset + label.blockBytes());
    if (anew) {
      carry(*table, label);
      chunk_->willStore(&region_[offset], sizeof label.magic);
      commit(&region_[offset], label.magic);
    }
  }
  return table;
}

// Without the magic where the bytes describe no table within the region.
TableManager::Label TableManager::labelAt(U64 offset) const { return labelIn(region_, offset); }

U64 TableManager::storedBytes(std::span<const U8> from) {
  U64 end = 0;
  while (labelIn(from, end).magic == labelMagic) end += labelIn(from, end).blockBytes();
  return end;
}

// That of the stored table of the same name, or else the end of the tables.
U64 TableManager::offsetFor(const Label& label) const {
  for (U64 offset = 0;;) {
    const Label stored = labelAt(offset);
    if (stored.magic != labelMagic || stored.name == label.name) return offset;
    offset += stored.blockBytes();
  }
}

// Makes an empty table the last one. It exists from the moment that its magic is stored, which the caller
// does once the table holds what it takes along.
void TableManager::layOut(U64 offset, const Label& label) {
  const char* name = label.name.data();
  for (const auto& [inUse, table] : tables_) {
    ZEL_SASSERT(inUse < offset, "the table ", name, " cannot change its size now");
  }
  if (labelIn(stored_, offset).magic == labelMagic) {
    ZEL_TRACE(0, "table ", name,
              " was stored with other sizes; it and those behind it are laid out anew, with the entries that "
              "they can hold");
    // Their areas are about to be overwritten: what they held is read from a copy. A region smaller than the
    // last one can have cut their tail off.
    if (carried_.empty()) {
      if (beforeRelayout) beforeRelayout();
      const auto from = stored_.subspan(offset);
      carried_.assign(from.begin(), from.begin() + storedBytes(from));
    }
  }

  U8* const block = &region_[offset];
  chunk_->willStore(regionOffset_ + offset, label.blockBytes() + sizeof(U32));
  commit<U32>(block, 0);
  commit<U32>(block + label.blockBytes(), 0);
  ManagedEmTable::format({block + sizeof(Label), label.areaBytes});
  Label unsealed = label;
  unsealed.magic = 0;
  std::memcpy(block, &unsealed, sizeof unsealed);
}

// From the copy of the stored tables, the entries of the table's name.
void TableManager::carry(ManagedEmTable& table, const Label& label) {
  for (U64 at = 0; at + sizeof(Label) <= carried_.size();) {
    const auto stored = fetch<Label>(&carried_[at]);
    if (stored.magic != labelMagic || stored.areaBytes > carried_.size() - at - sizeof(Label)) return;
    if (stored.name == label.name) {
      return carryEntries(table, stored, std::span(carried_).subspan(at + sizeof(Label), stored.areaBytes));
    }
    at += stored.blockBytes();
  }
}

void TableManager::carryEntries(ManagedEmTable& table, const Label& stored, std::span<U8> area) {
  const char* name = stored.name.data();
  const Ptr<const TableHelper> sizes = Zel::create<StoredSizes>(stored);
  // The lengths first: the area's size follows from them.
  if (stored.keyLengthBytes != table.keyBytes_ || stored.resultLengthBytes != table.resultBytes_ ||
      aligned(ManagedEmTable::areaBytes(*sizes)) != stored.areaBytes) {
    ZEL_TRACE(0, "table ", name, " was stored with keys or results of other lengths; its entries are lost");
    return;
  }
  const auto old = Zel::create<ManagedEmTable>(sizes, chunk_, area, name);
  for (U32 slot = 0; slot < old->slots(); ++slot) {
    const ManagedEmTable::Entry entry = old->entry(slot);
    if (entry.fapmask.empty()) continue;
    const U8* key = entry.key.data();
    const U8* result = entry.result.data();
    if (table.helper()->admits(entry.fapmask, key, result) && table.put(entry.fapmask, key, result)) continue;
    ZEL_TRACE(0, "table ", name, " cannot hold the entry of key ", KeyText{entry.key, table.keyBytes_},
              " on FAPs ", entry.fapmask, " that it held before; it is dropped");
    table.dropped_.push_back(entry);
  }
}

}  // namespace ShadowLib
