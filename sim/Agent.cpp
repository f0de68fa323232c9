#include "sim/Agent.h"

#include <bit>

#include "platform/memory/DmaMemory.h"
#include "platform/memory/HwTableBase.h"
#include "platform/schan/CmdRingSmWrapper.h"
#include "platform/schan/LightDownloadSm.h"
#include "platform/schan/VornStatusCopStatusFilter.h"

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
  for (size_t fap = 0; fap < faps.size(); ++fap) {
    if (faps[fap] != Hardware::ChipType::unknown) addFap(fap, faps[fap]);
  }
}

Agent::~Agent() {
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
  forEachSection(&Section::registerShadows);
  layOutShadows();
  forEachSection(&Section::recover);
  forEachSection(&Section::startMachines);
  startRings();
}

void Agent::endStartup() {
  forEachSection(&Section::endStartupMode);
  forEachSection(&Section::audit);
}

void Agent::stop() {
  if (!hwShadow) return;
  ringMachines_.clear();
  for (auto section = sections_.rbegin(); section != sections_.rend(); ++section) (*section)->stop();
  for (const auto& [id, table] : mdbTableManager->managedTable()) table->cacheFillerIs(nullptr);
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
  chips->chipTypeIs(fap, chipType);
  vornStatus->fapIs(fap, Vorn::FapRevision::of(chipType));
  if (download_) coprocessor->fapsUpIs(coprocessor->fapsUp() | Fapmask{fap});
}

void Agent::bringUp(Quillix::FapId fap) {
  coprocessor->fapsUpIs(coprocessor->fapsUp() - Fapmask{fap});
  coprocessor->fapsUpIs(coprocessor->fapsUp() | Fapmask{fap});
  mdbTableManager->reload({fap});
}

void Agent::forEachSection(void (Section::*step)()) {
  for (const auto& section : sections_) ((*section).*step)();
}

// End to end in name order, so that the same tables get the same offsets after a restart.
void Agent::layOutShadows() {
  constexpr U32 alignment = 8;
  U32 offset = alignment;
  for (const auto& [name, table] : hwShadow->table()) {
    if (const auto shadow = Pilko::dynamicCast<Vorn::HwTableBase>(table))
      shadow->tolvaneIs(localMemory, offset);
    offset += (table->size() + alignment - 1) / alignment * alignment;
  }
}

void Agent::startRings() {
  constexpr U32 ringBytes = 0x9000;
  const Pilko::String name = "cmdRing";
  const U64 busAddress = Vorn::dmamemAlloc(vornStatus, name, ringBytes, false);
  ZEL_ASSERT(busAddress != 0);
  const auto dmaRing = Quillix::QuillixCmdRing::QuillixCmdRingIs(
      name, ringBytes, std::bit_cast<U64>(dmamem_map(name, 1, 0, 0)), busAddress);

  const auto pairs = Quillix::cmdRingConfigStatusPairsFactory(name);
  for (const Ring& ring : {rings.vxlan, rings.decapGroup, rings.gre, rings.ipsec, rings.vt, rings.ipv4Tt}) {
    pairs->configEnq(ring.config);
    pairs->statusIs(ring.config, ring.status);
  }

  const auto attached = Quillix::coprocessorStatusFactory("attached");
  const auto filtered = Quillix::coprocessorStatusFactory("filtered");
  ringMachines_ = {
      Vorn::CmdRingSmWrapper::CmdRingSmWrapperIs(name, pairs, coprocessor, attached,
                                                 Quillix::coprocessorStatusFactory("null"), dmaRing, 0, true),
      Vorn::VornStatusCopStatusFilter::VornStatusCopStatusFilterIs(attached, vornStatus, filtered),
      Quillix::LightDownloadSm::LightDownloadSmIs(name, "jericho", filtered, hwShadow, rings.vxlan.config,
                                                  clock)};
}

}  // namespace Sim
