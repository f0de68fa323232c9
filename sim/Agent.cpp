/*
 * Builds a tunnel agent over simulated chips and takes its sections through their life. start()
 * makes the shared objects and runs each step for all sections before the next step begins; stop()
 * lets go of them, with the sections in reverse order. A set hwShadow marks the agent as running,
 * which start(), stop() and adopt() test. The platform's entities and the chips stay in place
 * across a stop, so restart() can build on them.
 */
#include "sim/Agent.h"

#include "sem/SemShadow.h"
#include "tables/HwTableAccess.h"
#include "tables/StoredLayout.h"
#include "vlanedit/VlanTrans.h"

namespace Sim {

using Quillix::Fapmask;
namespace Vorn = Hardware::Vorn;

Agent::Agent(const std::vector<Hardware::ChipType>& faps, const AgentOptions& options)
    : stateDirectory(Tolvane::stateDirectoryFactory(
          options.stateDirectory.empty() ? ownDirectory_.emplace().path() : options.stateDirectory)),
      localMemory(Tolvane::tolvaneChunkFactory("shadows", Tolvane::TolvaneChunk::defaultSize)),
      chips(chipsFactory(stateDirectory)),
      download_(options.download) {
  coprocessor->deviceIs(chips);
  // The position is the FAP id: {jericho, unknown, jericho2} makes FAPs 0 and 2.
  for (size_t fap = 0; fap < faps.size(); ++fap) {
    if (faps[fap] != Hardware::ChipType::unknown) addFap(fap, faps[fap]);
  }
}

Agent::~Agent() {
  // The sections go while the agent's other members still exist, and newest first, an order that a
  // vector's own destructor does not promise.
  stop();
  while (!sections_.empty()) sections_.pop_back();
}

Section& Agent::adopt(std::unique_ptr<Section> section) {
  ZEL_SASSERT(!hwShadow, "a section cannot join a running agent");
  return *sections_.emplace_back(std::move(section));
}

void Agent::start() {
  ZEL_SASSERT(!hwShadow, "the agent is already running");
  hwShadow = Quillix::hwShadowFactory();
  // Before anything is sized or placed.
  vornStatus->layoutIs(Hardware::VornTunnel::StoredLayout(*localMemory).toServe(*vornStatus));
  inLifCapacity = Hardware::VornTunnel::inLifCapacityFactory(
      vornStatus, mdbCapabilities, inLifBankSize.has_value(), inLifBankSize.value_or(0));
  root = Hardware::VornTunnel::vlanTransFactory("vlanTrans");
  root->cmdRingConfigIs(rings.vt.config);
  root->cmdRingStatusIs(rings.vt.status);
  forEachSection(&Section::registerShadows);
  makeTableAccess();
  forEachSection(&Section::recover);
  forEachSection(&Section::startMachines);
  tableAccess->startSms();
}

void Agent::endStartup() {
  forEachSection(&Section::endStartupMode);
  forEachSection(&Section::audit);
}

void Agent::stop() {
  if (!hwShadow) return;
  tableAccess = nullptr;
  root = nullptr;
  for (auto section = sections_.rbegin(); section != sections_.rend(); ++section) (*section)->stop();
  // The managed tables outlive a stop, so each must let go of its cache filler here.
  for (const auto& [id, table] : mdbTableManager->managedTable()) table->cacheFillerIs(nullptr);
  semShadow = nullptr;
  inLifCapacity = nullptr;
  hwShadow = nullptr;
}

void Agent::restart() {
  stop();
  start();
}

void Agent::advance(Zel::Seconds seconds) {
  time.advance(seconds);
  settle();
}

void Agent::addFap(Quillix::FapId fap, Hardware::ChipType chipType) {
  // A chip that already has this type keeps its contents, so an agent on an old state directory
  // finds them; a different type wipes the chip.
  chips->chipTypeIs(fap, chipType);
  vornStatus->fapIs(fap, Vorn::FapRevision::of(chipType));
  if (download_) coprocessor->fapsUpIs(coprocessor->fapsUp() | Fapmask{fap});
}

void Agent::removeFap(Quillix::FapId fap) {
  coprocessor->fapsUpIs(coprocessor->fapsUp() - Fapmask{fap});
  vornStatus->fapDel(fap);
}

void Agent::bringUp(Quillix::FapId fap) {
  // Taking the FAP out first makes the mask change even if it was up: for FAP 1, {0, 1} goes to
  // {0} and back.
  coprocessor->fapsUpIs(coprocessor->fapsUp() - Fapmask{fap});
  coprocessor->fapsUpIs(coprocessor->fapsUp() | Fapmask{fap});
  mdbTableManager->reload({fap});
  forEachSection(&Section::reload);
}

void Agent::forEachSection(void (Section::*step)()) {
  for (const auto& section : sections_) ((*section).*step)();
}

void Agent::makeTableAccess() {
  namespace Tunnel = Hardware::VornTunnel;
  // The names bind by position in Rings, and all are of one type, so another order would still
  // compile and mix up the rings.
  const auto& [vxlan, decapGroup, gre, ipsec, vt, vlanTagToVsi, ipv4Tt] = rings;
  semShadow = Tunnel::semShadowFactory("semShadow");
  tableAccess = Tunnel::hwTableAccessFactory(
      "hwTableAccess", hwShadow, coprocessor, "cmdRing", localMemory, vxlan.config, vxlan.status,
      decapGroup.config, decapGroup.status, gre.config, gre.status, ipsec.config, ipsec.status, vt.config,
      vt.status, vlanTagToVsi.config, vlanTagToVsi.status, ipv4Tt.config, ipv4Tt.status,
      /*accessHardware=*/true, vornStatus, ShadowLib::tableManagerFactory(), semShadow, fapRevProperties);
}

}  // namespace Sim
