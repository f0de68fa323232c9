#include <gmock/gmock.h>

#include <filesystem>

#include "platform/memory/HwTableBase.h"
#include "tests/support/Child.h"
#include "tests/support/RawCommands.h"

namespace {

using namespace Support;

// Two words, which a download has the chips copy from local memory.
struct Shadow : Hardware::Vorn::HwTableBase {
  explicit Shadow(const Sim::Agent& agent) : HwTableBase("Shadow", agent.vornStatus), agent(agent) {}

  U32 size() const override { return 8; }
  Ptr<Quillix::SchanCmds> download(const Pilko::String&, const Quillix::Fapmask& faps) const override {
    return batchOf({downloadCmd(agent, faps, 0, {dmaAddr(), 4, 2})});
  }

  const Sim::Agent& agent;
};

struct Shadowed : Sim::Section {
  explicit Shadowed(Sim::Agent& agent) : Section(agent) {}

  void registerShadows() override { agent_.hwShadow->tableIs(shadow = Zel::create<Shadow>(agent_)); }
  void stop() override { shadow = nullptr; }

  void write(U32 row, U32 value) {
    shadow->doWriteTolvane32(4 * row, value);
    sendNow(agent_, rawCmd(agent_, {0}, rowWrite(row, {value})));
  }

  Ptr<Shadow> shadow;
};

TEST(Agent, AKilledAgentLeavesLocalMemoryAndChipsAndTheNextRepairsTheLostWrite) {
  const Sim::TemporaryDirectory state;
  Support::runUntilKilled([&] {
    Sim::Agent agent({Sim::jericho}, {state.path()});
    auto& section = agent.add<Shadowed>();
    agent.start();
    agent.settle();
    section.write(0, 11);
    agent.chips->hold();
    section.write(1, 22);
    const U64 address = section.shadow->dmaAddr();
    agent.localMemory->write(agent.localMemory->size() - sizeof address, &address, sizeof address);
    killSelf();
  });

  Sim::Agent agent({Sim::jericho}, {state.path()});
  EXPECT_EQ(agent.chips->image(), (Sim::Image{{testRow(0, 0), {11}}, {testRow(0, 1), {0}}}));
  const U64 changes = agent.chips->changes();
  auto& section = agent.add<Shadowed>();
  agent.start();
  U64 address = 0;
  agent.localMemory->read(agent.localMemory->size() - sizeof address, &address, sizeof address);
  EXPECT_EQ(section.shadow->dmaAddr(), address);

  agent.settle();
  EXPECT_EQ(agent.chips->image(), (Sim::Image{{testRow(0, 0), {11}}, {testRow(0, 1), {22}}}));
  EXPECT_EQ(agent.chips->changes(), changes + 1);
}

TEST(Agent, ARestartChangesNothingAndAWipedFapGetsItsRowsBack) {
  Sim::Agent agent({Sim::jericho});
  auto& section = agent.add<Shadowed>();
  agent.start();
  section.write(1, 22);
  const Sim::Image image = agent.chips->image();
  const U64 changes = agent.chips->changes();

  agent.restart();
  agent.settle();
  EXPECT_EQ(agent.chips->changes(), changes);

  agent.chips->wipe(0);
  agent.bringUp(0);
  agent.settle();
  EXPECT_EQ(agent.chips->image(), image);
}

template <char name>
struct Logging : Sim::Section {
  Logging(Sim::Agent& agent, std::string& log) : Section(agent), log(log) {
    if constexpr (name != 'a') agent.add<Logging<'a'>>(log);
  }

  void registerShadows() override { log += {name, '1'}; }
  void recover() override { log += {name, '2'}; }
  void startMachines() override { log += {name, '3'}; }
  void endStartupMode() override { log += {name, '4'}; }
  void audit() override { log += {name, '5'}; }
  void stop() override { log += {name, '6'}; }

  std::string& log;
};

TEST(Agent, TakesEachStepInAllSectionsAndLeavesNothingBehind) {
  const S32 nodes = Pilko::liveNodes;
  std::string log, directory;
  {
    Sim::Agent agent({Sim::jericho2});
    directory = agent.stateDirectory->path();
    agent.add<Logging<'b'>>(log);
    agent.add<Logging<'a'>>(log);
    agent.start();
    agent.endStartup();
  }
  EXPECT_EQ(log, "a1b1a2b2a3b3a4b4a5b5b6a6");
  EXPECT_EQ(Pilko::liveNodes, nodes);
  EXPECT_FALSE(std::filesystem::exists(directory));
}

}  // namespace
