// How the exact-match machines tell that the ring has taken a pending change. A pending record keeps 32 bits
// of the ring's enqueue version, which counts in 64.
#pragma once

#include "platform/schan/CmdRing.h"

namespace Hardware::VornTunnel {

// Read right after the change's own batch is queued, so that the change completes with that batch. A change
// that queued nothing completes once all that was queued ahead of it has.
inline U32 ringStamp(const Quillix::CmdRingConfig& ring) { return static_cast<U32>(ring.enqueueVersion()); }

// The stamp stands for the latest version up to the present enqueue version that ends in its 32 bits. The
// change's own batch raised the ring to no later version than that, so however far the ring has counted, a
// change never reads as complete before its batch. Only one with 2^32 versions or more queued after it reads
// as later than it is, and it waits at most until the ring has taken all that it holds.
inline bool ringHasCompleted(U32 stamp, const Quillix::CmdRingConfig& ring, U64 completedVersion) {
  const U64 enqueued = ring.enqueueVersion();
  return completedVersion >= enqueued - static_cast<U32>(static_cast<U32>(enqueued) - stamp);
}

}  // namespace Hardware::VornTunnel
