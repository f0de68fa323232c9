// Global out-LIFs and the GLEM. The allocator's responses outlast a restart() and, kept in the state
// directory, a kill. The GLEM table is the platform's copy of the chips and outlasts both: a new process
// finds it as the chips of the FAPs present hold it, so the audit deletes what no request writes again.
#pragma once

#include <map>

#include "glem/GlemSm.h"
#include "sim/KeptAllocResponses.h"
#include "sim/Section.h"

namespace Sim {

class GlemSection : public Section {
 public:
  explicit GlemSection(Agent& agent);

  // One GLEM memory of a chip: the local out-LIF of each global one.
  using Entries = std::map<U32, U32>;
  Entries onChip(Quillix::FapId fap,
                 VornMdb::PhysicalTableId table = VornMdb::PhysicalTableId::physicalTableGlem0) const;

  const Ptr<Hardware::VornTunnel::GlemConfig> config = Hardware::VornTunnel::glemConfigFactory("glemConfig");
  const Ptr<Hardware::VornTunnel::GlemStatus> status = Hardware::VornTunnel::glemStatusFactory("glemStatus");
  const Ptr<Hardware::VornTunnel::GlobalOutlifAllocStatus> allocStatus =
      Hardware::VornTunnel::globalOutlifAllocStatusFactory("globalOutlifAllocStatus");
  const Ptr<Hardware::Vorn::GlemFlushRequest> flushRequest = Hardware::Vorn::glemFlushRequestFactory();
  const Ptr<KeptAllocResponses> keptResponses;
  // Made by the first start, when the FAPs are known.
  Ptr<Hardware::Vorn::GlemTable> table;
  // Otherwise each start empties the status, so that the audit deletes what was withdrawn meanwhile.
  bool keepsStatus = false;

  // Made anew by each start.
  Ptr<Hardware::VornTunnel::GlemSm> sm;

 private:
  void recover() override;
  Ptr<Hardware::Vorn::GlemTable> tableOfTheChips() const;
  void startMachines() override;
  void endStartupMode() override { sm->globalOutlifAllocSm()->startupModeIs(false); }
  void audit() override;
  void reload() override { flushRequest->reqCountInc(); }
  void stop() override { sm = nullptr; }
};

}  // namespace Sim
