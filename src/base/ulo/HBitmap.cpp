#include "base/ulo/HBitmap.h"

#include <algorithm>

namespace Ulo {
namespace {

U32 find(const BitTree& bits, IndexPreference preference, U32 begin, U32 end) {
  if (begin >= end) return HBitmap::null();
  const U32 index = preference == IndexPreference::lowest ? bits.next(begin) : bits.previous(end - 1);
  return index >= begin && index < end ? index : HBitmap::null();
}

}  // namespace

HBitmap::HBitmap(U64 id, U32 size, BitState initialBitState)
    : id_(id),
      size_(size),
      initialBitState_(initialBitState),
      set_(size, initialBitState == BitState::allSet),
      clear_(size, initialBitState != BitState::allSet),
      clearFrom_(initialBitState == BitState::allSet ? size : 0) {}

bool HBitmap::isBitSet(U32 index) const {
  ZEL_ASSERT(index < size());
  return set_.test(index);
}

void HBitmap::setBit(U32 index) {
  ZEL_ASSERT(index < size());
  set_.set(index);
  clear_.clear(index);
  if (index == clearFrom_) ++clearFrom_;
}

void HBitmap::clearBit(U32 index) {
  ZEL_ASSERT(index < size());
  set_.clear(index);
  clear_.set(index);
  clearFrom_ = std::min(clearFrom_, index);
}

void HBitmap::setBits(U32 begin, U32 end) {
  ZEL_ASSERT(begin <= end && end <= size());
  set_.set(begin, end);
  clear_.clear(begin, end);
  if (begin <= clearFrom_ && clearFrom_ < end) clearFrom_ = end;
}

void HBitmap::clearBits(U32 begin, U32 end) {
  ZEL_ASSERT(begin <= end && end <= size());
  set_.clear(begin, end);
  clear_.set(begin, end);
  if (begin < end) clearFrom_ = std::min(clearFrom_, begin);
}

U32 HBitmap::findBitInSetState(IndexPreference preference) const { return find(set_, preference, 0, size_); }

U32 HBitmap::findBitInSetStateInRange(IndexPreference preference, U32 begin, U32 end) const {
  ZEL_ASSERT(end <= size());
  return find(set_, preference, begin, end);
}

// In a bitmap that fills from the bottom the lowest clear index is the bound itself, found without a climb.
U32 HBitmap::findBitInClearState(IndexPreference preference) const {
  if (preference != IndexPreference::lowest) return find(clear_, preference, 0, size_);
  if (clearFrom_ < size_ && clear_.test(clearFrom_)) return clearFrom_;
  return find(clear_, preference, clearFrom_, size_);
}

}  // namespace Ulo
