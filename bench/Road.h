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

// Measures one step of the road, per request, from what the step before it left.
template <class Road>
double timeStep(Road& road, auto step, U32 count) {
  road.dropWrites();
  const double start = startMeasuring();
  (road.*step)();
  return measured(start) / count;
}

// Registers the road's loops, for a table that holds `full` entries, and their limits.
template <class Road>
bool measureRoad(const std::string& name, Hardware::ChipType chip, U32 full, double timesFloor) {
  const std::string add = name + " add", addFew = name + " add few", withdraw = name + " withdraw",
                    restart = name + " restart", floor = name + " floor";
  // Withdrawing and adding every request, each from what the other left, with a turn at the floor and at a
  // table a sixteenth full beside them. A round's first step is not timed: it brings back into the caches
  // what the other loops took out of them, so that each timed step follows the other one on the same table,
  // as it does back to back. The table is full when every other round begins, and empty when the rest do.
  loop({withdraw, add, floor, addFew}, [=] {
    const auto road = std::make_shared<Road>(chip, full);
    const auto few = std::make_shared<Road>(chip, full / 16);
    const auto floorMap = std::make_shared<InsertionFloor<typename decltype(Road::keys)::value_type>>(
        [&] { return road->keys; });
    road->add();
    few->add();
    return [=, filled = true](Round& round) mutable {
      if (filled) {
        timeStep(*road, &Road::withdraw, full);
        round.seconds[add] = timeStep(*road, &Road::add, full);
        round.seconds[withdraw] = timeStep(*road, &Road::withdraw, full);
      } else {
        timeStep(*road, &Road::add, full);
        round.seconds[withdraw] = timeStep(*road, &Road::withdraw, full);
        round.seconds[add] = timeStep(*road, &Road::add, full);
      }
      filled = !filled;
      round.seconds[floor] = turn([&] { floorMap->prepare(); }, [&] { floorMap->step(); }) / full;
      const auto prepareFew = [&] {
        few->withdraw();
        few->dropWrites();
      };
      round.seconds[addFew] = turn(prepareFew, [&] { few->add(); }) / (full / 16);
    };
  });
  // Restarts of another switch that holds every request, in turn with the adding.
  loop({restart}, [=] {
    const auto road = std::make_shared<Road>(chip, full);
    road->add();
    return [=](Round& round) {
      road->stop();
      round.seconds[restart] = timeStep(*road, &Road::start, full);
    };
  });

  Limit::againstFloor(Zel::join({name, ": request to status, ", full, " entries / floor"}), add, floor,
                      timesFloor);
  Limit::ratio(name + ": full table / one 1/16 full", add, addFew, 2.5);
  Limit::ratio(name + ": withdrawal / adding", withdraw, add, 1.5);
  Limit::ratio(name + ": restart / filling", restart, add, 1.5);
  return true;
}

}  // namespace Bench
