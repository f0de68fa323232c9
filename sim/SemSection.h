// The exact-match tables. Their shadow is the agent's `semShadow`, which comes with the layout of local
// memory.
#pragma once

#include "sim/Section.h"

namespace Sim {

class SemSection : public Section {
 public:
  explicit SemSection(Agent& agent) : Section(agent) {}

  void audit() override;
};

}  // namespace Sim
