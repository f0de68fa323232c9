/*
 * Makes the out-AC shadows, recovers the start-up status from them and sets up what refills the
 * chips. The layout type chooses between one Jericho2 shadow with a cache filler and two
 * first-generation banks with a downloader each. The steps after registerShadows() find the
 * shadows through `acInfo`.
 */
#include "sim/OutAcTableSection.h"

#include "accessors/OutAcBank.h"
#include "sim/Agent.h"
#include "tables/J2EedbAcTable.h"
#include "tables/OutAcTableCacheFiller.h"

namespace Sim {

using namespace Hardware::VornTunnel;
namespace Vorn = Hardware::Vorn;

namespace {

// Bank 0 is the router interfaces'.
constexpr Vorn::EedbBank commonBank = 1;
constexpr Vorn::EedbBank sviEgressBank = 2;

constexpr auto eedb = VornMdb::ManagedTableId::managedTableEedb;

}  // namespace

bool OutAcTableSection::onJericho2() const {
  return agent_.vornStatus->layoutFapType() == Vorn::fapTypeJericho2;
}

Place OutAcTableSection::placeOf(Quillix::FapId fap, OutAcIndex index, OutAcPool pool) const {
  // This FAP's own type decides here, not the layout type that onJericho2() asks for. On Jericho2
  // the pool plays no part; elsewhere poolSviEgress leads to bank 2 and any other pool to bank 1.
  if (agent_.vornStatus->fapType(fap) == Vorn::fapTypeJericho2) {
    return Place::managed(fap, eedb, index.value());
  }
  const Vorn::EedbBank bank = pool == OutAcPool::poolSviEgress ? sviEgressBank : commonBank;
  return agent_.chips->placeOf<Hardware::OutAcBank>(fap, index.eedbEntry(),
                                                    {.arrayIndex = static_cast<U16>(bank.value())});
}

void OutAcTableSection::registerShadows() {
  const U32 entries = entriesPerBank.value_or(
      agent_.fapRevProperties->of(agent_.vornStatus->layoutFapType()).eedbEntriesPerBank());
  acInfo = eedbAcInfoFactory();
  // Each shadow is entered twice: in the agent's hardware shadow, and in `acInfo` under its pool
  // and bank.
  const auto add = [&](auto factory, const char* name, OutAcPool pool, Vorn::EedbBank bank) {
    const auto shadow = factory(name, agent_.vornStatus, agent_.fapRevProperties, entries);
    agent_.hwShadow->tableIs(shadow);
    acInfo->acInfoIs(pool, bank, shadow);
  };
  if (onJericho2()) {
    add(j2EedbAcTableFactory, "J2EedbAcTable", OutAcPool::poolCommon, commonBank);
  } else {
    add(jerichoEedbAcTableFactory, "JerichoEedbAcTable", OutAcPool::poolCommon, commonBank);
    add(jerichoEedbAcTableFactory, "JerichoEedbSviAcTable", OutAcPool::poolSviEgress, sviEgressBank);
  }
}

void OutAcTableSection::recover() {
  // Made on the first generation too, where it stays empty, because the out-AC machine is given it
  // either way.
  startupStatus = outAcStatusFactory("startupOutAcStatus");
  if (!onJericho2()) return;
  // The cast holds because registerShadows() put a J2EedbAcTable under this pool by the same test.
  auto& shadow = Pilko::checkedCast<J2EedbAcTable>(acInfo->shadowOf(OutAcPool::poolCommon));
  shadow.populateAcIndexes();
  for (U8 fap = 0; fap < shadow.maxFaps(); ++fap) {
    shadow.recoverOutAcStatus(startupStatus, fap, 0, shadow.recordsPerFap());
  }
}

void OutAcTableSection::startMachines() {
  if (onJericho2()) {
    agent_.mdbTableManager->table(eedb).cacheFillerIs(
        outAcTableCacheFillerFactory(nullptr, agent_.vornStatus, status));
    return;
  }
  const Ring& ring = agent_.rings.vxlan;
  // One downloader for each shadow that registerShadows() entered, so two here.
  for (const auto& [pool, entry] : acInfo->entry()) {
    downloaders.push_back(outAcHwDownloaderSmFactory(agent_.vornStatus, entry, ring.config, ring.status,
                                                     agent_.mdbTableManager));
  }
}

void OutAcTableSection::stop() {
  // startMachines() appends, so without this the old downloaders would stay beside the new ones
  // after a restart.
  downloaders.clear();
  startupStatus = nullptr;
  acInfo = nullptr;
}

}  // namespace Sim
