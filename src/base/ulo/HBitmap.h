// A hierarchical bitmap, from which the allocators draw their indices. No search scans: each takes a step for
// every factor of 64 in the size, and the lowest clear index is sought from the lowest that can be clear, so
// that an allocator that fills from the bottom finds it in one step. An index beyond the size ends the
// process.
#pragma once

#include "base/ulo/BitTree.h"
#include "base/zel/Enum.h"
#include "base/zel/Members.h"

namespace Ulo {

ZEL_ENUM(BitState, U8, allSet, allClear)
ZEL_ENUM(IndexPreference, U8, lowest, highest)

class HBitmap : public Pilko::Node {
 public:
  using BitState = Ulo::BitState;
  using IndexPreference = Ulo::IndexPreference;

  ZEL_TYPE(HBitmap)
  ZEL_CONSTRUCTOR(HBitmap, U64 id, U32 size, BitState initialBitState);
  ZEL_INPUT(id, U64)  // only a label: indices always start at 0
  ZEL_INPUT(size, U32)
  ZEL_INPUT(initialBitState, BitState)

  // What a search returns when it finds nothing.
  static constexpr U32 null() { return BitTree::none; }

  bool isBitSet(U32 index) const;
  void setBit(U32 index);
  void clearBit(U32 index);
  // Every index from `begin` up to, but not including, `end`.
  void setBits(U32 begin, U32 end);
  void clearBits(U32 begin, U32 end);

  U32 findBitInSetState(IndexPreference preference) const;
  // Among the indices from `begin` up to, but not including, `end`.
  U32 findBitInSetStateInRange(IndexPreference preference, U32 begin, U32 end) const;
  U32 findBitInClearState(IndexPreference preference) const;
  ZEL_FUNCTIONS(isBitSet, findBitInSetState, findBitInClearState)

 private:
  BitTree set_;
  BitTree clear_;  // the complement of set_
  // Every index below it is set: setting it moves it up, clearing one below it moves it down. Searches only
  // read it, so that they stay free of writes.
  U32 clearFrom_;
};
ZEL_FACTORY(hBitmapFactory, HBitmap)

}  // namespace Ulo
