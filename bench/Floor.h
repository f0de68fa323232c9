// The yardstick of most limits: inserting the same keys into a std::unordered_map.
#pragma once

#include <unordered_map>
#include <vector>

#include "base/zel/Hash.h"
#include "bench/Limits.h"

namespace Bench {

// Times filling an empty map with `keys`, per key. Tearing it down is not counted.
template <class Key>
void insertionFloor(benchmark::State& state, const std::vector<Key>& keys) {
  using Hash = decltype([](const Key& key) { return Zel::hashOf(key); });
  for (auto _ : state) {
    std::unordered_map<Key, U32, Hash> map;
    for (const Key& key : keys) map.emplace(key, 1);
    benchmark::DoNotOptimize(map);
    state.PauseTiming();
    decltype(map)().swap(map);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}

}  // namespace Bench
