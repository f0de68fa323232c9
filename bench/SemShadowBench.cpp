// What the shadow adds to an exact-match entry's way to the chip, and what it costs to read it back.
#include <unordered_map>

#include "Limits.h"
#include "sem/SemShadow.h"
#include "sim/Agent.h"

namespace {

using namespace Hardware::VornTunnel;

constexpr U32 fullTable = 262144;

// Single-tagged, on 512 VLAN domains.
SemKey inAcKey(U32 n) { return SemKey(SemKeyType::isemInAc, U64{n >> 9} << 11 | 1 << 9 | n % 512); }

struct KeyHash {
  size_t operator()(const SemKey& key) const { return key.hash(); }
};

// Each pass grows a new map without reserving, so the rehashing is part of the floor. The map is
// emptied while the clock is paused, which leaves its destructor almost nothing to free in timed
// code.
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

// Hands the adds straight to the shadow's table, without the configuration or a settle. The keys
// are 0 to keys - 1, so a smaller fill is a prefix of a larger one.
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
    // Cleared untimed, so that each pass adds to an empty table rather than repeating entries it
    // holds.
    agent.semShadow->table(SemKeyType::isemInAc)->clearTable();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The argument becomes part of the reported name, semShadowAdd/16384 and semShadowAdd/262144. The
// limits below spell these out, so a change of fullTable must be made there too.
BENCHMARK(semShadowAdd)->Arg(fullTable / 16)->Arg(fullTable);

void semShadowRestart(benchmark::State& state) {
  Sim::Agent agent({Sim::jericho2});
  agent.start();
  // Filled once, untimed; each restart then works on what the one before it left.
  fill(agent, fullTable);
  for (auto _ : state) agent.restart();
  state.SetItemsProcessed(state.iterations() * fullTable);
}
BENCHMARK(semShadowRestart);

const Bench::Limit limits[] = {
    Bench::Limit::ratio("SEM shadow add with its command, 262,144 keys / map insertion",
                        "semShadowAdd/262144", "semKeyMapInsert", 5),
    Bench::Limit::ratio("SEM shadow add, full table / 1/16 full", "semShadowAdd/262144", "semShadowAdd/16384",
                        2.5),
    Bench::Limit::ratio("SEM shadow restart / fill", "semShadowRestart", "semShadowAdd/262144", 1.5)};

}  // namespace
