// One area of the library as the agent wires it. The constructor takes the agent, adds the sections that this
// one stands on, and makes the entities that outlast a restart: configuration, and status that the real agent
// keeps elsewhere. The steps make everything else, once for each start, and stop() lets go of it.
//
// Each step runs in all sections, in the order in which they were added, before the next step runs in any.
#pragma once

namespace Sim {

class Agent;

class Section {
 public:
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;
  virtual ~Section() = default;

  // Makes the table shadows and enters them in the agent's `hwShadow`. They have no local memory yet.
  virtual void registerShadows() {}
  // Reads back what the shadows have kept.
  virtual void recover() {}
  // Makes the machines, downloaders and cache fillers. The rings are not yet served.
  virtual void startMachines() {}

  // These two come later, once the applications have repeated their requests.
  virtual void endStartupMode() {}
  virtual void audit() {}

  // A FAP has come up: the host's own steps for it, such as giving it a mode or writing again what no
  // shadow's download covers.
  virtual void reload() {}

  // Runs in the reverse order of the sections.
  virtual void stop() {}

 protected:
  explicit Section(Agent& agent) : agent_(agent) {}

  Agent& agent_;
};

}  // namespace Sim
