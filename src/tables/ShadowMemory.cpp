// How HwTableAccess divides local memory. This is a stored format, in little-endian words:
//
//   MemoryHeader | TableHeader, data, TableTrailer | ... for each table, by name | the exact-match region
//
// Only headers and trailers are written where a table's block was framed the same way before. A table whose
// block the layout before this one framed at another place, or with another size or tag, is carried: its old
// data is read out before anything is written, its new area cleared, and the table takes back what it can
// hold. A table that the layout before did not frame starts empty. The exact-match region moves with the end
// of the blocks.
//
// A start that changes any of this, or the layout recorded beside the chunk (StoredLayout), first keeps a
// copy of every byte that the layout before holds, which the next start puts back if this one dies before the
// new layout is whole. That costs one copy of the laid-out part of the chunk, at the first start after a
// change of chips, and nothing at any other.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "base/zel/Trace.h"
#include "platform/memory/DmaMemory.h"
#include "platform/memory/HwTableBase.h"
#include "platform/shadow/TableManager.h"
#include "sem/AwayDeletes.h"
#include "sem/SemShadow.h"
#include "sem/SemShadowConstants.h"
#include "tables/HwTableAccess.h"
#include "tables/StoredLayout.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {
namespace {

constexpr U32 MAX_NUM_TABLES = 45;
// What the record of exact-match deletes for FAPs away has room for: more than the tables hold together.
constexpr U32 awayKeys = 1 << 20;

struct MemoryHeader {
  static constexpr U32 complete = 0x1234ABCD;

  U32 magic = 0;      // `complete` only once the layout is
  U32 totalSize = 0;  // where the exact-match region starts
  U32 numTables = 0;
  U32 tableOffset[MAX_NUM_TABLES]{};
};

struct TableHeader {
  static constexpr U32 framed = 0xEF5678AB;

  U32 magic = framed;
  char tableName[32]{};
  U32 size = 0;  // of the data
  U32 layoutTag = 0;
  U32 reserved = 0;

