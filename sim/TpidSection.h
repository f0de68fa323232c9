// The global TPIDs. They have no machine: the agent writes them directly, and since their shadow starts as
// zeros it tells each new one what is configured.
#pragma once

#include "sim/Section.h"
#include "tables/TpidTable.h"

namespace Sim {

class TpidSection : public Section {
 public:
  explicit TpidSection(Agent& agent) : Section(agent) {}

  // A running agent writes the TPID at once. Otherwise the next start's download carries it.
  void tpidIs(Hardware::Vorn::TpidIndex index, Hardware::VornTunnel::TpidValue value);

  // Made anew by each start.
  Ptr<Hardware::VornTunnel::TpidTable> shadow;

 private:
  void registerShadows() override;
  void stop() override { shadow = nullptr; }

  std::array<Hardware::VornTunnel::TpidValue, Hardware::Vorn::TpidIndex::count> configured_;
};

}  // namespace Sim
