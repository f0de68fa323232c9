// How HwTableAccess divides local memory. This is a stored format, in little-endian words:
//
//   MemoryHeader | TableHeader, data, TableTrailer | ... for each table, by name | the exact-match region
//
// Only headers and trailers are written. A data area that the layout before this one framed the same way is
// left as it was; any other, once memory has been laid out, holds another table's bytes or half of its own,
// and is cleared.
#include <bit>
#include <cerrno>
#include <cstring>

#include "base/zel/Trace.h"
#include "platform/memory/DmaMemory.h"
#include "platform/memory/HwTableBase.h"
#include "platform/shadow/TableManager.h"
#include "sem/SemShadow.h"
#include "sem/SemShadowConstants.h"
#include "tables/HwTableAccess.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {
namespace {

constexpr U32 MAX_NUM_TABLES = 45;

struct MemoryHeader {
  static constexpr U32 complete = 0x1234ABCD;

  U32 magic = 0;      // `complete` only once the layout is
  U32 totalSize = 0;  // where the exact-match region starts
  U32 numTables = 0;
  U32 tableOffset[MAX_NUM_TABLES]{};
};

struct TableHeader {
  U32 magic = 0xEF5678AB;
  char tableName[32]{};
  U32 size = 0;  // of the data
  U32 reserved[2]{};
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

bool sameBlock(const TableHeader& header, const TableHeader& stored, const TableTrailer& storedTrailer) {
  const TableTrailer trailer;
  return std::memcmp(&header, &stored, sizeof header) == 0 &&
         std::memcmp(&trailer, &storedTrailer, sizeof trailer) == 0;
}

// Frames the block from `offset` to `end` and hands the table its data area, cleared unless the block was
// there before or memory is fresh.
void writeBlock(const Ptr<Tolvane::TolvaneChunk>& chunk, Quillix::HwTableBase& table, U32 offset, U32 end,
                bool laidOutBefore) {
  TableHeader header;
  ZEL_ASSERT_AS(table.name().size() < sizeof header.tableName,
                "sizeof( thdr.tableName ) > tblIter->name().bytes()");
  table.name().copy(header.tableName, sizeof header.tableName);
  header.size = static_cast<U32>(aligned(table.size()));
  // Checked before anything is written: a table that has grown would put its trailer into the next one's
  // data.
  ZEL_ASSERT_AS(offset + blockOverhead + header.size == end, "offset1 == offset2");

  const U32 dataOffset = offset + sizeof header;
  TableHeader stored;
  TableTrailer storedTrailer;
  chunk->read(offset, &stored, sizeof stored);
  chunk->read(dataOffset + header.size, &storedTrailer, sizeof storedTrailer);
  if (laidOutBefore && !sameBlock(header, stored, storedTrailer)) {
    ZEL_TRACE(0, "HwTableAccess::createHwShadow ", table.name(),
              " was not laid out here before: its data area starts empty");
    chunk->fill(dataOffset, 0, header.size);
  }

  const TableTrailer trailer;
  chunk->write(offset, &header, sizeof header);
  chunk->write(dataOffset + header.size, &trailer, sizeof trailer);
  if (auto* shadow = dynamic_cast<Vorn::HwTableBase*>(&table)) shadow->tolvaneIs(chunk, dataOffset);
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
  MemoryHeader stored;
  tolvaneChunk_->read(0, &stored, sizeof stored);
  // A header that a layout began or completed. Memory that holds none is left as it is.
  const bool laidOutBefore = (stored.magic == MemoryHeader::complete || stored.magic == 0) &&
                             stored.numTables != 0 && stored.numTables <= MAX_NUM_TABLES;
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
  tolvaneChunk_->write(0, &header, sizeof header);

  U32 i = 0;
  for (const auto& [name, table] : hwShadow_->table()) {
    const U32 offset = header.tableOffset[i++];
    writeBlock(tolvaneChunk_, *table, offset, i < header.numTables ? header.tableOffset[i] : header.totalSize,
               laidOutBefore);
  }

  tableManager_->setTolvane(tolvaneChunk_, header.totalSize, allowed);
  registerSemShadowTables(tableManager_, semShadow_, vornStatus_, fapRevProperties_);
  for (const auto& [keyType, table] : semShadow_->table()) hwShadow_->tableIs(table);

  header.magic = MemoryHeader::complete;
  tolvaneChunk_->write(0, &header, sizeof header);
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
