// The EEDB below its machines: the shadows of the out-AC banks, the status, and what brings the entries back
// to a chip. The oldest FAP decides. The first generation has two banks, each with its downloader; Jericho2
// has one shadow, from which the start-up status is recovered, and a cache filler.
#pragma once

#include <optional>

#include "sim/Place.h"
#include "sim/Section.h"
#include "tables/OutAcHwDownloaderSm.h"
#include "types/OutAcModel.h"

namespace Sim {

class OutAcTableSection : public Section {
 public:
  explicit OutAcTableSection(Agent& agent) : Section(agent) {}

  // Where the entry that holds an out-AC lies on a FAP.
  Place placeOf(Quillix::FapId fap, Hardware::VornTunnel::OutAcIndex index,
                Hardware::VornTunnel::OutAcPool pool = Hardware::VornTunnel::OutAcPool::poolCommon) const;

  // If set before a start, a bank has this many entries, whatever the chips offer. Out-AC management on the
  // first generation needs all 4,096.
  std::optional<U32> entriesPerBank;

  const Ptr<Hardware::VornTunnel::OutAcStatus> status =
      Hardware::VornTunnel::outAcStatusFactory("outAcStatus");

  // Made anew by each start.
  Ptr<Hardware::VornTunnel::EedbAcInfo> acInfo;
  Ptr<Hardware::VornTunnel::OutAcStatus> startupStatus;  // what the shadow had kept
  std::vector<Ptr<Hardware::VornTunnel::OutAcHwDownloaderSm>> downloaders;

 private:
  void registerShadows() override;
  void recover() override;
  void startMachines() override;
  void stop() override;

  bool onJericho2() const;
};

}  // namespace Sim
