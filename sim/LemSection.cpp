/*
 * Wires the LEM into the agent. The shadow is entered in the agent's hardware shadow first, and
 * the status and the machine are then built on that same shadow.
 */
#include "sim/LemSection.h"

#include "sim/Agent.h"

namespace Sim {

using namespace Hardware::VornTunnel;

void LemSection::registerShadows() {
  shadow = lemTableFactory("LemTable", agent_.vornStatus, agent_.mdbCapabilities, /*label=*/"",
                           /*routeStatus=*/nullptr, /*route6Status=*/nullptr, /*flag=*/false);
  agent_.hwShadow->tableIs(shadow);
}

void LemSection::startMachines() {
  const Ring& ring = agent_.rings.vt;
  config = lemTableConfigFactory("lem");
  status = lemTableStatusFactory("lem", shadow);
  sm = lemTableSmFactory(config, status, ring.config, ring.status, shadow, agent_.vornStatus);
}

// The machine goes first, as it was built from the other three.
void LemSection::stop() {
  sm = nullptr;
  status = nullptr;
  config = nullptr;
  shadow = nullptr;
}

}  // namespace Sim
