// The out-ACs of one application, from the request to the status, with the write queued.
#include "bench/Road.h"
#include "sim/OutAcSection.h"

namespace Bench {
namespace {

using namespace Hardware::VornTunnel;

constexpr U32 fullTable = 8192;

struct OutAcRoad : HeldSwitch {
  OutAcRoad(Hardware::ChipType chip, U32 count) : HeldSwitch(chip) {
    // On the first generation only the SVI egress pool has a whole index space.
    const OutAcPool pool = chip == Sim::jericho ? OutAcPool::poolSviEgress : OutAcPool::poolCommon;
    for (U32 n = 1; n <= count; ++n) keys.push_back({{0}, {EedbArrFormat::etpsAc, n, 0, 0}, pool, 1});
    start();
  }

  void add() {
    for (const OutAcKey& key : keys) config->reqCountIs(key, 1);
    agent.settle();
    ZEL_ASSERT(outAc.indexOf(keys.back()).value_or(OutAcIndex()) != OutAcIndex());
  }
  void withdraw() {
    for (const OutAcKey& key : keys) config->reqCountDel(key);
    agent.settle();
  }

  Sim::OutAcSection& outAc = agent.add<Sim::OutAcSection>();
  const Ptr<OutAcAppConfig> config = outAc.appConfigDir->appConfigIs(1);
  std::vector<OutAcKey> keys;
};

const bool roads[] = {measureRoad<OutAcRoad>("out-AC, Jericho", Sim::jericho, fullTable, 20),
                      measureRoad<OutAcRoad>("out-AC, Jericho2", Sim::jericho2, fullTable, 20)};

}  // namespace
}  // namespace Bench
