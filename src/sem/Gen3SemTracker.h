// Counts the keys that one exact-match table holds on each FAP, so that a key can be refused before a chip's
// table overflows. A divergent key counts against its own FAP; a key under SemKeyAndFap::allFaps against all.
#pragma once

#include "base/zel/Members.h"
#include "platform/agent/SemEntry.h"

namespace Hardware::VornTunnel {

class SemKeyInUse : public Pilko::Node {
  ZEL_TYPE(SemKeyInUse)
  ZEL_CONSTRUCTOR(SemKeyInUse, Quillix::FapId fapId) : fapId_(fapId) {}
  ZEL_INPUT(fapId, Quillix::FapId)
  ZEL_SET(key, SemKey)
};

class Gen3SemTracker : public Pilko::Node {
  ZEL_TYPE(Gen3SemTracker)
  ZEL_CONSTRUCTOR(Gen3SemTracker, U32 maxSize, U32 maxDivergentSize, SemTableType semTableType)
      : maxSize_(maxSize), maxDivergentSize_(maxDivergentSize), semTableType_(semTableType) {}
  // Both are per FAP.
  ZEL_INPUT(maxSize, U32)
  ZEL_INPUT(maxDivergentSize, U32)
  ZEL_INPUT(semTableType, SemTableType)
  // A count that falls to 0 stays.
  ZEL_MAP(usedCount, Quillix::FapId, U32)
  ZEL_OWNED_MAP(keyInUse, Quillix::FapId, SemKeyInUse)
  // The highest count of a single FAP.
  ZEL_ATTR(maxDivergentUsage, U32, 0)

  // A repeated add or removal changes nothing. Adding a new key where `full` holds ends the process.
  void processKey(const SemKeyAndFap& entry, bool add);
  bool full(Quillix::FapId fapId) const;
  // Under exactly this FAP id.
  bool keyExists(const SemKeyAndFap& entry) const;
  ZEL_FUNCTIONS(processKey, full, keyExists)

 private:
  U32 highestDivergentCount() const;
};
ZEL_FACTORY(gen3SemTrackerFactory, Gen3SemTracker)

}  // namespace Hardware::VornTunnel
