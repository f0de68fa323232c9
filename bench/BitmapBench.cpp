// Taking the lowest free index, and giving it back, must not get slower as the bitmap fills.
#include "Limits.h"
#include "base/ulo/HBitmap.h"

namespace {

constexpr U32 indices = 1 << 20;

struct TakeLowestFree {
  explicit TakeLowestFree(U32 taken) {
    for (U32 index = 0; index < taken; ++index) free->clearBit(index);
  }

  void step() {
    const U32 index = free->findBitInSetState(Ulo::IndexPreference::lowest);
    free->clearBit(index);
    free->setBit(index);
  }

  const Ptr<Ulo::HBitmap> free = Ulo::hBitmapFactory(/*id=*/0, indices, Ulo::BitState::allSet);
};

const bool loops[] = {Bench::turns<TakeLowestFree>("takeLowestFree/empty", 1, 0),
                      Bench::turns<TakeLowestFree>("takeLowestFree/full", 1, indices - 1)};

const auto limit = Bench::Limit::ratio("Lowest free index, 2^20 - 1 taken / none taken",
                                       "takeLowestFree/full", "takeLowestFree/empty", 3);

}  // namespace
