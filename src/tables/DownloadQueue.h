// The ranges into which a shadow cuts a whole-table download, and the queues on which they wait for a paced
// downloader. Enqueuing wakes nobody: the shadow raises downloadVersion once all its ranges are in.
#pragma once

#include "base/zel/Members.h"
#include "platform/agent/VornLifIndex.h"
#include "platform/chip/Fapmask.h"

namespace Hardware::VornTunnel {

// Consecutive rows of one in-LIF bank.
class LifDownloadCmd {
  ZEL_VALUE(LifDownloadCmd, .hashable = false, .ordered = false)
  ZEL_FIELD(fapmask, Quillix::Fapmask)
  ZEL_FIELD(startIndex, VornHwLifIndex)
  ZEL_FIELD(numIndices, U32)

  constexpr LifDownloadCmd(const Quillix::Fapmask& fapmask, const VornHwLifIndex& startIndex, U32 numIndices)
      : fapmask_(fapmask), startIndex_(startIndex), numIndices_(numIndices) {}
};

// Consecutive entries of one FAP's EEDB bank. Entry e holds the out-ACs 2e and 2e + 1.
class OutAcDownloadCmd {
  ZEL_VALUE(OutAcDownloadCmd, .hashable = false, .ordered = false)
  ZEL_FIELD(fapmask, Quillix::Fapmask)
  ZEL_FIELD(startIndex, U16)
  ZEL_FIELD(numIndices, U16)

  constexpr OutAcDownloadCmd(const Quillix::Fapmask& fapmask, U16 startIndex, U16 numIndices)
      : fapmask_(fapmask), startIndex_(startIndex), numIndices_(numIndices) {}
};

class LifDownloadQueue : public Pilko::Node {
  ZEL_TYPE(LifDownloadQueue)
  ZEL_CONSTRUCTOR(LifDownloadQueue) = default;
  ZEL_QUEUE(downloadQueue, LifDownloadCmd, .id = 131)
  ZEL_ATTR(downloadVersion, U64, 0, .id = 132)
};
ZEL_FACTORY(lifDownloadQueueFactory, LifDownloadQueue)

class OutAcDownloadQueue : public Pilko::Node {
  ZEL_TYPE(OutAcDownloadQueue)
  ZEL_CONSTRUCTOR(OutAcDownloadQueue) = default;
  ZEL_QUEUE(downloadQueue, OutAcDownloadCmd, .id = 131)
  ZEL_ATTR(downloadVersion, U64, 0, .id = 132)
};
ZEL_FACTORY(outAcDownloadQueueFactory, OutAcDownloadQueue)

}  // namespace Hardware::VornTunnel