  bool operator==(const TableHeader&) const = default;
};

struct TableTrailer {
  U32 magic1 = 0x12345678;
  U32 magic2 = 0x90ABCDEF;
};

static_assert(sizeof(MemoryHeader) == 192 && sizeof(TableHeader) == 48 && sizeof(TableTrailer) == 8);
static_assert(std::endian::native == std::endian::little);

constexpr U64 blockOverhead = sizeof(TableHeader) + sizeof(TableTrailer);

constexpr U64 aligned(U64 size) {
  constexpr U64 alignment = 8;
  return (size + alignment - 1) / alignment * alignment;
}

// Enters each table's place in the header, and returns where the last block ends.
U64 placeBlocks(const Quillix::HwShadow& hwShadow, MemoryHeader& header) {
  U64 offset = sizeof header;
  U32 i = 0;
  for (const auto& [name, table] : hwShadow.table()) {
    const U32 size = table->size();
    ZEL_TRACE(2, "table ", name, " i ", i, " size ", size, " rounded ", aligned(size), " total ",
              size + blockOverhead);
    header.tableOffset[i++] = static_cast<U32>(offset);
    offset += blockOverhead + aligned(size);
  }
  return offset;
}

// A block that the layout before this one framed whole.
struct StoredBlock {
  U32 offset;
  TableHeader header;
};

std::vector<StoredBlock> storedBlocks(const Tolvane::TolvaneChunk& chunk, const MemoryHeader& stored) {
  std::vector<StoredBlock> blocks;
  for (U32 i = 0; i < stored.numTables; ++i) {
    StoredBlock block{stored.tableOffset[i], {}};
    if (block.offset < sizeof stored || U64{block.offset} + blockOverhead > chunk.size()) continue;
    chunk.read(block.offset, &block.header, sizeof block.header);
    const TableHeader& header = block.header;
    const U64 trailerOffset = U64{block.offset} + sizeof header + header.size;
    if (header.magic != TableHeader::framed || header.tableName[sizeof header.tableName - 1] != 0 ||
        trailerOffset + sizeof(TableTrailer) > chunk.size()) {
      continue;
    }
    TableTrailer trailer;
    chunk.read(trailerOffset, &trailer, sizeof trailer);
    const TableTrailer framed;
    if (std::memcmp(&trailer, &framed, sizeof trailer) == 0) blocks.push_back(block);
  }
  return blocks;
}

TableHeader headerOf(const Quillix::HwTableBase& table) {
  TableHeader header;
  ZEL_ASSERT_AS(table.name().size() < sizeof header.tableName,
                "sizeof( thdr.tableName ) > tblIter->name().bytes()");
  table.name().copy(header.tableName, sizeof header.tableName);
  header.size = static_cast<U32>(aligned(table.size()));
  if (const auto* shadow = dynamic_cast<const Vorn::HwTableBase*>(&table))
    header.layoutTag = shadow->layoutTag();
  return header;
}

// What a table is given of the layout before this one.
struct Inheritance {
  enum { kept, carried, fresh } kind = fresh;
  std::vector<U8> data;  // of a carried table
  U32 layoutTag = 0;
};

Inheritance inheritance(const Tolvane::TolvaneChunk& chunk, const std::vector<StoredBlock>& stored,
                        const TableHeader& header, U32 offset) {
  const auto found = std::ranges::find_if(stored, [&](const StoredBlock& block) {
    return std::strcmp(block.header.tableName, header.tableName) == 0;
  });
  if (found == stored.end()) return {};
  if (found->offset == offset && found->header == header) return {.kind = Inheritance::kept};
  Inheritance carried{.kind = Inheritance::carried,
                      .data = std::vector<U8>(found->header.size),
                      .layoutTag = found->header.layoutTag};
  chunk.read(found->offset + sizeof(TableHeader), carried.data.data(), carried.data.size());
  return carried;
}

// Frames the block from `offset` to `end` and hands the table its data area, with what it inherits.
void writeBlock(const Ptr<Tolvane::TolvaneChunk>& chunk, Quillix::HwTableBase& table, U32 offset, U32 end,
                const Inheritance& inherited, bool laidOutBefore) {
  const TableHeader header = headerOf(table);
  // Checked before anything is written: a table that has grown would put its trailer into the next one's
  // data.
  ZEL_ASSERT_AS(offset + blockOverhead + header.size == end, "offset1 == offset2");

  const U32 dataOffset = offset + sizeof header;
  if (inherited.kind == Inheritance::fresh && laidOutBefore) {
    ZEL_TRACE(0, "HwTableAccess::createHwShadow ", table.name(),
              " was not laid out before: its data area starts empty");
  }
  if (inherited.kind != Inheritance::kept && laidOutBefore) chunk->fill(dataOffset, 0, header.size);

  auto* shadow = dynamic_cast<Vorn::HwTableBase*>(&table);
  if (shadow) shadow->tolvaneIs(chunk, dataOffset);
  if (inherited.kind == Inheritance::carried) {
    ZEL_TRACE(0, "HwTableAccess::createHwShadow ", table.name(),
              " was laid out elsewhere before: it takes its records along");
    if (shadow) shadow->carry(inherited.data, inherited.layoutTag);
  }
  if (shadow) shadow->takeUp();
  // Framed last, so that a block that a kill interrupts is not taken for one that holds its records.
  const TableTrailer trailer;
  chunk->write(offset, &header, sizeof header);
  chunk->write(dataOffset + header.size, &trailer, sizeof trailer);
  ZEL_TRACE(2, "Allocated HwShadow for ", table.name(), ": tolvaneOffset ", dataOffset, " table size ",
            header.size, " total size ", header.size + blockOverhead);
}

}  // namespace

// Local memory is laid out once. By then the exact-match tables have joined the shadows, so a second layout
// would count them too, and move every table that the shadows are using.
void HwTableAccess::requireUnlaidOut() const {
  if (laidOut_) Zel::raise<Zel::RangeError>("HwTableAccess has laid out local memory already");
}

