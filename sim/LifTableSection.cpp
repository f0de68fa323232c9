/*
 * Holds the in-LIF shadow and brings its contents back to the chips. A start makes the shadow from
 * the agent's capacity, reads what it had kept into a map of its own, and then makes the
 * downloader and one cache filler for each of the three managed tables.
 */
#include "sim/LifTableSection.h"

#include "sim/Agent.h"
#include "tables/LifTableCacheFiller.h"

namespace Sim {

using namespace Hardware::VornTunnel;

LifTableSection::LifTableSection(Agent& agent) : Section(agent), bankSize(agent.inLifBankSize) {}

void LifTableSection::registerShadows() {
  capacity = agent_.inLifCapacity;
  shadow = aradIhpLifTableFactory("AradIhpLifTable", agent_.vornStatus, agent_.fapRevProperties, capacity);
  // The queue has to be in the shadow before startMachines(), which hands the same queue to the
  // downloader.
  shadow->lifDownloadQueueIs(lifDownloadQueueFactory());
  agent_.hwShadow->tableIs(shadow);
}

void LifTableSection::recover() {
  // A fresh map keeps the recovered entries apart from `lifIndexToEntry`, which outlasts the
  // start.
  startupLifIndexToEntry = LifIndexToEntry::LifIndexToEntryIs();
  shadow->recoverLifIndexToEntryFromShadow(startupLifIndexToEntry);
}

void LifTableSection::startMachines() {
  const Ring& ring = agent_.rings.vxlan;
  downloader =
      lifHwDownloaderSmFactory(agent_.mdbTableManager, agent_.vornStatus, shadow, shadow->lifDownloadQueue(),
                               agent_.fapRevProperties, ring.config, ring.status);

  // Each filler is given two maps and a bank for each: first the well-known entries' bank, then
  // the ordinary one's.
  const auto fill = [this](VornMdb::ManagedTableId table, AradLifBank wellKnownBank, AradLifBank bank) {
    agent_.mdbTableManager->table(table).cacheFillerIs(
        lifTableCacheFillerFactory(wellKnownLifIndexToEntry, lifIndexToEntry, wellKnownBank, bank,
                                   agent_.vornStatus, agent_.fapRevProperties));
  };
  using enum VornMdb::ManagedTableId;
  fill(managedTableInLif1, AradLifBank::lifBankPortDefault(), AradLifBank::lifBankAc());
  fill(managedTableInLif2, AradLifBank::lifBankWellKnown(), AradLifBank::lifBankTunnel());
  // Beside first-generation FAPs the VTEP entries lie in the well-known bank, which the other two leave out.
  fill(managedTableInLif3, AradLifBank::lifBankWellKnown(), vtepLifBank(capacity->layoutFapType()));
}

void LifTableSection::stop() {
  downloader = nullptr;
  startupLifIndexToEntry = nullptr;
  shadow = nullptr;
  capacity = nullptr;
}

}  // namespace Sim
