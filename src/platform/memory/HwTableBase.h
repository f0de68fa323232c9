// The base of a table shadow that keeps its entries in a data area of local memory. Offsets count from the
// start of that area. An access outside it, or before the table has one, ends the process.
#pragma once

#include <span>

#include "platform/schan/HwTableBase.h"

namespace Tolvane {
class TolvaneChunk;
}

namespace Hardware::Vorn {

class Status;

// On unless switched off here. While it is off only the end of the chunk bounds a write.
void tolvaneWriteBoundsCheckIs(bool on);

class HwTableBase : public Quillix::HwTableBase {
  ZEL_TYPE(HwTableBase)
  ZEL_INPUT(vornStatus, Ptr<const Status>)
  ZEL_INPUT(tolvaneChunk, Ptr<Tolvane::TolvaneChunk>)
  ZEL_INPUT(tolvaneOffset, U32)  // 0 while the table has no data area

  // Gives the table the size() bytes at `offset` of the chunk.
  void tolvaneIs(Ptr<Tolvane::TolvaneChunk> chunk, U32 offset);

  U32 size() const override { return maxEntries() * entrySize(); }
  virtual U32 maxEntries() const { return 0; }
  virtual U32 entrySize() const { return 0; }
  // Zeroes the whole data area.
  virtual void clearShadow();

  // What a table's block header keeps beside its size, where the size alone does not say how the data area
  // is laid out. 0 for most tables.
  virtual U32 layoutTag() const { return 0; }
  // Takes into the cleared data area what the table held in the layout before this one: `old`, whose block
  // header kept `oldTag`. By default each record keeps its offset, and one that lies past the area is dropped
  // with a trace.
  virtual void carry(std::span<const U8> old, U32 oldTag);
  // Once a start has handed the table its data area, and carried into it what it held before: a table whose
  // record takes several stores checks here each record that a kill between them may have left half written.
  virtual void takeUp() {}

  // The bus address of the data area.
  U64 dmaAddr() const;

  // Whether the data area holds the `length` bytes at `offset`, as a read asserts.
  bool areaHolds(U64 offset, U64 length) const { return offset <= areaSize_ && length <= areaSize_ - offset; }
  void doReadTolvane(U64 offset, void* buffer, U64 length) const;
  U32 doReadTolvane32(U64 offset) const;
  void doWriteTolvane(U64 offset, const void* data, U64 length);
  void doWriteTolvane32(U64 offset, U32 value);
  void doFillTolvane(U64 offset, U8 value, U64 length);

  ZEL_FUNCTIONS(maxEntries, entrySize, clearShadow, dmaAddr)

 protected:
  HwTableBase(Pilko::String name, Ptr<const Status> vornStatus)
      : Quillix::HwTableBase(std::move(name)), vornStatus_(std::move(vornStatus)) {}

 private:
  U64 chunkOffset(U64 offset, U64 length, bool bounded) const;

  U32 areaSize_ = 0;
};

}  // namespace Hardware::Vorn