void HwTableAccess::createHwShadow() {
  requireUnlaidOut();
  laidOut_ = true;
  StoredLayout storedLayout(*tolvaneChunk_);
  const Vorn::SwitchLayout layout = vornStatus_->layoutInForce();
  MemoryHeader stored;
  tolvaneChunk_->read(0, &stored, sizeof stored);
  // A header that a layout began or completed. Memory that holds none is left as it is.
  const bool laidOutBefore = (stored.magic == MemoryHeader::complete || stored.magic == 0) &&
                             stored.numTables != 0 && stored.numTables <= MAX_NUM_TABLES;
  // Memory that no start has laid out holds no shadow that the record of deletes for FAPs away speaks for.
  const auto awayDeletes =
      std::make_shared<AwayDeletes>(tolvaneChunk_->directory(), "away-" + tolvaneChunk_->name(), awayKeys);
  if (stored.magic != MemoryHeader::complete && stored.numTables == 0) awayDeletes->clear();
  semShadow_->awayDeletesIs(awayDeletes);
  MemoryHeader header{.numTables = hwShadow_->table().size()};
  ZEL_ASSERT_AS(header.numTables <= MAX_NUM_TABLES, "localHwShadowHdr.numTables <= MAX_NUM_TABLES");
  ZEL_TRACE(2, "header size ", sizeof header);
  const U64 totalSize = placeBlocks(*hwShadow_, header);

  const U32 allowed = SemShadowConstants::tableManagerAllowedSize(vornStatus_);
  const U64 size = totalSize + aligned(allowed);
  ZEL_TRACE(0, "Table manager allowed size: ", aligned(allowed));
  ZEL_TRACE(0, "tolvane local memory size: ", tolvaneChunk()->size(), " used: ", size);
  ZEL_ASSERT(size <= tolvaneChunk()->size());
  header.totalSize = static_cast<U32>(totalSize);

  // What the tables and the exact-match region take along is read before anything is written.
  const std::vector<StoredBlock> blocks =
      laidOutBefore ? storedBlocks(*tolvaneChunk_, stored) : std::vector<StoredBlock>{};
  std::vector<Inheritance> inherited;
  U32 i = 0;
  for (const auto& [name, table] : hwShadow_->table()) {
    inherited.push_back(inheritance(*tolvaneChunk_, blocks, headerOf(*table), header.tableOffset[i++]));
  }
  const bool regionStored =
      laidOutBefore && stored.totalSize >= sizeof stored && stored.totalSize < tolvaneChunk_->size();
  std::vector<U8> region;
  U64 storedEnd = 0;  // of the bytes that the layout before this one holds
  if (regionStored) {
    const auto from =
        std::as_const(*tolvaneChunk_).bytes(stored.totalSize, tolvaneChunk_->size() - stored.totalSize);
    const U64 regionBytes = ShadowLib::TableManager::storedBytes(from);
    // With the word behind it that ends the tables, as far as the chunk has room.
    storedEnd = std::min<U64>(stored.totalSize + regionBytes + sizeof(U32), tolvaneChunk_->size());
    if (stored.totalSize != header.totalSize)
      region.assign(from.begin(), from.begin() + (storedEnd - stored.totalSize));
  }

  // A start with the layout before keeps it as it is. Any other keeps a copy of it until the new one is
  // whole.
  const auto keep = [&] { storedLayout.keep(storedEnd); };
  stored.magic = MemoryHeader::complete;
  header.magic = MemoryHeader::complete;
  const bool sameBlocks = std::memcmp(&stored, &header, sizeof header) == 0 &&
                          std::ranges::all_of(inherited, [](const Inheritance& inheritance) {
                            return inheritance.kind == Inheritance::kept;
                          });
  if (!sameBlocks || storedLayout.recorded() != layout) keep();
  if (storedLayout.recorded() != layout) storedLayout.recordIs(layout);

  header.magic = 0;
  tolvaneChunk_->write(0, &header, sizeof header);
  i = 0;
  for (const auto& [name, table] : hwShadow_->table()) {
    const U32 offset = header.tableOffset[i];
    const U32 end = i + 1 < header.numTables ? header.tableOffset[i + 1] : header.totalSize;
    writeBlock(tolvaneChunk_, *table, offset, end, inherited[i++], laidOutBefore);
  }
  if (!region.empty()) {
    ZEL_TRACE(0, "HwTableAccess::createHwShadow the exact-match region moves from ", stored.totalSize, " to ",
              header.totalSize);
    region.resize(std::min<U64>(region.size(), tolvaneChunk_->size() - header.totalSize));
    tolvaneChunk_->write(header.totalSize, region.data(), region.size());
  }

  tableManager_->setTolvane(tolvaneChunk_, header.totalSize, allowed);
  tableManager_->beforeRelayout = keep;
  registerSemShadowTables(tableManager_, semShadow_, vornStatus_, fapRevProperties_);
  tableManager_->beforeRelayout = nullptr;
  for (const auto& [keyType, table] : semShadow_->table()) hwShadow_->tableIs(table);

  header.magic = MemoryHeader::complete;
  tolvaneChunk_->write(0, &header, sizeof header);
  storedLayout.drop();
  createCmdRing();
}

void HwTableAccess::createCmdRing() {
  ZEL_TRACE(2, "Allocating DMA mem for ", cmdRingDmaName_, " of size ", cmdRingSize(), " bytes.");
  const U64 pa = Vorn::dmamemAlloc(vornStatus_, cmdRingDmaName_, cmdRingSize(), false);
  ZEL_SASSERT(pa != 0, "dmamem allocation failed: ", std::strerror(errno));
  void* const buf = dmamem_map(cmdRingDmaName_, 1, 0, 0);
  ZEL_ASSERT(buf);
  std::memset(buf, 0, cmdRingSize());

  const auto ring = cmdRingIs(cmdRingDmaName_, cmdRingSize(), reinterpret_cast<std::uintptr_t>(buf), pa);
  ring->headIs(ring->tail());
}

}  // namespace Hardware::VornTunnel
