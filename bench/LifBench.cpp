// Shared attachment circuits of one application, from the request to the status, with the write queued.
#include <malloc.h>

#include "bench/Road.h"
#include "sim/LifSection.h"

namespace Bench {
namespace {

using namespace Hardware::VornTunnel;

constexpr U32 fullBank = 32768;
constexpr U32 fullExtendedBank = 2 * fullBank / 3;  // on the first generation

struct LifRoad : HeldSwitch {
  LifRoad(Hardware::ChipType chip, U32 count) : HeldSwitch(chip) {
    for (U64 n = 1; n <= count; ++n) keys.push_back(AradLifAcMp({n, n << 20}));
    if (chip == Sim::jericho2) lif.table.bankSize = fullBank;
    start();
  }

  void add() {
    for (const AradLifEntry& entry : keys) config->reqCountIs(entry, 1);
    ZEL_ASSERT(status->lifEntry().size() == keys.size());
  }
  void withdraw() {
    for (const AradLifEntry& entry : keys) config->reqCountDel(entry);
  }

  Sim::LifSection& lif = agent.add<Sim::LifSection>();
  const Ptr<LifAppConfig> config = lif.config(1);
  const Ptr<const LifAppStatus> status = lif.status(1);
  std::vector<AradLifEntry> keys;
};

const bool roads[] = {measureRoad<LifRoad>("in-LIF, Jericho", Sim::jericho, fullExtendedBank, 15),
                      measureRoad<LifRoad>("in-LIF, Jericho2", Sim::jericho2, fullBank, 15)};

// The table manager's cached command included.
double heapPerLif() {
  const auto heapInUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
  LifRoad road(Sim::jericho2, fullBank);
  const size_t before = heapInUse();
  for (const AradLifEntry& entry : road.keys) {
    road.config->reqCountIs(entry, 1);
    road.dropWrites();
  }
  return double(heapInUse() - before) / fullBank;
}

// Taken before any benchmark has run, since free slabs that one left behind would hide part of it.
const double bytesPerLif = heapPerLif();

const bool heapLoop =
    loop({"lifHeap"}, [] { return [](Round& round) { round.counters["lifHeap"]["bytes"] = bytesPerLif; }; });

const Limit heapLimit =
    Limit::counter("in-LIF: heap for each live entry, in bytes", "lifHeap", "bytes", 1024);

}  // namespace
}  // namespace Bench
