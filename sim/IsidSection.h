// The I-SID table. It has no machine: the agent writes it directly.
#pragma once

#include "sim/Section.h"
#include "tables/AradEpniIsidTable.h"

namespace Sim {

class IsidSection : public Section {
 public:
  explicit IsidSection(Agent& agent) : Section(agent) {}

  // Writes the VSI's row to the shadow and to all first-generation FAPs.
  void isidIs(U32 vsi, U32 isid);

  // Made anew by each start.
  Ptr<Hardware::VornTunnel::AradEpniIsidTable> shadow;

 private:
  void registerShadows() override;
  void stop() override { shadow = nullptr; }
};

}  // namespace Sim
