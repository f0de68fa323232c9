// Pseudowire requests, the largest class, on one Jericho2 FAP. The argument is their number.
#include "bench/Floor.h"
#include "glem/GlemSm.h"

namespace Bench {
namespace {

using namespace Hardware::VornTunnel;
namespace Vorn = Hardware::Vorn;

constexpr U32 fullClass = globalOutlifCount(Vorn::outlifAppPwxSubIntf);

std::vector<GlemRequestPwxSubIntf> pseudowires(U32 count) {
  std::vector<GlemRequestPwxSubIntf> all;
  for (U32 n = 1; n <= count; ++n) {
    all.emplace_back(Qenet::IntfId(Zel::join({"Ethernet1.", n})),
                     Gondi::IntfEncap(Qenet::IntfId("Ethernet1")));
  }
  return all;
}

struct GlemSwitch {
  GlemSwitch() {
    vornStatus->fapIs(0, Vorn::FapRevision::fapRevJericho2B1());
    table = createGlemTable(vornStatus, properties);
    start();
  }

  void start() {
    sm = glemSmFactory(properties, config, status, nullptr, vornStatus, table, nullptr, nullptr, responses,
                       ring);
  }
  void add(const std::vector<GlemRequestPwxSubIntf>& requests) {
    U32 localOutlif = 0;
    for (const auto& request : requests) config->localOutlifPwxSubIntfIs(request, {0, ++localOutlif});
  }
  void dropBatches() {
    while (ring->cmdBatchCount() != 0) ring->cmdBatchDeq();
  }

  const Ptr<Vorn::Status> vornStatus = Vorn::statusFactory();
  const Ptr<FapRevProperties> properties = fapRevPropertiesFactory();
  const Ptr<GlemConfig> config = glemConfigFactory("config");
  const Ptr<GlemStatus> status = glemStatusFactory("status");
  const Ptr<GlobalOutlifAllocStatus> responses = globalOutlifAllocStatusFactory("responses");
  const Ptr<Quillix::CmdRingConfig> ring = Quillix::cmdRingConfigFactory();
  Ptr<Vorn::GlemTable> table;
  Ptr<GlemSm> sm;
};

// Times `measured` on a new switch that `prepare` has been through.
void timeGlem(benchmark::State& state, auto prepare, auto measured) {
  const auto requests = pseudowires(state.range());
  std::optional<GlemSwitch> glem;
  for (auto _ : state) {
    state.PauseTiming();
    prepare(glem.emplace(), requests);
    glem->dropBatches();
    state.ResumeTiming();
    measured(*glem, requests);
    ZEL_ASSERT(glem->ring->cmdBatchCount() == requests.size());
  }
  state.SetItemsProcessed(state.iterations() * requests.size());
}

void glemAdd(benchmark::State& state) {
  timeGlem(state, [](auto&, auto&) {}, std::mem_fn(&GlemSwitch::add));
}
BENCHMARK(glemAdd)->Arg(fullClass / 16)->Arg(fullClass);

void glemWithdraw(benchmark::State& state) {
  timeGlem(state, std::mem_fn(&GlemSwitch::add), [](GlemSwitch& glem, const auto& requests) {
    for (const auto& request : requests) glem.config->localOutlifPwxSubIntfDel(request);
  });
}
BENCHMARK(glemWithdraw)->Arg(fullClass);

void glemRestart(benchmark::State& state) {
  const auto fillAndStop = [](GlemSwitch& glem, const auto& requests) {
    glem.add(requests);
    glem.sm = nullptr;
    glem.status->glemEntryPwxSubIntfDelAll();
  };
  timeGlem(state, fillAndStop, [](GlemSwitch& glem, const auto&) {
    glem.start();
    glem.sm->globalOutlifAllocSm()->startupModeIs(false);
  });
}
BENCHMARK(glemRestart)->Arg(fullClass);

void glemFloor(benchmark::State& state) { insertionFloor(state, pseudowires(fullClass)); }
BENCHMARK(glemFloor);

const Limit limits[] = {
    Limit::ratio("GLEM request to status", "glemAdd/16384", "glemFloor", 20),
    Limit::ratio("GLEM request, full class against 1/16", "glemAdd/16384", "glemAdd/1024", 2.5),
    Limit::ratio("GLEM withdrawal against adding", "glemWithdraw/16384", "glemAdd/16384", 1.5),
    Limit::ratio("GLEM restart against filling", "glemRestart/16384", "glemAdd/16384", 1.5)};

}  // namespace
}  // namespace Bench
