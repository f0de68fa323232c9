#include <gmock/gmock.h>

#include "base/zel/Clock.h"
#include "tests/base/Model.h"

namespace Sample {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Probe : Zel::Reactor {
  using Reactor::unwatch, Reactor::watch;
};

class ReactorTest : public testing::Test {
 protected:
  ReactorTest() {
    probe->watch(log->route(),
                 [this](Port port) { seen.push_back(log->routeHas(port) ? log->route(port).label() : ""); });
  }

  void TearDown() override {
    probe = nullptr;
    config = log = nullptr;
    EXPECT_EQ(Pilko::liveNodes, 0);
    EXPECT_EQ(Config::fwkType().live + Item::fwkType().live + SumSm::fwkType().live, 0);
  }

  Ptr<Probe> watchCount(const char* name, std::function<void(U32)> action = [](U32) {}) {
    auto made = Zel::create<Probe>();
    made->watch(config->count(), [=, this](U32 key) {
      seen.push_back(Zel::join({name, key}));
      action(key);
    });
    return made;
  }

  std::vector<Pilko::String> taken() { return std::exchange(seen, {}); }

  Ptr<Config> config = configFactory("config");
  Ptr<Config> log = configFactory("log");
  Ptr<Probe> probe = Zel::create<Probe>();
  std::vector<Pilko::String> seen;
};

TEST_F(ReactorTest, OnlyRealChangesArePublishedAfterTheyAreVisible) {
  probe->watch(config->count(),
               [this](U32 key) { seen.push_back(Zel::join({key, '=', config->count(key)})); });
  config->countIs(1, 5);
  config->countIs(1, 5);
  EXPECT_EQ(config->countDec(2), 65535);
  EXPECT_EQ(config->countInc(2), 0);
  EXPECT_TRUE(config->countHas(2));
  EXPECT_EQ(config->countDel(3), 0);
  EXPECT_EQ(config->countDel(1), 5);
  config->countIs(4, 0);
  config->countDelAll();
  EXPECT_THAT(taken(), ElementsAre("1=5", "2=65535", "2=0", "1=0", "4=0", "4=0", "2=0"));
}

TEST_F(ReactorTest, AttributesAndArraysPublishOnlyRealChanges) {
  const auto item = Item::ItemIs(1, 0);
  probe->watch(config->peerAttr(), [this] { seen.push_back(config->peer() ? "peer" : "no peer"); });
  probe->watch(item->levelAttr(), [&] { seen.push_back(Zel::join({"level ", item->level()})); });
  probe->watch(config->weight(), [this](U32 index) {
    seen.push_back(Zel::join({"weight", index, '=', config->weight(index)}));
  });
  config->peerIs(item);
  config->peerIs(item);
  config->peerIs(nullptr);
  item->levelIs(7);
  item->levelInc(0);
  EXPECT_EQ(item->levelDec(8), 255);
  item->levelInc();
  config->weightIs(1, 0);
  config->weightIs(1, 3);
  config->weightIs(1, 3);
  EXPECT_THAT(taken(), ElementsAre("peer", "no peer", "level 255", "level 0", "weight1=3"));
}

TEST_F(ReactorTest, QueuesSetsAndArrays) {
  probe->watch(config->job(), [this](U32 position) { seen.push_back(Zel::join({position})); });
  config->jobEnq(10);
  config->jobEnq(11);
  EXPECT_EQ(config->jobDeq(), 10u);
  EXPECT_EQ(config->jobFront(), 11u);
  config->jobDelAll();
  EXPECT_EQ(config->jobBack(), 0u);
  EXPECT_EQ(config->jobDeq(), 0u);
  EXPECT_THAT(taken(), ElementsAre("0", "1", "0", "1"));

  config->colourIs(Colour::blue);
  for (Colour colour : config->colour()) EXPECT_TRUE(config->colourDel(colour));
  EXPECT_TRUE(config->colour().empty());

  config->laneIs(3, 9);
  EXPECT_EQ(config->lane(3), 9u);
  EXPECT_THROW(config->laneIs(4, 9), Zel::RangeError);
}

TEST_F(ReactorTest, AnOrderedMapWalksInKeyOrderFromAnyKey) {
  for (const U32 key : {30, 10, 40, 20}) config->sortedIs(key, key + 1);
  std::vector<U32> walked;
  for (const auto& [key, value] : config->sorted()) walked.push_back(value);
  for (const auto& [key, value] : config->sorted().from(20)) walked.push_back(key);
  for (const auto& [key, value] : config->sorted().from(21)) walked.push_back(key);
  EXPECT_THAT(walked, ElementsAre(11, 21, 31, 41, 20, 30, 40, 30, 40));
  EXPECT_EQ(config->sorted(25), 0u);
}

TEST_F(ReactorTest, HandlersMaySubscribeAndDropReactorsDuringADelivery) {
  Ptr<Probe> a, b, c, d, late;
  a = watchCount("a", [&](U32) {
    late = watchCount("late");
    a = b = d = nullptr;
  });
  b = watchCount("b");
  c = watchCount("c");
  d = watchCount("d");
  config->countIs(1, 1);
  config->countIs(2, 1);
  c->unwatch(config->count());
  config->countIs(3, 1);
  EXPECT_THAT(taken(), ElementsAre("a1", "c1", "c2", "late2", "late3"));
}

TEST_F(ReactorTest, KeyAndPublisherOutliveAHandlerThatDestroysThem) {
  const auto wrecker = watchCount("a", [&](U32) {
    if (seen.size() > 1) return;
    for (U32 key = 100; key < 200; ++key) config->countIs(key, 1);
    config->countDelAll();
    config = nullptr;
  });
  const auto witness = watchCount("b");
  config->countIs(7, 1);
  EXPECT_EQ(seen.back(), "b7");
}

TEST_F(ReactorTest, ChangesAreLostWhileOffOrAZombie) {
  const auto root = Root::RootIs();
  const auto sm = root->sumSmIs(config, log);
  const auto item = config->itemIs(1, 0);
  root->hasNotificationActiveIs(false);
  config->countIs(1, 1);
  item->levelIs(1);
  const auto joiner = Item::ItemIs(9, 0);
  sm->itemIs(joiner);
  joiner->levelIs(1);
  root->hasNotificationActiveIs(true);
  EXPECT_EQ(sm->reactions(), 0u);
  EXPECT_THAT(taken(), IsEmpty());

  sm->itemDel(9);
  EXPECT_THAT(taken(), ElementsAre("zombie 9"));
  config->countIs(2, 1);
  EXPECT_EQ(sm->reactions(), 1u);
  sm->zelDoZombieReactors(true);
  config->countIs(3, 1);
  item->levelIs(2);
  config->itemIs(2, 0);  // a zombie still follows the collection
  config->itemDel(1);
  EXPECT_EQ(sm->reactions(), 1u);
  EXPECT_THAT(taken(), ElementsAre("zombie 1", "zombie 2"));
}

TEST_F(ReactorTest, NestedReactorsFollowTheirCollectionAndCanBeRepointed) {
  const auto first = config->itemIs(1, 0);
  auto sm = SumSm::SumSmIs(config, log);
  first->levelIs(1);
  const auto other = Item::ItemIs(1, 0);
  sm->itemIs(other);
  first->levelIs(2);
  config->itemIs(2, 0)->levelInc();
  config->itemDel(2);
  EXPECT_THROW(sm->itemIs(nullptr), Zel::NullArgumentError);
  sm = nullptr;
  other->levelIs(3);
  EXPECT_THAT(taken(), ElementsAre("level 1", "repoint 1", "level 2", "zombie 2", "zombie 1"));
}

TEST_F(ReactorTest, EqualArgumentsKeepAnOwnedNode) {
  EXPECT_EQ(config->itemIs(1, 10), config->itemIs(1, 10));
  EXPECT_THROW(config->itemIs(1, 11), Zel::ReinstantiationError);

  const auto root = Root::RootIs();
  probe->watch(root->sumSmAttr(), [this] { seen.push_back("published"); });
  const auto first = root->sumSmIs(config, log);
  EXPECT_EQ(root->sumSmIs(config, log), first);
  EXPECT_NE(root->sumSmIs(log, log), first);
  EXPECT_TRUE(first->hasNotificationActive());
  EXPECT_FALSE(root->sumSmDel()->hasNotificationActive());
  EXPECT_FALSE(root->sumSmDel());
  EXPECT_THAT(taken(), ElementsAre("published", "published", "published"));
}

// The node in place stays there, still its owner's and still reacting, as though nothing had been asked.
TEST_F(ReactorTest, AThrowingConstructorLeavesNothing) {
  const auto bad = configFactory("bad");
  bad->itemIs(1, 0);
  const auto root = Root::RootIs();
  const auto held = root->sumSmIs(config, log);
  probe->watch(root->sumSmAttr(), [this] { seen.push_back("published"); });
  EXPECT_THROW(root->sumSmIs(bad, log), Zel::Error);
  EXPECT_FALSE(bad->count().watched() || bad->item(1)->levelAttr().watched());
  EXPECT_EQ(root->sumSm(), held);
  config->countIs(1, 4);
  EXPECT_EQ(held->total(), 4u);
  root->hasNotificationActiveIs(false);
  EXPECT_FALSE(held->hasNotificationActive());
  EXPECT_THAT(taken(), IsEmpty());
}

// Runs `last` as it goes.
struct Finally {
  ~Finally() { last(); }
  std::function<void()> last;
};

// Hands each change of an item's level to `action`, between two uses of the way back to the machine.
class RelaySm : public Zel::Reactor {
  class NestedSm_Item : public Zel::NestedReactor<RelaySm, Item> {
    void onNotifier() override {
      watch(notifier().levelAttr(), [this] {
        sm().action_("level");
        sm().action_("done");
      });
    }
  };

