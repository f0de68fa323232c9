#include <gmock/gmock.h>

#include "base/zel/Reflection.h"
#include "sim/Agent.h"
#include "sim/EvecSection.h"
#include "sim/GlemSection.h"
#include "sim/LifSection.h"
#include "sim/OutAcSection.h"
#include "vlanedit/VlanTrans.h"

namespace {

using namespace Hardware::VornTunnel;
using testing::ElementsAre;

// Lists the machines whose change a root publishes.
class RootWatcher : public Zel::Reactor {
 public:
  explicit RootWatcher(const VlanTrans& root) {
    note(root.outAcSmAttr(), "outAc");
    note(root.glemSmAttr(), "glem");
    note(root.evecSmAttr(), "evec");
    note(root.lifSmAttr(), "lif");
    note(root.lifHwWriterSmAttr(), "writer");
  }

  std::vector<std::string> published;

 private:
  void note(const Zel::Signal<void>& attribute, const char* name) {
    watch(attribute, [this, name] { published.push_back(name); });
  }
};

struct Root : testing::Test {
  Sim::Agent agent{{Sim::jericho2}};
  Sim::EvecSection& evec = agent.add<Sim::EvecSection>();
};

TEST_F(Root, AMachineIsKeptUntilOneOfItsInputsIsAnotherObject) {
  agent.start();
  agent.settle();
  const auto watcher = Zel::create<RootWatcher>(*agent.root);
  const auto evecSmWith = [&](const Ptr<Zel::Clock>& clock) {
    return Zel::Any(agent.root)
        .set("evecSm",
             {evec.appConfigDir, evec.status, agent.vornStatus, evec.shadow, agent.rings.vt.config,
              agent.fapRevProperties, evec.localPortMapStatus, evec.mapping, evec.tapAggFapmask, clock})
        .as<Ptr<EvecSm>>();
  };

  EXPECT_EQ(evecSmWith(agent.clock), evec.sm);
  EXPECT_THAT(watcher->published, testing::IsEmpty());

  const Ptr<EvecSm> clockless = evecSmWith(nullptr);
  EXPECT_NE(clockless, evec.sm);
  EXPECT_EQ(evecSmWith(nullptr), clockless);
  EXPECT_EQ(agent.root->evecSm(), clockless);
  EXPECT_THAT(watcher->published, ElementsAre("evec"));

  // The old machine reacts for as long as anybody holds it.
  evec.fapModeIs(0, EvecFapMode::tapAgg);
  EXPECT_EQ(agent.rings.vt.config->cmdBatchCount(), 2);
  evec.sm = nullptr;
  evec.fapModeIs(0, EvecFapMode::normal);
  EXPECT_EQ(agent.rings.vt.config->cmdBatchCount(), 3);

  agent.stop();
  EXPECT_THAT(watcher->published, ElementsAre("evec", "evec")) << "an empty attribute is not published";
}

TEST_F(Root, TheReplacedMachineGoesOnlyAfterItsSuccessorIsPublished) {
  agent.start();
  agent.settle();
  evec.sm = nullptr;
  struct Mover : Zel::Reactor {
    explicit Mover(const VlanTrans& root, Sim::EvecSection& evec) {
      watch(root.evecSmAttr(), [&evec] { evec.fapModeIs(0, EvecFapMode::tapAgg); });
    }
  };
  const auto mover = Zel::create<Mover>(*agent.root, evec);
  agent.root->evecSmIs(evec.appConfigDir, evec.status, agent.vornStatus, evec.shadow, agent.rings.vt.config,
                       agent.fapRevProperties, evec.localPortMapStatus, evec.mapping, evec.tapAggFapmask,
                       nullptr);
  EXPECT_EQ(agent.rings.vt.config->cmdBatchCount(), 2) << "both machines download to the FAP";
}

TEST_F(Root, AMachineThatCannotBeMadeLeavesTheOneInPlace) {
  const auto& glem = agent.add<Sim::GlemSection>();
  agent.start();
  const Ptr<GlemSm> held = agent.root->glemSm();
  ASSERT_TRUE(held);
  EXPECT_THROW(
      agent.root->glemSmIs(agent.fapRevProperties, glem.config, glem.status, glem.flushRequest,
                           agent.vornStatus, glem.table, nullptr, nullptr, nullptr, agent.rings.vt.config),
      Zel::NullArgumentError);
  EXPECT_EQ(agent.root->glemSm(), held);
  EXPECT_TRUE(held->hasNotificationActive());
}

TEST_F(Root, TheMachinesGoInAFixedOrderAndWriteNothingAsTheyGo) {
  const auto& lif = agent.add<Sim::LifSection>();
  agent.add<Sim::GlemSection>();
  agent.add<Sim::OutAcSection>();
  agent.start();
  agent.settle();
  const auto watcher = Zel::create<RootWatcher>(*agent.root);

  agent.root = nullptr;
  EXPECT_THAT(watcher->published, ElementsAre("outAc", "glem", "evec", "lif", "writer"));
  EXPECT_FALSE(evec.sm->hasNotificationActive() || lif.writer->hasNotificationActive());
  agent.stop();
  EXPECT_EQ(agent.rings.vt.config->cmdBatchCount(), 0);
}

}  // namespace
