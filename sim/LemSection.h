// The LEM. All of it is made anew by each start, so the applications fill the configuration after every
// start(). An entry that they do not ask for again stays on the chips.
#pragma once

#include "sem/LemTableSm.h"
#include "sim/Section.h"

namespace Sim {

class LemSection : public Section {
 public:
  explicit LemSection(Agent& agent) : Section(agent) {}

  Ptr<Hardware::VornTunnel::LemTable> shadow;
  Ptr<Hardware::VornTunnel::LemTableConfig> config;
  Ptr<Hardware::VornTunnel::LemTableStatus> status;
  Ptr<Hardware::VornTunnel::LemTableSm> sm;

 private:
  void registerShadows() override;
  void startMachines() override;
  void stop() override;
};

}  // namespace Sim
