/*
 * Times 32768 writes to a map that a reactor watches against InsertionFloor over the same keys,
 * and a trace that is off against a test of a global flag. Initialising the namespace-scope
 * constants registers the loops and their limits. A limit names its loops by string, so the two
 * spellings must match.
 */
#include "base/zel/Members.h"
#include "base/zel/Trace.h"
#include "bench/Floor.h"

namespace Bench {

// External linkage and no const keep the compiler from assuming that this stays false and dropping
// the test in FlagTest.
bool globalFlag = false;

namespace {

ZEL_TRACE_FACILITY("RuntimeBench")

using Key = std::array<U64, 8>;

constexpr U64 keyCount = 32768;

std::vector<Key> keys() {
  std::vector<Key> all(keyCount);
  for (U64 n = 0; n < all.size(); ++n) all[n] = {4, n, n << 20};
  return all;
}

class Counts : public Pilko::Node {
  ZEL_TYPE(Counts)
  ZEL_MAP(count, Key, U32)
};

struct Subscriber : Zel::Reactor {
  explicit Subscriber(const Counts& counts) { watch(counts.count(), &Subscriber::handleCount); }
  void handleCount(const Key& key) { sum += key[1]; }
  U64 sum = 0;
};

struct MapWrite {
  // Emptied untimed, so that each write in step() inserts a key rather than overwriting the 1
  // already there.
  void prepare() { counts->countDelAll(); }
  void step() {
    for (const Key& key : all) counts->countIs(key, 1);
  }

  const std::vector<Key> all = keys();
  const Ptr<Counts> counts = Zel::create<Counts>();
  const Ptr<Subscriber> subscriber = Zel::create<Subscriber>(*counts);
};

const bool mapWriteLoops[] = {turns<MapWrite>("mapWrite", keyCount),
                              turns<InsertionFloor<Key>>("mapWriteFloor", keyCount, keys)};

const Limit mapWriteLimit =
    Limit::againstFloor("map write with one subscriber", "mapWrite", "mapWriteFloor", 1.5);

// Eight to a step, so that the loop's own cost does not hide theirs.
template <auto test>
struct Repeat {
  void step() {
#pragma GCC unroll 8
    for (int n = 0; n < 8; ++n) {
      test();
      // Makes the next of the eight tests load the flag again.
      benchmark::ClobberMemory();
    }
  }
};

using TraceOff = Repeat<[] { ZEL_TRACE(8, "keys: ", keys().size()); }>;
using FlagTest = Repeat<[] {
  if (globalFlag) [[unlikely]]
    keys();
}>;

const bool traceLoops[] = {turns<TraceOff>("traceOff", 1), turns<FlagTest>("flagTest", 1)};

const Limit traceLimit = Limit::ratio("trace that is off, against a global flag", "traceOff", "flagTest", 2);

}  // namespace
}  // namespace Bench
