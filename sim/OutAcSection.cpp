/*
 * Passes the applications' out-AC requests to the out-AC machine and reads back its answers. The
 * key itself names the application, so the same key leads to the request and to its status.
 */
#include "sim/OutAcSection.h"

#include "sim/Agent.h"
#include "vlanedit/VlanTrans.h"

namespace Sim {

using namespace Hardware::VornTunnel;

OutAcSection::OutAcSection(Agent& agent) : Section(agent), table(agent.add<OutAcTableSection>()) {}

void OutAcSection::request(const OutAcKey& key, U32 count) const {
  appConfigDir->appConfigIs(key.appId())->reqCountIs(key, count);
}

void OutAcSection::withdraw(const OutAcKey& key) const {
  appConfigDir->appConfigIs(key.appId())->reqCountDel(key);
}

std::optional<OutAcIndex> OutAcSection::indexOf(const OutAcKey& key) const {
  const Ptr<const OutAcAppStatus> status = appStatusDir->appStatus(key.appId());
  // An application without a status gives nothing here, just as a key without an entry does.
  if (!status || !status->acEntryHas(key)) return std::nullopt;
  return status->acEntry(key).acIndex();
}

void OutAcSection::startMachines() {
  const U32 slotsPerFap = table.acInfo->shadowOf(OutAcPool::poolCommon).recordsPerFap();
  // The configuration outlasts a start, so the capacity can only fall: 1,000 with 800 slots
  // becomes 800, and stays 800 if the next start has 1,200.
  blockAllocConfig->capacityIs(std::min(blockAllocConfig->capacity(), slotsPerFap));
  outAcSm = agent_.root->outAcSmIs(appConfigDir, appStatusDir, agent_.vornStatus, table.acInfo,
                                   agent_.rings.vt.config, reservedConfig, agent_.mdbTableManager,
                                   blockAllocStatus, blockAllocConfig, table.startupStatus, table.status);
}

}  // namespace Sim
