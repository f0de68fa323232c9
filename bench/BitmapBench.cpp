// Taking the lowest free index, and giving it back, must not get slower as the bitmap fills.
#include "Limits.h"
#include "base/ulo/HBitmap.h"

namespace {

constexpr U32 indices = 1 << 20;

void takeLowestFree(benchmark::State& state, U32 taken) {
  const auto free = Ulo::hBitmapFactory(/*id=*/0, indices, Ulo::BitState::allSet);
  for (U32 index = 0; index < taken; ++index) free->clearBit(index);
  for (auto _ : state) {
    const U32 index = free->findBitInSetState(Ulo::IndexPreference::lowest);
    free->clearBit(index);
    free->setBit(index);
  }
}
BENCHMARK_CAPTURE(takeLowestFree, empty, 0);
BENCHMARK_CAPTURE(takeLowestFree, full, indices - 1);

const auto limit = Bench::Limit::ratio("Lowest free index, 2^20 - 1 taken / none taken",
                                       "takeLowestFree/full", "takeLowestFree/empty", 3);

}  // namespace
