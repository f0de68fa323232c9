/*
 * Runs the GLEM manager on a table that is filled once from the chips and then kept over restarts.
 * recover() must come before startMachines(), which passes the table on. onChip() decodes the
 * chips' entries into pairs of out-LIFs, from which the table is filled.
 */
#include "sim/GlemSection.h"

#include "sim/Agent.h"
#include "vlanedit/VlanTrans.h"

namespace Sim {

using namespace Hardware::VornTunnel;
namespace Vorn = Hardware::Vorn;

GlemSection::GlemSection(Agent& agent)
    : Section(agent), keptResponses(Zel::create<KeptAllocResponses>(*agent.stateDirectory, allocStatus)) {}

void GlemSection::recover() {
  if (!table) table = tableOfTheChips();
  if (keepsStatus) return;
  status->glemEntryL2SubIntfDelAll();
  status->glemEntryPwxSubIntfDelAll();
  status->glemEntryTapAggDelAll();
  status->glemEntryOamPortVlanIntfDelAll();
}

// Each entry of either memory, as the platform reads them back.
Ptr<Vorn::GlemTable> GlemSection::tableOfTheChips() const {
  const auto found = createGlemTable(agent_.vornStatus, agent_.fapRevProperties);
  for (const Quillix::FapId fap : agent_.vornStatus->fapmask()) {
    for (const VornMdb::PhysicalTableId memory : found->glemTableId()) {
      for (const auto& [global, local] : onChip(fap, memory)) {
        // The FAP is part of the key, so a global out-LIF held by two chips gives two entries. The
        // profile is a default one, as onChip() yields only the out-LIFs.
        found->addLifTypeEntry({global, fap.value()}, {fap.value(), local}, Vorn::EmOutlifProfile());
      }
    }
  }
  return found;
}

void GlemSection::startMachines() {
  sm = agent_.root->glemSmIs(agent_.fapRevProperties, config, status, flushRequest, agent_.vornStatus, table,
                             Vorn::fapPortDataFactory(), Vorn::fapPortDataFactory(), allocStatus,
                             agent_.rings.vt.config);
}

// An audit sees one entry for each local out-LIF, and restarts in quick succession can leave it several.
void GlemSection::audit() {
  // Repeats for as long as a pass shrinks the table: counts of 12, 10 and 10 mean two passes, the
  // second deleting nothing.
  U32 before = 0;
  do {
    before = table->entryCount();
    sm->audit();
  } while (table->entryCount() < before);
}

GlemSection::Entries GlemSection::onChip(Quillix::FapId fap, VornMdb::PhysicalTableId tableId) const {
  Entries entries;
  for (const auto& [place, words] : agent_.chips->exactMatch(fap, tableId)) {
    Vorn::GlemKey key;
    // The low half of the place's index is the key's first word, as the request decoder packed it.
    key.word0Is(static_cast<U32>(place.index));
    Vorn::GlemPayloadLif payload;
    payload.word0Is(words.front());
    entries[key.globalOutlif()] = payload.localOutlif();
  }
  return entries;
}

}  // namespace Sim
