// The limits that `make bench` judges. A limit bounds the ratio of two benchmarks of the same run, so it
// holds on any machine, or else a counter that one benchmark reports.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace Bench {

// Define one at namespace scope beside its benchmarks. Benchmarks are named as they are registered, with
// their arguments ("mapWrite/32768"); times are compared per item where SetItemsProcessed was called.
struct Limit {
  // The time of `measured` is at most `most` times that of `floor`.
  static Limit ratio(std::string what, std::string measured, std::string floor, double most);
  // The counter `name` that `measured` reports is at most `most`.
  static Limit counter(std::string what, std::string measured, std::string name, double most);

  std::string what, measured, floor, counterName;
  double most;
};

}  // namespace Bench
