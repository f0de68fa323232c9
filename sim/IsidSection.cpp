/*
 * Writes I-SID rows by a command that carries the shadow, so isidIs() needs a started section.
 */
#include "sim/IsidSection.h"

#include "commands/EpniIsidCmds.h"
#include "sim/Agent.h"

namespace Sim {

using namespace Hardware::VornTunnel;

void IsidSection::registerShadows() {
  shadow = aradEpniIsidTableFactory("AradEpniIsidTable", agent_.vornStatus, agent_.fapRevProperties);
  agent_.hwShadow->tableIs(shadow);
}

void IsidSection::isidIs(U32 vsi, U32 isid) {
  // The mask is taken at the call, so a FAP that comes later is not in this command.
  const Quillix::Fapmask faps = agent_.vornStatus->fapmaskOfType(Hardware::Vorn::fapTypeJericho);
  const auto cmd = aradEpniIsidWriteCmdFactory(faps, agent_.vornStatus, vsi, isid);
  cmd->tableIs(shadow);
  const auto batch = Quillix::schanCmdsFactory();
  batch->cmdEnq(cmd);
  agent_.rings.vt.config->send(batch);
}

}  // namespace Sim
