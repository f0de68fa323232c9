#include "models/SubIntfCounterIndex.h"

namespace Hardware::VornTunnel {

U16 SubIntfCounterIndexManager::allocIndex() {
  ZEL_ASSERT(initialized());
  ZEL_ASSERT(bitmap());
  const U32 index = bitmap()->findBitInSetState(Ulo::IndexPreference::lowest);
  if (index == Ulo::HBitmap::null()) return nullCounterIndex();
  bitmap()->clearBit(index);
  return index;
}

void SubIntfCounterIndexManager::free(U16 counterIndex) {
  ZEL_ASSERT(initialized());
  ZEL_ASSERT(counterIndex != nullCounterIndex());
  ZEL_ASSERT(counterIndex < size());
  ZEL_ASSERT(bitmap());
  ZEL_ASSERT_AS(!bitmap()->isBitSet(counterIndex), "!bitmap()->isBitSet( counterIndex )");
  bitmap()->setBit(counterIndex);
}

void SubIntfCounterIndexManager::handleInitialized() {
  bitmapIs(/*id=*/0, size(), Ulo::BitState::allSet);
  initializedIs(true);
}

}  // namespace Hardware::VornTunnel
