/*
 * Keeps the configured TPIDs across agent starts and copies them into each new shadow before
 * registering it.
 */
#include "sim/TpidSection.h"

#include "sim/Agent.h"

namespace Sim {

using namespace Hardware::VornTunnel;

void TpidSection::registerShadows() {
  shadow = tpidTableFactory("TpidTable", agent_.vornStatus, agent_.fapRevProperties);
  for (size_t index = 0; index < configured_.size(); ++index) shadow->updateEntry(index, configured_[index]);
  agent_.hwShadow->tableIs(shadow);
}

void TpidSection::tpidIs(Hardware::Vorn::TpidIndex index, TpidValue value) {
  // at() throws on an index out of range, before anything is stored or sent.
  configured_.at(index.value()) = value;
  if (shadow) agent_.rings.vt.config->send(shadow->writeEntry(index, value));
}

}  // namespace Sim
