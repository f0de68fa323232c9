// Plays the tunnel agent on a switch of simulated chips: it holds what the platform provides, and makes the
// library's objects in the order that they need. Each area of the library is one Section, in a file of its
// own, and an agent runs those that it is given:
//
//   Sim::Agent agent({Sim::jericho, Sim::jericho2});     // FAPs 0 and 1
//   auto& area = agent.add<SomeSection>();
//   agent.start();
//   ...                                                  // make requests through `area`
//   agent.settle();                                      // then look at agent.chips
//
// There are two kinds of restart. restart() makes new shadows and machines over the same entities. A new
// Agent on the same state directory, in this process or another, has only local memory and the chips, as
// after a kill.
#pragma once

#include <memory>
#include <optional>

#include "base/zel/Clock.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/chip/Status.h"
#include "platform/mdb/Capabilities.h"
#include "platform/mdb/TableManager.h"
#include "platform/memory/TolvaneChunk.h"
#include "platform/schan/CmdRing.h"
#include "platform/schan/CoprocessorStatus.h"
#include "platform/schan/HwTableBase.h"
#include "sim/Chips.h"
#include "sim/Section.h"
#include "sim/TemporaryDirectory.h"
#include "types/InLifCapacity.h"

namespace Hardware::VornTunnel {
class HwTableAccess;
class SemShadow;
class VlanTrans;
}  // namespace Hardware::VornTunnel

namespace Sim {

// A two-core chip of each generation.
inline constexpr auto jericho = Hardware::ChipType::bcm88375A0;
inline constexpr auto jericho2 = Hardware::ChipType::bcm88690B0;

struct Ring {
  const Ptr<Quillix::CmdRingConfig> config = Quillix::cmdRingConfigFactory();
  const Ptr<Quillix::CmdRingStatus> status = Quillix::cmdRingStatusFactory();
};

// Downloads go out on `vxlan`. Nothing serves `vlanTagToVsi`.
struct Rings {
  Ring vxlan, decapGroup, gre, ipsec, vt, vlanTagToVsi, ipv4Tt;
};

struct AgentOptions {
  // Without one the agent makes a directory of its own, and removes it in the end.
  Pilko::String stateDirectory;
  // Whether the FAPs are reported up, so that every shadow is downloaded at the start. Writes reach them
  // anyway.
  bool download = true;
};

class Agent {
  std::optional<TemporaryDirectory> ownDirectory_;  // first, so that it goes last

 public:
  // The chip types by FAP id; an unknown type leaves a gap.
  explicit Agent(const std::vector<Hardware::ChipType>& faps, const AgentOptions& options = {});
  Agent(const Agent&) = delete;
  Agent& operator=(const Agent&) = delete;
  ~Agent();

  // The agent's section of that class, made from the agent and `arguments` if it has none yet.
  template <std::derived_from<Section> S>
  S& add(auto&&... arguments) {
    if (S* present = find<S>()) return *present;
    return static_cast<S&>(
        adopt(std::make_unique<S>(*this, std::forward<decltype(arguments)>(arguments)...)));
  }
  template <std::derived_from<Section> S>
  S* find() const {
    for (const auto& section : sections_) {
      if (auto* found = dynamic_cast<S*>(section.get())) return found;
    }
    return nullptr;
  }

  // Takes all sections through their steps. Nothing reaches a chip before the next settle().
  void start();
  // For when the applications have repeated their requests: ends the startup modes, then audits.
  void endStartup();
  // Lets go of all shadows and machines.
  void stop();
  void restart();

  // Turns the loop until nothing is left to do at the present time.
  void settle() { Zel::System::runUntilIdle(); }
  void advance(Zel::Seconds seconds);

  void addFap(Quillix::FapId fap, Hardware::ChipType chipType);
  // The FAP's line card goes out: the chip status and the coprocessor lose it. Its chip keeps what it holds
  // until another is plugged in.
  void removeFap(Quillix::FapId fap);
  // Has all the FAP's tables written again, as after chips->wipe(fap).
  void bringUp(Quillix::FapId fap);

  // The switch.
  Zel::ManualClock time;
  const Ptr<Zel::Clock> clock = Zel::clockFactory();
  const Ptr<Tolvane::StateDirectory> stateDirectory;
  const Ptr<Tolvane::TolvaneChunk> localMemory;
  const Ptr<Chips> chips;
  const Ptr<Quillix::CoprocessorStatus> coprocessor = Quillix::coprocessorStatusFactory("simulated");

  // The platform's entities. They may be changed before start(), and they outlast a restart().
  const Ptr<Hardware::Vorn::Status> vornStatus = Hardware::Vorn::statusFactory();
  const Ptr<Hardware::VornTunnel::FapRevProperties> fapRevProperties =
      Hardware::VornTunnel::fapRevPropertiesFactory();
  const Ptr<VornMdb::CapabilitiesStatus> mdbCapabilities = VornMdb::defaultCapabilities();
  const Rings rings;
  const Ptr<VornMdb::TableManager> mdbTableManager =
      VornMdb::tableManagerFactory(vornStatus, rings.vxlan.config);

  // If set before a start, every in-LIF bank has this many indices, whatever the chips offer.
  std::optional<U32> inLifBankSize;

  // Made anew by each start().
  Ptr<Quillix::HwShadow> hwShadow;
  // Made first. The in-LIF table, the exact-match results, the TCAM actions and the ports' default in-LIFs
  // follow its layout.
  Ptr<Hardware::VornTunnel::InLifCapacity> inLifCapacity;
  Ptr<Hardware::VornTunnel::VlanTrans> root;  // the sections make the five central machines through it
  // These two follow once the sections have registered their shadows.
  Ptr<Hardware::VornTunnel::HwTableAccess> tableAccess;
  Ptr<Hardware::VornTunnel::SemShadow> semShadow;

 private:
  Section& adopt(std::unique_ptr<Section> section);
  void forEachSection(void (Section::*step)());
  void makeTableAccess();

  bool download_;
  std::vector<std::unique_ptr<Section>> sections_;
};

}  // namespace Sim