  ZEL_TYPE(RelaySm)
  ZEL_REACTOR_MAP(item, U32, NestedSm_Item, id)

  RelaySm(Config& config, std::function<void(const char*)> action, bool fail = false) : action_(action) {
    watch(config.count(), [this](U32) { action_("count"); });
    follow(config.item(), item_);
    if (!fail) return;
    config.countInc(1);
    member_.last = [&config] {
      config.countInc(1);
      config.item(1)->levelInc();
    };
    throw Zel::Error("refused");
  }

 private:
  std::function<void(const char*)> action_;
  Finally member_{[] {}};
};

TEST_F(ReactorTest, ANestedHandlerKeepsItsMachineWhenBothAreDroppedUnderIt) {
  const auto item = config->itemIs(1, 0);
  Ptr<RelaySm> sm = Zel::create<RelaySm>(*config, [&](const char* what) {
    seen.push_back(what);
    config->itemDel(1);
    sm = nullptr;
  });
  item->levelInc();
  item->levelInc();
  EXPECT_THAT(taken(), ElementsAre("level", "done"));
}

TEST_F(ReactorTest, AMachineWhoseConstructorHasThrownHearsNothingMoreButOthersDo) {
  config->itemIs(1, 0);
  const auto witness = watchCount("witness ");
  const auto record = [this](const char* what) { seen.push_back(what); };
  EXPECT_THROW(Zel::create<RelaySm>(*config, record, /*fail=*/true), Zel::Error);
  EXPECT_THAT(taken(), ElementsAre("witness 1", "count", "witness 1"));

  struct Leaker : Pilko::Node {
    explicit Leaker(Ptr<Node>* holder) {
      *holder = this;
      throw Zel::Error("refused");
    }
  };
  Ptr<Pilko::Node> holder;
  EXPECT_DEATH(Zel::create<Leaker>(&holder), "left a Ptr to its node behind");
}

TEST_F(ReactorTest, AMachineThatStartsOffIsSwitchedOnByItsCreator) {
  struct Late : Zel::Reactor {
    explicit Late(Config& config) : Reactor(StartOff{}) {
      watch(config.count(), [this](U32 key) { keys.push_back(key); });
      config.countInc(1);
    }
    std::vector<U32> keys;
  };
  const auto late = Zel::create<Late>(*config);
  config->countInc(2);
  EXPECT_THAT(late->keys, ElementsAre(2));
}

TEST_F(ReactorTest, EntitiesKnowTheirParent) {
  auto top = Directory::DirectoryIs("top");
  const auto child = top->childIs("child");
  EXPECT_EQ(child->fullName(), "/top/child");
  top = nullptr;
  EXPECT_EQ(child->fullName(), "/child");
  EXPECT_DEATH(Pilko::checkedCast<Directory>(*child), "Sample::Config is not a Sample::Directory");
}

TEST_F(ReactorTest, TheLastReferenceCanBeHandedOver) {
  struct Phoenix : Pilko::Node {
    explicit Phoenix(Ptr<Node>* heir) : heir(heir) {}
    void onZeroReferences() override {
      if (heir) *std::exchange(heir, nullptr) = this;
    }
    Ptr<Node>* heir;
  };
  Ptr<Pilko::Node> heir;
  Zel::create<Phoenix>(&heir);
  EXPECT_EQ(heir->referenceCount(), 1);
}

TEST(Clock, FiresOnceForEachSettingAndOnALaterTurn) {
  struct Sleeper : Zel::Reactor {
    void wake() {
      if (++wakes == 1) timer.timeMinIs(Zel::System::currentTime());
    }
    Zel::Clock::NotifieeConst timer{Zel::clockFactory(), *this, &Sleeper::wake};
    int wakes = 0;
  };
  Zel::ManualClock clock;
  auto sleeper = Zel::create<Sleeper>();
  sleeper->timer.timeMinIs(0);
  sleeper->timer.timeMinIs(Zel::System::currentTime() + 1);
  EXPECT_FALSE(Zel::System::runOnce());
  clock.advance(1);
  Zel::System::runOnce();
  EXPECT_EQ(sleeper->wakes, 1);
  Zel::System::runUntilIdle();
  EXPECT_EQ(sleeper->wakes, 2);

  sleeper->timer.timeMinIs(sleeper->timer.timeMin());
  Zel::System::runUntilIdle();
  EXPECT_EQ(sleeper->wakes, 3);

  for (const bool zombie : {false, true}) {
    sleeper->hasNotificationActiveIs(zombie);
    sleeper->zelDoZombieReactors(zombie);
    sleeper->timer.timeMinIs(0);
    Zel::System::runUntilIdle();
    EXPECT_EQ(sleeper->wakes, 3) << (zombie ? "a zombie" : "off");
  }

  sleeper->timer.timeMinIs(0);
  sleeper = nullptr;
  EXPECT_FALSE(Zel::System::runOnce());
}

}  // namespace
}  // namespace Sample
