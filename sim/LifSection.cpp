/*
 * Connects the applications' LIF requests to the in-LIF table and tells where an entry lies on a
 * chip. Requests and answers pass through one configuration and one status for each application,
 * which the LIF machine is given by directory. That machine and the hardware writer share the
 * table section's maps from index to entry, so both hang on the shadow and maps which that section
 * makes in its earlier steps.
 */
#include "sim/LifSection.h"

#include "accessors/LifTable.h"
#include "sim/Agent.h"
#include "vlanedit/VlanTrans.h"

namespace Sim {

using namespace Hardware::VornTunnel;
namespace Vorn = Hardware::Vorn;

LifSection::LifSection(Agent& agent) : Section(agent), table(agent.add<LifTableSection>()) {}

Ptr<LifAppConfig> LifSection::config(Vorn::VtAppId app) const {
  status(app);  // an application that makes requests must have one
  return appConfigDir->appConfigIs(app);
}

Ptr<LifAppStatus> LifSection::status(Vorn::VtAppId app) const { return appStatusDir->appStatusIs(app); }

Place LifSection::placeOf(Quillix::FapId fap, const VornHwLifIndex& row) const {
  const Vorn::FapRevision revision = agent_.vornStatus->fapRevision(fap);
  const U32 entry = row.schanLifOffset(revision.major(), agent_.fapRevProperties);
  // A Jericho2 entry is found by managed table and offset alone; on another type the row's bank
  // also counts, as the array index.
  if (revision.fapType() == Vorn::fapTypeJericho2) {
    return Place::managed(fap, VornMdb::ManagedTableId::managedTableInLif1, entry);
  }
  return agent_.chips->placeOf<Hardware::LifTable>(
      fap, entry, {.arrayIndex = row.schanLifBank(revision.major(), agent_.fapRevProperties)});
}

Place LifSection::placeOf(Quillix::FapId fap, const VornLifIndex& lifIndex) const {
  // The layout type is the capacity's, but the major revision is this FAP's own. The capacity is
  // there from registerShadows() until the table section stops, so ask for a place only in
  // between.
  return placeOf(
      fap, lifIndex.hwLifIndex(table.capacity->layoutFapType(), agent_.vornStatus->fapRevision(fap).major()));
}

void LifSection::startMachines() {
  const auto& ring = agent_.rings.vt.config;
  // The writer comes first, or it would miss the well-known entries.
  writer = agent_.root->lifHwWriterSmIs(agent_.mdbTableManager, agent_.vornStatus, table.shadow,
                                        agent_.fapRevProperties, ring, table.lifIndexToEntry,
                                        table.wellKnownLifIndexToEntry);
  lifSm = agent_.root->lifSmIs(appConfigDir, appStatusDir, agent_.vornStatus, table.capacity,
                               table.lifIndexToEntry, table.startupLifIndexToEntry,
                               table.wellKnownLifIndexToEntry, qos, mplsPropagation, vxlanEcn, vtepBridging,
                               mcastEvpn, evpnMpls);
  profileSm = lifProfileSmFactory(agent_.vornStatus, ring);
}

void LifSection::endStartupMode() { lifSm->lifIndexMgr()->startupModeIs(false); }

void LifSection::stop() {
  profileSm = nullptr;
  lifSm = nullptr;
  writer = nullptr;
}

}  // namespace Sim
