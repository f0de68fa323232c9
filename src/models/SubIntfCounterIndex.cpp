#include "models/SubIntfCounterIndex.h"

#include <algorithm>

namespace Hardware::VornTunnel {

namespace {

// Only a host that cleared `initialized` by name finds it clear.
void requireInitialized(const SubIntfCounterIndexManager& manager) {
  if (!manager.initialized()) Zel::raise<Zel::RangeError>("the counter-index pool is not initialized");
}

}  // namespace

// The agent may have dropped the pool, or made one of another size, by name: an index comes only from a
// pool that has it, and only below size().
U16 SubIntfCounterIndexManager::allocIndex() {
  requireInitialized(*this);
  if (!bitmap()) return nullCounterIndex();
  const U32 end = std::min<U32>(size(), bitmap()->size());
  const U32 index = bitmap()->findBitInSetStateInRange(Ulo::IndexPreference::lowest, 0, end);
  if (index == Ulo::HBitmap::null()) return nullCounterIndex();
  bitmap()->clearBit(index);
  return index;
}

void SubIntfCounterIndexManager::free(U16 counterIndex) {
  requireInitialized(*this);
  if (counterIndex >= size() || !bitmap() || counterIndex >= bitmap()->size() ||
      bitmap()->isBitSet(counterIndex)) {
    Zel::raise<Zel::RangeError>("counterIndex ", counterIndex, " is not allocated");
  }
  bitmap()->setBit(counterIndex);
}

void SubIntfCounterIndexManager::handleInitialized() {
  bitmapIs(/*id=*/0, size(), Ulo::BitState::allSet);
  initializedIs(true);
}

}  // namespace Hardware::VornTunnel
