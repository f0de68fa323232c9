// An exact-match entry's way from the configuration to the chip and back to its status, the shadow's share of
// that, and what it costs to read the shadow back.
#include <unordered_map>

#include "Limits.h"
#include "sim/Agent.h"
#include "sim/SemSection.h"

namespace {

using namespace Hardware::VornTunnel;

constexpr U32 fullTable = 262144;

// Single-tagged, on 512 VLAN domains.
SemKey inAcKey(U32 n) { return SemKey(SemKeyType::isemInAc, U64{n >> 9} << 11 | 1 << 9 | n % 512); }

struct KeyHash {
  size_t operator()(const SemKey& key) const { return key.hash(); }
};

void semKeyMapInsert(benchmark::State& state) {
  for (auto _ : state) {
    std::unordered_map<SemKey, SemPayload, KeyHash> map;
    for (U32 n = 0; n < fullTable; ++n) map.emplace(inAcKey(n), SemPayload());
    state.PauseTiming();
    map = {};
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * fullTable);
}
BENCHMARK(semKeyMapInsert);

void fill(Sim::Agent& agent, U32 keys) {
  const auto table = agent.semShadow->table(SemKeyType::isemInAc);
  const SemPayload payload(SemPayloadType::payloadBasic);
  for (U32 n = 0; n < keys; ++n)
    table->processEntry(Quillix::Fapmask::allFaps(), {SemCmdType::semAdd, inAcKey(n), payload});
}

void semShadowAdd(benchmark::State& state) {
  Sim::Agent agent({Sim::jericho2});
  agent.start();
  for (auto _ : state) {
    fill(agent, state.range(0));
    state.PauseTiming();
    agent.semShadow->table(SemKeyType::isemInAc)->clearTable();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(semShadowAdd)->Arg(fullTable / 16)->Arg(fullTable);

void semShadowRestart(benchmark::State& state) {
  Sim::Agent agent({Sim::jericho2});
  agent.start();
  fill(agent, fullTable);
  for (auto _ : state) agent.restart();
  state.SetItemsProcessed(state.iterations() * fullTable);
}
BENCHMARK(semShadowRestart);

// A switch that is given a burst of requests, and then turns its loop.
class Switch {
 public:
  explicit Switch(U32 keys) : keys_(keys) { agent_.start(); }

  void add() {
    const SemPayload payload(SemPayloadType::payloadBasic);
    for (U32 n = 0; n < keys_; ++n) sem_.isemB.config->configIs({inAcKey(n), SemKeyAndFap::allFaps}, payload);
    agent_.settle();
    ZEL_ASSERT(sem_.isemB.status->status().size() == keys_ && sem_.isemB.sm->overflowList().empty());
  }
  void withdraw() {
    for (U32 n = 0; n < keys_; ++n) sem_.isemB.config->configDel({inAcKey(n), SemKeyAndFap::allFaps});
    agent_.settle();
    ZEL_ASSERT(sem_.isemB.status->status().empty());
  }
  void restart() {
    agent_.restart();
    add();
    agent_.endStartup();
  }

 private:
  U32 keys_;
  Sim::Agent agent_{{Sim::jericho2}, {.stateDirectory = {}, .download = false}};
  Sim::SemSection& sem_ = agent_.add<Sim::SemSection>();
};

void measure(benchmark::State& state, void (Switch::*prepare)(), void (Switch::*step)()) {
  Switch sw(state.range(0));
  sw.add();
  for (auto _ : state) {
    state.PauseTiming();
    (sw.*prepare)();
    state.ResumeTiming();
    (sw.*step)();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void semAdd(benchmark::State& state) { measure(state, &Switch::withdraw, &Switch::add); }
BENCHMARK(semAdd)->Arg(fullTable / 16)->Arg(fullTable);

void semWithdraw(benchmark::State& state) { measure(state, &Switch::add, &Switch::withdraw); }
BENCHMARK(semWithdraw)->Arg(fullTable);

void semRestart(benchmark::State& state) { measure(state, &Switch::add, &Switch::restart); }
BENCHMARK(semRestart)->Arg(fullTable);

const Bench::Limit limits[] = {
    Bench::Limit::ratio("exact-match add to success, 262,144 keys / map insertion", "semAdd/262144",
                        "semKeyMapInsert", 15),
    Bench::Limit::ratio("exact-match add, full table / 1/16 full", "semAdd/262144", "semAdd/16384", 2.5),
    Bench::Limit::ratio("exact-match withdrawal / add", "semWithdraw/262144", "semAdd/262144", 1.5),
    Bench::Limit::ratio("exact-match restart, replay and audit / fill", "semRestart/262144", "semAdd/262144",
                        1.5),
    Bench::Limit::ratio("SEM shadow add with its command, 262,144 keys / map insertion",
                        "semShadowAdd/262144", "semKeyMapInsert", 5),
    Bench::Limit::ratio("SEM shadow add, full table / 1/16 full", "semShadowAdd/262144", "semShadowAdd/16384",
                        2.5),
    Bench::Limit::ratio("SEM shadow restart / fill", "semShadowRestart", "semShadowAdd/262144", 1.5)};

}  // namespace
