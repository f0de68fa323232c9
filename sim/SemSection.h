// The exact-match tables. Their shadow is the agent's `semShadow`, which comes with the layout of local
// memory. All else is made anew by each start, so the applications fill the configuration after every start()
// and before endStartup(), whose audit removes what they have not asked for again.
#pragma once

#include <optional>

#include "sem/SemTableMapper.h"
#include "sem/SemTableSm.h"
#include "sim/Section.h"

namespace Sim {

class SemSection : public Section {
 public:
  struct Table {
    Ptr<Hardware::VornTunnel::SemTableConfig> config;
    Ptr<Hardware::VornTunnel::SemTableStatus> status;
    Ptr<Hardware::VornTunnel::SemTableSm> sm;
  };

  explicit SemSection(Agent& agent) : Section(agent) {}

  // If set before a start, each table of a first-generation chip takes this many keys.
  std::optional<U32> tableSize;
  // If set before a start, the tables get no tracker, as an agent may make them on a Jericho2 switch.
  bool untracked = false;

  Table isemA, isemB, esem;
  Ptr<Hardware::VornTunnel::SemTableMapper> mapper;

  // The table that holds such keys.
  const Table& tableOf(const Hardware::VornTunnel::SemKey& key) const;

 private:
  void startMachines() override;
  void audit() override;
  void stop() override;

  Table makeTable(Hardware::VornTunnel::SemTableType type, U32 size) const;
};

}  // namespace Sim
