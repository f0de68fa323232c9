// The in-LIF table below its machines: the shadow, the three maps from index to entry, and what brings the
// table back to a chip, which is the downloader on the first generation and the cache fillers on Jericho2.
#pragma once

#include "platform/agent/LifRecords.h"
#include "sim/Section.h"
#include "tables/LifHwDownloaderSm.h"
#include "types/InLifCapacity.h"

namespace Sim {

class LifTableSection : public Section {
 public:
  explicit LifTableSection(Agent& agent);

  // The agent's: if set before a start, every bank has this many indices, whatever the chips offer.
  std::optional<U32>& bankSize;

  const Ptr<Hardware::VornTunnel::LifIndexToEntry> lifIndexToEntry =
      Hardware::VornTunnel::LifIndexToEntry::LifIndexToEntryIs();
  const Ptr<Hardware::VornTunnel::LifIndexToEntry> wellKnownLifIndexToEntry =
      Hardware::VornTunnel::LifIndexToEntry::LifIndexToEntryIs();

  // Made anew by each start. The capacity is the agent's.
  Ptr<Hardware::VornTunnel::InLifCapacity> capacity;
  Ptr<Hardware::VornTunnel::AradIhpLifTable> shadow;
  Ptr<Hardware::VornTunnel::LifIndexToEntry> startupLifIndexToEntry;  // what the shadow had kept
  Ptr<Hardware::VornTunnel::LifHwDownloaderSm> downloader;

 private:
  void registerShadows() override;
  void recover() override;
  void startMachines() override;
  void stop() override;
};

}  // namespace Sim
