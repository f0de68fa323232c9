// The limits that `make bench` judges. A limit bounds the ratio of two steps' costs, or else a counter that
// one step reports. A ratio's verdict is counted: each step runs under callgrind's simulated machine, whose
// instructions and cache misses are the same on every run and every host, so that the verdict is the build's.
// Beside it the ratio of the steps' times, taken in pairs at the same moments, tells what this host made of
// them.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/pilko/Types.h"

namespace Bench {

// Define one at namespace scope beside the loops that time its steps.
struct Limit {
  // The time of `measured` is at most `most` times that of `floor`, judged on the median of their pairs.
  static Limit ratio(std::string what, std::string measured, std::string floor, double most);
  // The same against a floor of the machine's rather than ours, such as InsertionFloor. A pair in which it
  // ran slow was taken while the machine did, which slows a large table more than the floor: it is set aside.
  static Limit againstFloor(std::string what, std::string measured, std::string floor, double most);
  // The counter `name` that `measured` reports is at most `most` in every round.
  static Limit counter(std::string what, std::string measured, std::string name, double most);

  std::string what, measured, floor, counterName;
  double most;
  bool floorGaugesMachine = false;
};

// What one round of a loop measured.
struct Round {
  std::map<std::string, double> seconds;                          // per item, of each step that it timed
  std::map<std::string, std::map<std::string, double>> counters;  // of each step, by name
};

// A loop of steps, each prepared by the one before it: one call runs a round and records what it timed.
using Loop = std::function<void(Round&)>;

// Registers the loop that times the steps `steps`. It is built when a limit on one of them is judged, and the
// rounds of every loop that the same limits name are run in alternation, so that each pair is taken together.
bool loop(std::vector<std::string> steps, std::function<Loop()> make);

// The CPU time that this thread has taken, in seconds.
double cpuSeconds();

// Whether this process is the counted run, under callgrind, rather than the timed one.
bool counting();

// Starts measuring a stretch of steps.
double startMeasuring();
// What the stretch that began at `start` took: its CPU seconds, or in the counted run its counted cost.
double measured(double start);

constexpr double turnSeconds = 0.005;
// A turn of the counted run measures a step once, or a step that needs no preparation this many times.
constexpr U64 countedBatch = 64;

// Whether a turn has measured enough of its step.
inline bool turnTaken(double taken, U64 runs) { return counting() ? runs != 0 : taken >= turnSeconds; }

// A turn of a few milliseconds of one step, which runs as often as fills it, after `prepare` each time, which
// is not timed. The first run is not timed either: it brings back into the caches what the other steps took
// out of them, so that the turn times the step as it runs back to back. Returns the seconds per run, or in
// the counted run the cost of one.
template <class Prepare, class Step>
double turn(Prepare&& prepare, Step&& step) {
  prepare();
  step();
  double taken = 0;
  U64 runs = 0;
  while (!turnTaken(taken, runs)) {
    prepare();
    const double start = startMeasuring();
    step();
    taken += measured(start);
    ++runs;
  }
  return taken / double(runs);
}

// The same for a step that needs no preparation, timed `batch` runs at a time, which grows until the clock's
// own cost is lost in a batch's.
template <class Step>
double turn(Step&& step, U64& batch) {
  if (counting()) batch = countedBatch;
  for (U64 n = 0; n < batch; ++n) step();
  double taken = 0;
  U64 runs = 0;
  while (!turnTaken(taken, runs)) {
    const double start = startMeasuring();
    for (U64 n = 0; n < batch; ++n) step();
    const double cost = measured(start);
    taken += cost;
    runs += batch;
    if (!counting() && cost < turnSeconds / 32) batch *= 2;
  }
  return taken / double(runs);
}

// Registers the loop of one step taken in turns, with `items` items in each run. `Steps` is built from `args`
// when the step is judged; its `step()` is timed, after `prepare()` if it has one.
template <class Steps, class... Args>
bool turns(const std::string& name, U64 items, Args... args) {
  return loop({name}, [=]() -> Loop {
    const auto steps = std::make_shared<Steps>(args...);
    if constexpr (requires { steps->prepare(); }) {
      return [=](Round& round) {
        round.seconds[name] = turn([&] { steps->prepare(); }, [&] { steps->step(); }) / double(items);
      };
    } else {
      return [=, batch = U64(1)](Round& round) mutable {
        round.seconds[name] = turn([&] { steps->step(); }, batch) / double(items);
      };
    }
  });
}

}  // namespace Bench
