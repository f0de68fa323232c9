// The limits that every road from a request to its status must keep. A road is a class with
//
//   Road(ChipType chip, U32 count)     a running switch of one FAP, and `count` requests not yet made
//   keys                               the requests, as the floor inserts them
//   add(), withdraw()                  all of them
//   stop(), start()                    a restart; start() ends with every request answered again
//   dropWrites()                       what was left queued, if the road ends at the ring
#pragma once

#include "bench/Floor.h"
#include "sim/Agent.h"

namespace Bench {

// For a road that ends at the ring: its writes stay queued while a step is timed.
struct HeldSwitch {
  explicit HeldSwitch(Hardware::ChipType chip) : agent({chip}, {.download = false}) { agent.chips->hold(); }

  void stop() { agent.stop(); }
  void start() {
    agent.start();
    agent.settle();
    agent.endStartup();
  }
  void dropWrites() {
    while (agent.rings.vt.config->cmdBatchCount() != 0) agent.rings.vt.config->cmdBatchDeq();
  }

  Sim::Agent agent;
};

// Registers the road's benchmarks, for a table that holds `full` entries, and their limits.
template <class Road>
bool measureRoad(const std::string& name, Hardware::ChipType chip, U32 full, double timesFloor) {
  using Step = void (Road::*)();
  const auto measure = [&](const std::string& what, U32 count, Step prepare, Step step) {
    benchmark::RegisterBenchmark((name + what).c_str(), [=](benchmark::State& state) {
      Road road(chip, count);
      road.add();
      for (auto _ : state) {
        state.PauseTiming();
        (road.*prepare)();
        road.dropWrites();
        state.ResumeTiming();
        (road.*step)();
      }
      state.SetItemsProcessed(state.iterations() * count);
    });
    return name + what;
  };
  const std::string add = measure(" add", full, &Road::withdraw, &Road::add);
  const std::string addFew = measure(" add few", full / 16, &Road::withdraw, &Road::add);
  const std::string withdraw = measure(" withdraw", full, &Road::add, &Road::withdraw);
  const std::string restart = measure(" restart", full, &Road::stop, &Road::start);
  const std::string floor = name + " floor";
  benchmark::RegisterBenchmark(floor.c_str(), [=](benchmark::State& state) {
    const auto keys = Road(chip, full).keys;
    insertionFloor(state, keys);
  });

  Limit::ratio(Zel::join({name, ": request to status, ", full, " entries / floor"}), add, floor, timesFloor);
  Limit::ratio(name + ": full table / one 1/16 full", add, addFew, 2.5);
  Limit::ratio(name + ": withdrawal / adding", withdraw, add, 1.5);
  Limit::ratio(name + ": restart / filling", restart, add, 1.5);
  return true;
}

}  // namespace Bench
