#include "sim/GlemSection.h"

#include "sim/Agent.h"
#include "vlanedit/VlanTrans.h"

namespace Sim {

using namespace Hardware::VornTunnel;
namespace Vorn = Hardware::Vorn;

void GlemSection::recover() {
  if (!table) table = createGlemTable(agent_.vornStatus, agent_.fapRevProperties);
  if (keepsStatus) return;
  status->glemEntryL2SubIntfDelAll();
  status->glemEntryPwxSubIntfDelAll();
  status->glemEntryTapAggDelAll();
  status->glemEntryOamPortVlanIntfDelAll();
}

void GlemSection::startMachines() {
  sm = agent_.root->glemSmIs(agent_.fapRevProperties, config, status, flushRequest, agent_.vornStatus, table,
                             Vorn::fapPortDataFactory(), Vorn::fapPortDataFactory(), allocStatus,
                             agent_.rings.vt.config);
}

// An audit sees one entry for each local out-LIF, and restarts in quick succession can leave it several.
void GlemSection::audit() {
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
    key.word0Is(static_cast<U32>(place.index));
    Vorn::GlemPayloadLif payload;
    payload.word0Is(words.front());
    entries[key.globalOutlif()] = payload.localOutlif();
  }
  return entries;
}

}  // namespace Sim
