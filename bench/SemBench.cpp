// A burst of exact-match entries, from the configuration through the ring and the chip to `success`.
#include "bench/Road.h"
#include "sim/SemSection.h"

namespace Bench {
namespace {

using namespace Hardware::VornTunnel;

constexpr U32 fullTable = 262144;

struct SemRoad {
  SemRoad(Hardware::ChipType chip, U32 count) : agent({chip}, {.download = false}) {
    // Single-tagged, on 512 VLAN domains.
    for (U64 n = 0; n < count; ++n) {
      // The keys are distinct: n % 512 stays below bit 9 and n / 512 starts at bit 11. For n =
      // 1000 the value is 1 << 11 | 512 | 488 = 3048.
      keys.emplace_back(SemKey(SemKeyType::isemInAc, n / 512 << 11 | 1 << 9 | n % 512),
                        SemKeyAndFap::allFaps);
    }
    agent.start();
  }

  void add() {
    const SemPayload payload(SemPayloadType::payloadBasic);
    for (const SemKeyAndFap& key : keys) sem.isemB.config->configIs(key, payload);
    agent.settle();
    // A run counts only if each key has a status and none overflowed.
    ZEL_ASSERT(sem.isemB.status->status().size() == keys.size() && sem.isemB.sm->overflowList().empty());
  }
  void withdraw() {
    for (const SemKeyAndFap& key : keys) sem.isemB.config->configDel(key);
    agent.settle();
    ZEL_ASSERT(sem.isemB.status->status().empty());
  }
  void stop() { agent.stop(); }
  void start() {
    agent.start();
    // Asked for again before endStartup(), so a timed restart includes the answer to every entry.
    add();
    agent.endStartup();
  }
  void dropWrites() {}

  Sim::Agent agent;
  // Declared after agent, which its initialiser uses; the constructor's body starts the agent with
  // this section already added.
  Sim::SemSection& sem = agent.add<Sim::SemSection>();
  std::vector<SemKeyAndFap> keys;
};

const bool road = measureRoad<SemRoad>("exact match", Sim::jericho2, fullTable, 15);

}  // namespace
}  // namespace Bench
