#include "bench/Floor.h"
#include "sim/Agent.h"
#include "sim/OutAcSection.h"

namespace Bench {
namespace {

using namespace Hardware::VornTunnel;
using Hardware::ChipType;

constexpr U32 fullTable = 8192;
constexpr U32 smallTable = fullTable / 16;

// On the first generation only the SVI egress pool has a whole index space.
std::vector<OutAcKey> keys(U32 count, ChipType chip) {
  const OutAcPool pool = chip == Sim::jericho ? OutAcPool::poolSviEgress : OutAcPool::poolCommon;
  std::vector<OutAcKey> all;
  for (U32 n = 1; n <= count; ++n) all.push_back({{0}, {EedbArrFormat::etpsAc, n, 0, 0}, pool, 1});
  return all;
}

// The writes stay queued while a step is timed.
struct Switch {
  Switch(ChipType chip, U32 count)
      : agent({chip}, {.stateDirectory = "", .download = false}), all(keys(count, chip)) {
    agent.chips->hold();
    agent.start();
  }

  void fill() {
    for (const OutAcKey& key : all) config->reqCountIs(key, 1);
    agent.settle();
  }
  void drain() {
    for (const OutAcKey& key : all) config->reqCountDel(key);
    agent.settle();
  }
  void dropWrites() {
    while (agent.rings.vt.config->cmdBatchCount() != 0) agent.rings.vt.config->cmdBatchDeq();
  }

  Sim::Agent agent;
  const std::vector<OutAcKey> all;
  const Ptr<OutAcAppConfig> config = agent.add<Sim::OutAcSection>().appConfigDir->appConfigIs(1);
};

// Times `step`, per out-AC, after `prepare`.
void measure(benchmark::State& state, ChipType chip, void (*prepare)(Switch&), void (Switch::*step)()) {
  Switch box(chip, state.range());
  for (auto _ : state) {
    state.PauseTiming();
    prepare(box);
    box.dropWrites();
    state.ResumeTiming();
    (box.*step)();
  }
  state.SetItemsProcessed(state.iterations() * box.all.size());
}

void outAcAdd(benchmark::State& state, ChipType chip) {
  measure(state, chip, [](Switch& box) { box.drain(); }, &Switch::fill);
}
BENCHMARK_CAPTURE(outAcAdd, jericho, Sim::jericho)->Arg(smallTable)->Arg(fullTable);
BENCHMARK_CAPTURE(outAcAdd, jericho2, Sim::jericho2)->Arg(smallTable)->Arg(fullTable);

void outAcWithdraw(benchmark::State& state, ChipType chip) {
  measure(state, chip, [](Switch& box) { box.fill(); }, &Switch::drain);
}
BENCHMARK_CAPTURE(outAcWithdraw, jericho, Sim::jericho)->Arg(fullTable);
BENCHMARK_CAPTURE(outAcWithdraw, jericho2, Sim::jericho2)->Arg(fullTable);

void outAcFloor(benchmark::State& state) { insertionFloor(state, keys(fullTable, Sim::jericho2)); }
BENCHMARK(outAcFloor);

const Limit limits[] = {
    Limit::ratio("Jericho out-AC, request to status", "outAcAdd/jericho/8192", "outAcFloor", 20),
    Limit::ratio("Jericho out-AC, full table against 1/16", "outAcAdd/jericho/8192", "outAcAdd/jericho/512",
                 2.5),
    Limit::ratio("Jericho out-AC, withdrawal against adding", "outAcWithdraw/jericho/8192",
                 "outAcAdd/jericho/8192", 1.5),
    Limit::ratio("Jericho2 out-AC, request to status", "outAcAdd/jericho2/8192", "outAcFloor", 20),
    Limit::ratio("Jericho2 out-AC, full table against 1/16", "outAcAdd/jericho2/8192",
                 "outAcAdd/jericho2/512", 2.5),
    Limit::ratio("Jericho2 out-AC, withdrawal against adding", "outAcWithdraw/jericho2/8192",
                 "outAcAdd/jericho2/8192", 1.5)};

}  // namespace
}  // namespace Bench
