/*
 * Keeps one FAP mask for each editing mode and hands them to the shadow and the manager that each
 * start builds. registerShadows() must run before startMachines(), which passes the shadow on.
 * stop() drops both, while the masks stay for the next start.
 */
#include "sim/EvecSection.h"

#include "sim/Agent.h"
#include "vlanedit/VlanTrans.h"

namespace Sim {

using namespace Hardware::VornTunnel;

EvecSection::EvecSection(Agent& agent) : Section(agent) {
  tapAggFapmask->normalFapmaskIs(agent_.vornStatus->fapmask());
}

void EvecSection::fapModeIs(Quillix::FapId fap, EvecFapMode mode) {
  Quillix::Fapmask normal = tapAggFapmask->normalFapmask();
  Quillix::Fapmask tapAgg = tapAggFapmask->tapAggFapmask();
  // Both masks are written whichever mode is given, so that a FAP is never in two: giving FAP 3
  // tapAgg also takes it out of the normal mask.
  normal.fapIdIs(fap, mode == EvecFapMode::normal);
  tapAgg.fapIdIs(fap, mode == EvecFapMode::tapAgg);
  tapAggFapmask->normalFapmaskIs(normal);
  tapAggFapmask->tapAggFapmaskIs(tapAgg);
  tapAggFapmask->fapmaskVersionInc();
}

void EvecSection::registerShadows() {
  shadow = AradEvecTable::AradEvecTableIs("AradEvecTable", agent_.vornStatus, agent_.fapRevProperties,
                                          tapAggFapmask);
  agent_.hwShadow->tableIs(shadow);
}

void EvecSection::startMachines() {
  sm = agent_.root->evecSmIs(appConfigDir, status, agent_.vornStatus, shadow, agent_.rings.vt.config,
                             agent_.fapRevProperties, localPortMapStatus, mapping, tapAggFapmask,
                             agent_.clock);
}

// The host gives a FAP that comes up its mode, and the EVEC manager downloads the table to it.
void EvecSection::reload() {
  // With FAPs 0, 1 and 2 present, 0 normal and 1 tapAgg, only 2 is left here, so a mode given
  // earlier stands.
  const Quillix::Fapmask unmoded =
      agent_.vornStatus->fapmask() - tapAggFapmask->normalFapmask() - tapAggFapmask->tapAggFapmask();
  for (const Quillix::FapId fap : unmoded) fapModeIs(fap, EvecFapMode::normal);
}

void EvecSection::stop() {
  sm = nullptr;
  shadow = nullptr;
}

}  // namespace Sim
