/*
 * Keeps, for each FAP id, a set of keys and their count, which processKey changes together and
 * full reads to tell whether one more key fits. Common keys are counted once, under allFaps. The
 * highest divergent count is cached, so that full need not walk the FAPs for a common key.
 */
#include "sem/Gen3SemTracker.h"

#include <algorithm>

#include "base/zel/Trace.h"

ZEL_SOURCE("Gen3SemTracker")
ZEL_TRACE_FACILITY("Gen3SemTracker")

#define TRACE(level, ...) \
  ZEL_TRACE(level, "Gen3SemTracker(", semTableType_, ")::", __func__, "(): ", __VA_ARGS__)

namespace Hardware::VornTunnel {

constexpr Quillix::FapId allFaps = SemKeyAndFap::allFaps;

void Gen3SemTracker::processKey(const SemKeyAndFap& entry, bool add) {
  const Quillix::FapId fapId = entry.fap();
  TRACE(8, "key: ", entry.key(), " fap: ", fapId, " add: ", add);
  const Ptr<SemKeyInUse> keys = keyInUseIs(fapId);
  if (keys->keyHas(entry.key()) == add) return;

  if (add) {
    TRACE(9, "adding key");
    ZEL_ASSERT_AS(!full(fapId), "!full( fapId )");
    const U32 count = usedCountInc(fapId);
    keys->keyIs(entry.key());
    if (fapId == allFaps || count <= maxDivergentUsage()) return;
    maxDivergentUsageIs(count);
  } else {
    TRACE(9, "removing key");
    const U32 count = usedCountDec(fapId);
    keys->keyDel(entry.key());
    // Only a FAP that stood at the maximum can lower it: with FAPs at 5 and 3, a removal from the
    // first leaves 4, and the rescan finds 4.
    if (fapId == allFaps || count + 1 != maxDivergentUsage()) return;
    maxDivergentUsageIs(highestDivergentCount());
  }
  TRACE(9, "maxDivergentUsage: ", maxDivergentUsage());
}

bool Gen3SemTracker::full(Quillix::FapId fapId) const {
  TRACE(8, "fap: ", fapId);
  // A common key needs a place on the most occupied FAP.
  if (fapId == allFaps) return usedCount(allFaps) + maxDivergentUsage() >= maxSize_;
  const U32 divergent = usedCount(fapId);
  // With maxSize_ 10 and maxDivergentSize_ 4, 7 common and 3 divergent keys fill the FAP by their
  // sum, 2 and 4 by the second limit.
  return divergent + usedCount(allFaps) >= maxSize_ || divergent >= maxDivergentSize_;
}

bool Gen3SemTracker::keyExists(const SemKeyAndFap& entry) const {
  TRACE(8, "key: ", entry.key(), " fap: ", entry.fap());
  const Ptr<SemKeyInUse>* keys = keyInUse_.find(entry.fap());
  return keys && (*keys)->keyHas(entry.key());
}

U32 Gen3SemTracker::highestDivergentCount() const {
  U32 highest = 0;
  for (const auto& [fapId, count] : usedCount_) {
    if (fapId != allFaps) highest = std::max(highest, count);
  }
  return highest;
}

}  // namespace Hardware::VornTunnel
