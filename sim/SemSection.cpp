/*
 * Makes the three exact-match tables, each a configuration, a status and a machine over the
 * agent's shared `semShadow`, and a mapper across the two ISEM tables. The later audit works on
 * that same shadow.
 */
#include "sim/SemSection.h"

#include "commands/SemUtils.h"
#include "sem/SemShadowAudit.h"
#include "sim/Agent.h"

namespace Sim {

using namespace Hardware::VornTunnel;

const SemSection::Table& SemSection::tableOf(const SemKey& key) const {
  const SemTableType type = keyToSemTableType(key);
  // Any type but the two ISEM ones falls to the ESEM. The reference is to a member, whose contents
  // stop() clears and the next start replaces.
  return type == SemTableType::isemA ? isemA : type == SemTableType::isemB ? isemB : esem;
}

void SemSection::startMachines() {
  const auto& chip = agent_.fapRevProperties->of(Hardware::Vorn::majorBcm88375);
  isemA = makeTable(SemTableType::isemA, tableSize.value_or(chip.isemNumEntries()));
  isemB = makeTable(SemTableType::isemB, tableSize.value_or(chip.isemNumEntries()));
  esem = makeTable(SemTableType::esem, tableSize.value_or(chip.esemNumEntries()));
  // The mapper takes the configurations and statuses of both ISEM tables, so they have to be made
  // before it.
  mapper = semTableMapperFactory("semTableMapper", isemA.config, isemB.config, isemA.status, isemB.status,
                                 greIsemMergeConfigFactory("isemA"), greIsemMergeConfigFactory("isemB"),
                                 greIsemMergeStatusFactory("isemA"), greIsemMergeStatusFactory("isemB"));
}

SemSection::Table SemSection::makeTable(SemTableType type, U32 size) const {
  const Ring& ring = agent_.rings.vt;
  const auto config = semTableConfigFactory(stringValue(type));
  const auto status = semTableStatusFactory(stringValue(type));
  // The size goes to the tracker alone, so an untracked table ignores `tableSize`.
  return {config, status,
          semTableSmFactory(
              config, status, ring.config, ring.status, agent_.semShadow, agent_.vornStatus, agent_.clock,
              type, untracked ? nullptr : gen3SemTrackerFactory(size, /*maxDivergentSize=*/size, type))};
}

void SemSection::audit() { semShadowAuditFactory(agent_.semShadow, agent_.rings.vxlan.config)->audit(); }

void SemSection::stop() {
  mapper = nullptr;
  isemA = isemB = esem = {};
}

}  // namespace Sim
