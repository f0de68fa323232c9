/*
 * Gives a table shadow checked access to its data area inside a chunk of local memory. tolvaneIs
 * must come first, since it records the chunk, the area's offset and its size. Reads, writes and
 * fills go through chunkOffset, which checks the range and turns an area offset into a chunk
 * offset. One process-wide switch lets writes and fills run past the area; reads stay bounded by
 * it.
 */
#include "platform/memory/HwTableBase.h"

#include <algorithm>

#include "base/zel/Trace.h"
#include "platform/memory/TolvaneChunk.h"

ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::Vorn {
namespace {

bool writesAreBounded = true;

}  // namespace

void tolvaneWriteBoundsCheckIs(bool on) { writesAreBounded = on; }

void HwTableBase::tolvaneIs(Ptr<Tolvane::TolvaneChunk> chunk, U32 offset) {
  // Taken once, so that later checks use the size that was tested against the chunk, even if
  // size() changes its answer.
  areaSize_ = size();
  ZEL_SASSERT(chunk && offset != 0 && U64{offset} + areaSize_ <= chunk->size(), name(), " does not fit at ",
              offset);
  tolvaneChunk_ = std::move(chunk);
  tolvaneOffset_ = offset;
}

U64 HwTableBase::chunkOffset(U64 offset, U64 length, bool bounded) const {
  ZEL_SASSERT(tolvaneOffset() != 0, name(), " has no block in local memory");
  const U64 limit = bounded ? areaSize_ : tolvaneChunk_->size() - tolvaneOffset_;
  // Subtracting avoids a sum that could wrap. With a limit of 100, 8 bytes at 96 fail because only
  // 4 remain.
  ZEL_SASSERT(offset <= limit && length <= limit - offset, length, " bytes at ", offset, " leave ", name());
  return tolvaneOffset_ + offset;
}

void HwTableBase::clearShadow() { doFillTolvane(0, 0, areaSize_); }

void HwTableBase::carry(std::span<const U8> old, U32) {
  // At least 1, because a table without an entry size reports 0 and the divisions below need a
  // divisor.
  const U64 recordSize = std::max<U64>(entrySize(), 1);
  // A record that the area cuts is dropped whole.
  const U64 kept = old.size() <= areaSize_ ? old.size() : areaSize_ / recordSize * recordSize;
  doWriteTolvane(0, old.data(), kept);
  // With an area of 100 bytes, records of 16 and 128 old bytes, 96 bytes are kept and records 6
  // and 7 are examined. One that is all zeros is passed over silently.
  for (U64 record = kept / recordSize; record * recordSize < old.size(); ++record) {
    const auto bytes =
        old.subspan(record * recordSize, std::min(recordSize, old.size() - record * recordSize));
    if (std::ranges::all_of(bytes, [](U8 byte) { return byte == 0; })) continue;
    ZEL_TRACE(0, name(), " has no room for its record ", record, " of ", recordSize,
              " bytes that the layout before this one held; it is dropped");
  }
}

U64 HwTableBase::dmaAddr() const {
  const U64 start = chunkOffset(0, 0, /*bounded=*/true);
  return tolvaneChunk_->dmaAddr() + start;
}

void HwTableBase::doReadTolvane(U64 offset, void* buffer, U64 length) const {
  const U64 start = chunkOffset(offset, length, /*bounded=*/true);
  tolvaneChunk_->read(start, buffer, length);
}

U32 HwTableBase::doReadTolvane32(U64 offset) const {
  U32 value = 0;
  doReadTolvane(offset, &value, sizeof value);
  return value;
}

void HwTableBase::doWriteTolvane(U64 offset, const void* data, U64 length) {
  const U64 start = chunkOffset(offset, length, writesAreBounded);
  tolvaneChunk_->write(start, data, length);
}

void HwTableBase::doWriteTolvane32(U64 offset, U32 value) { doWriteTolvane(offset, &value, sizeof value); }

void HwTableBase::doFillTolvane(U64 offset, U8 value, U64 length) {
  const U64 start = chunkOffset(offset, length, writesAreBounded);
  tolvaneChunk_->fill(start, value, length);
}

}  // namespace Hardware::Vorn
