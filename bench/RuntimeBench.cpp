#include "base/zel/Members.h"
#include "base/zel/Trace.h"
#include "bench/Floor.h"

namespace Bench {

bool globalFlag = false;

namespace {

ZEL_TRACE_FACILITY("RuntimeBench")

using Key = std::array<U64, 8>;

std::vector<Key> keys() {
  std::vector<Key> all(32768);
  for (U64 n = 0; n < all.size(); ++n) all[n] = {4, n, n << 20};
  return all;
}

class Counts : public Pilko::Node {
  ZEL_TYPE(Counts)
  ZEL_MAP(count, Key, U32)
};

struct Subscriber : Zel::Reactor {
  explicit Subscriber(const Counts& counts) { watch(counts.count(), &Subscriber::handleCount); }
  void handleCount(const Key& key) { sum += key[1]; }
  U64 sum = 0;
};

void mapWrite(benchmark::State& state) {
  const std::vector<Key> all = keys();
  const auto counts = Zel::create<Counts>();
  const auto subscriber = Zel::create<Subscriber>(*counts);
  for (auto _ : state) {
    for (const Key& key : all) counts->countIs(key, 1);
    state.PauseTiming();
    counts->countDelAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * all.size());
}
BENCHMARK(mapWrite);

void mapWriteFloor(benchmark::State& state) { insertionFloor(state, keys()); }
BENCHMARK(mapWriteFloor);

const Limit mapWriteLimit = Limit::ratio("map write with one subscriber", "mapWrite", "mapWriteFloor", 1.5);

// Eight to an iteration, so that the loop's own cost does not hide theirs.
void repeat(benchmark::State& state, auto test) {
  for (auto _ : state) {
#pragma GCC unroll 8
    for (int n = 0; n < 8; ++n) {
      test();
      benchmark::ClobberMemory();
    }
  }
}

void traceOff(benchmark::State& state) {
  repeat(state, [] { ZEL_TRACE(8, "keys: ", keys().size()); });
}
BENCHMARK(traceOff);

void flagTest(benchmark::State& state) {
  repeat(state, [] {
    if (globalFlag) [[unlikely]]
      keys();
  });
}
BENCHMARK(flagTest);

const Limit traceLimit = Limit::ratio("trace that is off, against a global flag", "traceOff", "flagTest", 2);

}  // namespace
}  // namespace Bench
