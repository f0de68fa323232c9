// The yardstick of most limits: inserting the same keys into a std::unordered_map.
#pragma once

#include <unordered_map>
#include <vector>

#include "base/zel/Hash.h"
#include "bench/Limits.h"

namespace Bench {

// Fills an empty map with the keys, per key. Tearing it down is not counted.
template <class Key>
struct InsertionFloor {
  using Hash = decltype([](const Key& key) { return Zel::hashOf(key); });

  explicit InsertionFloor(const auto& makeKeys) : keys(makeKeys()) {}

  void prepare() { decltype(map)().swap(map); }
  void step() {
    for (const Key& key : keys) map.emplace(key, 1);
    benchmark::DoNotOptimize(map);
  }

  const std::vector<Key> keys;
  std::unordered_map<Key, U32, Hash> map;
};

}  // namespace Bench
