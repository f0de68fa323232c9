#include <gmock/gmock.h>

#include "base/zel/Clock.h"
#include "bench/Allocations.h"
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

// A reserved map holds its entries in one table from the first on, publishes nothing for the reserve, and
// walks as one that grew: a walk goes by slot, and slots are handed out in the order of the changes alone.
// A reserve of a map that holds entries, or of an ordered one, changes nothing.
TEST_F(ReactorTest, AReservedMapWalksAsOneThatGrew) {
  const Ptr<Config> grown = configFactory("grown");
  const auto counting = watchCount("count");
  const auto walk = [](const Config& of) {
    std::vector<std::pair<U32, U16>> walked;
    for (const auto& entry : of.count()) walked.push_back(entry);
    return walked;
  };
  const auto both = [&](auto change) {
    change(*config);
    change(*grown);
  };
  config->countReserve(500);
  EXPECT_THAT(taken(), IsEmpty());
  both([](Config& map) { map.countIs(7, 1); });
  const U16* first = config->count().find(7);
  for (U32 n = 1; n < 500; ++n) both([n](Config& map) { map.countIs(n * 7919 % 1000, n); });
  EXPECT_EQ(config->count().find(7), first);
  EXPECT_EQ(taken().size(), 500u);

  config->countReserve(5000);
  for (U32 n = 0; n < 500; n += 3) both([n](Config& map) { map.countDel(n * 7919 % 1000); });
  for (U32 n = 0; n < 300; ++n) both([n](Config& map) { map.countIs(n * 104729 % 2000, n); });
  EXPECT_EQ(walk(*config), walk(*grown));

  config->routeReserve(8);
  config->colourReserve(8);
  config->itemReserve(8);
  config->sortedReserve(8);
  config->sortedIs(2, 1);
  config->sortedIs(1, 1);
  EXPECT_THAT(*config->sorted().begin(), testing::Pair(1, 1));
  EXPECT_TRUE(config->route().empty() && config->colour().empty() && config->item().empty());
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

// A handler that drops the publisher and refuses the change: the change is put back, and heard so, while the
// publisher lives.
TEST_F(ReactorTest, APublisherOutlivesThePutBackOfAHandlerThatDropsIt) {
  Config* const raw = config.get();
  raw->countIs(1, 1);
  const auto dropper = watchCount("", [&](U32) {
    if (std::exchange(config, nullptr)) throw Zel::RangeError("refused");
  });
  probe->watch(raw->count(), [&](U32 key) { seen.push_back(Zel::join({key, '=', raw->count(key)})); });
  EXPECT_THROW(raw->countIs(1, 2), Zel::RangeError);
  EXPECT_THAT(taken(), ElementsAre("1", "1", "1=1"));
}

// A publisher whose last reference goes in the delivery of another node, nested in its own, lives until its
// own delivery has ended, and goes then.
TEST_F(ReactorTest, APublisherDroppedInANestedDeliveryLivesUntilItsOwnEnds) {
  Config* const raw = config.get();
  probe->watch(log->count(), [&](U32) { config = nullptr; });
  const auto relay = watchCount("a", [&](U32 key) { log->countIs(key, 1); });
  const auto witness = Zel::create<Probe>();
  witness->watch(raw->count(), [&](U32 key) {
    seen.push_back(Zel::join({key, '=', raw->count(key), " configs ", Config::fwkType().live}));
  });
  raw->countIs(3, 2);
  EXPECT_THAT(taken(), ElementsAre("a3", "3=2 configs 2"));
  EXPECT_EQ(Config::fwkType().live, 1);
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

// Each setter whose handler throws: the caller gets the error, the member is as it was and its handlers have
// been told so, and a node that it held is still held, owned and reacting.
TEST_F(ReactorTest, ASetterThatAHandlerRefusesChangesNothing) {
  const auto peer = Item::ItemIs(1, 0);
  config->countIs(1, 5);
  config->countIs(2, 6);
  config->sortedIs(1, 1);
  config->sortedIs(2, 2);
  config->routeIs({2, "two"});
  config->routeIs({3, "three"});
  config->colourIs(Colour::red);
  config->jobEnq(7);
  config->jobEnq(8);
  config->weightIs(1, 3);
  config->peerIs(peer);
  const auto item = config->itemIs(1, 10);
  config->itemIs(2, 20);
  const auto root = Root::RootIs();
  const auto sm = root->sumSmIs(config, log);
  const auto state = [&] {
    Pilko::String text;
    // An entry put back keeps its place in a walk.
    for (const auto& [key, value] : config->count()) text += Zel::join({" count", key, '=', value});
    for (const auto& [key, value] : config->sorted()) text += Zel::join({" sorted", key, '=', value});
    for (const auto& [port, route] : config->route()) text += Zel::join({" route", port, '=', route.label()});
    for (const Colour colour : config->colour()) text += Zel::join({" ", colour});
    for (const U32 job : config->job()) text += Zel::join({" job", job});
    text += Zel::join({" at0=", config->job(0), " at1=", config->job(1)});  // positions are kept
    text += Zel::join({" weight", config->weight(1), config->peer() == peer ? " peer" : " other peer"});
    for (const auto& [key, held] : config->item()) text += Zel::join({" item", key, '=', held->size()});
    text += config->item(1) == item ? " same 1" : " other 1";
    return Zel::join({text, " sums", sm->item().size(), root->sumSm() == sm ? " sm" : " other sm"});
  };

  int passes = -1;  // the deliveries to let by before the refusal
  const auto refuser = [&](const auto&...) {
    if (passes >= 0 && passes-- == 0) throw Zel::RangeError("refused");
  };
  std::vector<Pilko::String> counts;
  probe->watch(config->count(),
               [&](U32 key) { counts.push_back(Zel::join({key, '=', config->count(key)})); });
  for (const auto* signal : std::initializer_list<const Zel::Signal<U32>*>{
           &config->count(), &config->sorted(), &config->job(), &config->weight(), &config->item()}) {
    probe->watch(*signal, refuser);
  }
  probe->watch(config->route(), refuser);
  probe->watch(config->colour(), refuser);
  probe->watch(config->peerAttr(), refuser);
  probe->watch(root->sumSmAttr(), refuser);

  const std::tuple<const char*, int, std::function<void()>> changes[] = {
      {"a new key", 0, [&] { config->countIs(3, 1); }},
      {"a new value", 0, [&] { config->countIs(1, 4); }},
      {"an increment", 0, [&] { config->countInc(2); }},
      {"a new counter", 0, [&] { config->countInc(4); }},
      {"a removal", 0, [&] { config->countDel(1); }},
      {"a removal of all", 1, [&] { config->countDelAll(); }},
      {"an ordered key", 0, [&] { config->sortedIs(3, 3); }},
      {"an ordered removal of all", 1, [&] { config->sortedDelAll(); }},
      {"a keyed value", 0, [&] { config->routeIs({2, "other"}); }},
      {"a keyed removal of all", 1, [&] { config->routeDelAll(); }},
      {"a set member", 0, [&] { config->colourIs(Colour::blue); }},
      {"a set removal", 0, [&] { config->colourDel(Colour::red); }},
      {"an enqueued job", 0, [&] { config->jobEnq(9); }},
      {"a dequeued job", 0, [&] { config->jobDeq(); }},
      {"a queue emptied", 1, [&] { config->jobDelAll(); }},
      {"an array element", 0, [&] { config->weightIs(1, 4); }},
      {"an attribute", 0, [&] { config->peerIs(nullptr); }},
      {"an owned node made", 0, [&] { config->itemIs(3, 30); }},
      {"an owned node dropped", 0, [&] { config->itemDel(1); }},
      {"every owned node dropped", 1, [&] { config->itemDelAll(); }},
      {"an owned machine replaced", 0, [&] { root->sumSmIs(log, log); }},
      {"an owned machine dropped", 0, [&] { root->sumSmDel(); }},
  };
  const Pilko::String before = state();
  for (const auto& [what, pass, change] : changes) {
    passes = pass;
    EXPECT_THROW(change(), Zel::RangeError) << what;
    EXPECT_EQ(passes, -1) << what;
    EXPECT_EQ(state(), before) << what;
  }
  // A handler that heard a change before the refusal heard it taken back.
  EXPECT_THAT(counts, ElementsAre("3=1", "3=0", "1=4", "1=5", "2=7", "2=6", "4=1", "4=0", "1=0", "1=5", "1=0",
                                  "2=0", "2=6", "1=5"));
  taken();  // the machine's nested reactors went and came back with the owned nodes

  // A nested reactor that cannot follow a node refuses it: the collection and the machine are as they were,
  // and the one that followed the key before still does.
  EXPECT_THROW(config->itemIs(3, unfollowed), Zel::RangeError);
  EXPECT_EQ(state(), before);
  EXPECT_THROW(sm->itemIs(Item::ItemIs(1, unfollowed)), Zel::RangeError);
  EXPECT_EQ(&sm->item(1)->notifier(), item.get());
  item->levelIs(3);
  EXPECT_THAT(taken(), ElementsAre("zombie 3", "repoint 1", "level 1"));
  EXPECT_EQ(sm->total(), 11u);
  root->hasNotificationActiveIs(false);
  EXPECT_FALSE(sm->hasNotificationActive());
}

// Counts the changes of a config's counts. A Bank keeps it under its number.
class CountSm : public Zel::Reactor {
  ZEL_TYPE(CountSm)
  ZEL_CONSTRUCTOR(CountSm, U32 number, Ptr<const Config> config)
      : number_(number), config_(std::move(config)) {
    watch(config_->count(), [this](U32) { heard_ += 1; });
  }
  ZEL_INPUT(number, U32)
  ZEL_INPUT(config, Ptr<const Config>)
  U32 heard() const { return heard_; }

 private:
  U32 heard_ = 0;
};

class Bank : public Zel::Reactor {
  ZEL_TYPE(Bank)
  ZEL_CONSTRUCTOR(Bank) = default;
  ZEL_OWNED_MAP(countSm, U32, CountSm)
};

// Machines that a refused removal of all puts back are owned and react as before: one that was off stays off
// until its owner is switched on.
TEST_F(ReactorTest, ARefusedRemovalOfAllPutsBackMachinesThatReact) {
  const auto bank = Bank::BankIs();
  for (const U32 number : {1, 2, 3, 4}) bank->countSmIs(number, config);
  bank->countSm(3)->hasNotificationActiveIs(false);
  int passes = 0;
  probe->watch(bank->countSm(), [&](U32) {
    if (passes++ == 2) throw Zel::RangeError("refused");
  });
  EXPECT_THROW(bank->countSmDelAll(), Zel::RangeError);
  ASSERT_EQ(bank->countSm().size(), 4u);

  config->countIs(1, 1);
  for (const U32 number : {1, 2, 3, 4})
    EXPECT_EQ(bank->countSm(number)->heard(), number == 3 ? 0u : 1u) << number;
  bank->hasNotificationActiveIs(false);
  config->countIs(1, 2);
  bank->hasNotificationActiveIs(true);
  config->countIs(1, 3);
  for (const U32 number : {1, 2, 3, 4})
    EXPECT_EQ(bank->countSm(number)->heard(), number == 3 ? 1u : 2u) << number;
}

// A machine that a handler makes in place of one whose removal is refused goes, switched off, and the one
// removed is back.
TEST_F(ReactorTest, AMachineMadeInPlaceOfARefusedRemovalGoes) {
  const auto bank = Bank::BankIs();
  const auto root = Root::RootIs();
  const auto counter = bank->countSmIs(1, config);
  const auto sum = root->sumSmIs(config, log);
  Ptr<Zel::Reactor> made;
  int passes = 1;
  const auto refuser = [&] {
    if (passes-- == 0) throw Zel::RangeError("refused");
  };
  probe->watch(bank->countSm(), [&](U32) {
    if (!bank->countSmHas(1)) made = bank->countSmIs(1, log);
  });
  probe->watch(bank->countSm(), [&](U32) { refuser(); });
  probe->watch(root->sumSmAttr(), [&] {
    if (!root->sumSm()) made = root->sumSmIs(log, log);
  });
  probe->watch(root->sumSmAttr(), refuser);

  EXPECT_THROW(bank->countSmDel(1), Zel::RangeError);
  EXPECT_EQ(bank->countSm(1), counter);
  EXPECT_FALSE(made->hasNotificationActive());
  passes = 1;
  EXPECT_THROW(root->sumSmDel(), Zel::RangeError);
  EXPECT_EQ(root->sumSm(), sum);
  EXPECT_FALSE(made->hasNotificationActive());
  root->hasNotificationActiveIs(false);
  root->hasNotificationActiveIs(true);
  EXPECT_FALSE(made->hasNotificationActive());
  EXPECT_TRUE(sum->hasNotificationActive() && counter->hasNotificationActive());
}

// A handler that refuses the put-back too is passed over: every entry is back, every other handler hears so,
// and the caller gets the error that caused the put-back.
TEST_F(ReactorTest, APutBackThatAHandlerRefusesIsComplete) {
  int passes = -1;
  bool puttingBack = false;
  probe->watch(config->count(), [&](U32) {
    if (puttingBack) throw Zel::Error("put-back refused");
    if (passes >= 0 && passes-- == 0) {
      puttingBack = true;
      throw Zel::RangeError("refused");
    }
  });
  const auto witness = watchCount("");
  for (const U32 key : {1, 2, 3, 4}) config->countIs(key, key);
  taken();

  const std::tuple<const char*, int, std::function<void()>, std::vector<Pilko::String>> changes[] = {
      {"a new value", 0, [&] { config->countIs(1, 5); }, {"1"}},
      {"a removal of all", 2, [&] { config->countDelAll(); }, {"1", "2", "3", "2", "1"}},
  };
  for (const auto& [what, pass, change, heard] : changes) {
    passes = pass;
    puttingBack = false;
    EXPECT_THROW(change(), Zel::RangeError) << what;
    EXPECT_EQ(taken(), heard) << what;
    for (const U32 key : {1, 2, 3, 4}) EXPECT_EQ(config->count(key), key) << what;
  }
}

// A queue's change that a handler refuses is undone, also where a handler before it changed the queue too. A
// take out of turn goes back to its place, and those before it to theirs.
TEST_F(ReactorTest, AQueueChangeThatAHandlerRefusesIsUndone) {
  using Queue = Zel::Queue<U32, Zel::Options{}.mode()>;
  using Action = std::function<void(Queue&)>;
  const Action nothing = [](Queue&) {};
  const Action deq = [&](Queue& queue) { queue.deq(*config); };
  const auto enq = [&](U32 element) -> Action {
    return [&, element](Queue& queue) { queue.enq(*config, element); };
  };
  const Action take = [&](Queue& queue) { queue.take(*config, 2); };
  const struct {
    const char* what;
    std::vector<U32> queued;
    Action first, change;  // what the first handler does, once
    std::vector<Pilko::String> heard;
    std::vector<U32> left;
    U32 front;
  } changes[] = {
      {"a take", {10, 11, 12, 13}, nothing, take, {"0=0", "1=10", "0=10", "1=11"}, {10, 11, 12, 13}, 0},
      {"an enq dequeued at once", {}, deq, enq(20), {"0=0", "0=0", "0=0"}, {}, 1},
      {"an enq with another behind it", {10}, enq(21), enq(20), {"2=21", "1=20", "0=0", "1=10"}, {10, 21}, 1},
      {"a deq whose next is dequeued too", {10, 11}, deq, deq, {"1=0", "0=0", "1=10", "0=0"}, {10}, 1},
  };
  for (const auto& [what, queued, first, change, heard, left, front] : changes) {
    Queue queue;
    for (const U32 element : queued) queue.enq(*config, element);
    bool done = false;
    int passes = 1;
    const auto watcher = Zel::create<Probe>();
    watcher->watch(queue, [&](U32) {
      if (!std::exchange(done, true)) first(queue);
    });
    watcher->watch(queue, [&](U32 position) {
      seen.push_back(Zel::join({position, '=', queue.get(position)}));
      if (passes-- == 0) throw Zel::RangeError("refused");
    });
    EXPECT_THROW(change(queue), Zel::RangeError) << what;
    EXPECT_EQ(taken(), heard) << what;
    std::vector<U32> walked;
    for (const U32 element : queue) walked.push_back(element);
    EXPECT_EQ(walked, left) << what;
    EXPECT_EQ(queue.frontPosition(), front) << what;
  }
}

// A deq unheard by its remover reaches every other reactor, and the put-back of one that a handler refuses
// reaches the remover too.
TEST_F(ReactorTest, ADeqUnheardByItsRemoverReachesTheOthers) {
  Zel::Queue<U32, Zel::Options{}.mode()> queue;
  for (const U32 element : {10, 11, 12}) queue.enq(*config, element);
  const auto remover = Zel::create<Probe>(), other = Zel::create<Probe>();
  remover->watch(queue, [&](U32 position) { seen.push_back(Zel::join({"remover ", position})); });
  EXPECT_EQ(queue.deqUnheardBy(*config, *remover), 10u);
  EXPECT_THAT(taken(), IsEmpty());
  bool refuse = false;
  other->watch(queue, [&](U32 position) {
    seen.push_back(Zel::join({"other ", position}));
    if (std::exchange(refuse, false)) throw Zel::RangeError("refused");
  });
  EXPECT_EQ(queue.deqUnheardBy(*config, *remover), 11u);
  EXPECT_THAT(taken(), ElementsAre("other 1"));
  refuse = true;
  EXPECT_THROW(queue.deqUnheardBy(*config, *remover), Zel::RangeError);
  EXPECT_THAT(taken(), ElementsAre("other 2", "remover 2", "other 2"));
  EXPECT_EQ(queue.front(), 12u);
  EXPECT_EQ(queue.frontPosition(), 2u);
}

// A removal that nothing watches keeps nothing for a put-back.
TEST_F(ReactorTest, NothingIsAllocatedWhereNothingWatches) {
  for (U32 key = 0; key < 64; ++key) {
    config->itemIs(key, 0);
    config->countIs(key, 1);
    config->sortedIs(key, 1);
    config->jobEnq(key);
  }
  config->colourIs(Colour::red);
  Zel::Queue<U32, Zel::Options{}.mode()> queue;
  for (const U32 element : {10, 11, 12, 13}) queue.enq(*config, element);
  const S32 nodes = Pilko::liveNodes;
  const size_t before = Bench::allocations();
  config->itemDel(0);
  config->itemDelAll();
  config->countDelAll();
  config->sortedDelAll();
  config->colourDelAll();
  config->jobDelAll();
  queue.take(*config, 2);
  EXPECT_EQ(Bench::allocations(), before);
  EXPECT_EQ(Pilko::liveNodes, nodes - 64);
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

// Hands each change that a nested reactor hears to `action`, with the reactor, which the action may have
// watch more or less. A nested reactor begins by watching its item's level.
class ActorSm : public Zel::Reactor {
 public:
  class NestedSm_Item : public Zel::NestedReactor<ActorSm, Item> {
   public:
    using NotifieeConst::watch, Reactor::unwatch, Reactor::unwatchAll;
    auto hearing(const char* what) {
      return [this, what] { sm().action_(*this, what); };
    }

   private:
    void onNotifier() override { watch(notifier().levelAttr(), hearing("level")); }
  };

  ZEL_TYPE(ActorSm)
  ActorSm(Config& config, std::function<void(NestedSm_Item&, const char*)> action)
      : action_(std::move(action)) {
    follow(config.item(), item_);
  }
  ZEL_REACTOR_MAP(item, U32, NestedSm_Item, id)

 private:
  std::function<void(NestedSm_Item&, const char*)> action_;
};

// A nested reactor's first subscription lies within it and any more beyond it; whichever ends, also under its
// own running handler, the next takes its place. Deliveries keep the order of subscription throughout.
TEST_F(ReactorTest, ANestedReactorsSubscriptionsHearInTheOrderMadeWhereverTheyLie) {
  const auto item = config->itemIs(1, 0);
  const auto peer = Item::ItemIs(2, 0);
  const auto sm = Zel::create<ActorSm>(*config, [&](ActorSm::NestedSm_Item& nested, const char* what) {
    seen.push_back(what);
    const Pilko::String heard = what;
    if (heard == "level" && item->level() == 1) {  // ends both of the level's and watches it anew
      nested.unwatch(item->levelAttr());
      nested.watch(item->levelAttr(), nested.hearing("level again"));
      nested.watch(item->levelAttr(), nested.hearing("level once more"));
    } else if (heard == "peer" && item->level() == 2) {  // ends all and watches the peer twice anew
      nested.unwatchAll();
      nested.watch(config->peerAttr(), nested.hearing("peer again"));
      nested.watch(config->peerAttr(), nested.hearing("peer once more"));
    }
  });
  ActorSm::NestedSm_Item& nested = *sm->item(1);
  nested.watch(config->peerAttr(), nested.hearing("peer"));
  nested.watch(item->levelAttr(), nested.hearing("level too"));

  item->levelIs(1);
  item->levelIs(2);
  config->peerIs(peer);
  config->peerIs(nullptr);
  item->levelIs(3);
  nested.unwatch(config->peerAttr());
  config->peerIs(peer);
  nested.watch(config->peerAttr(), nested.hearing("peer last"));
  config->peerIs(nullptr);
  EXPECT_THAT(taken(), ElementsAre("level", "level again", "level once more", "peer", "peer again",
                                   "peer once more", "peer last"));
}

// Also where the last reference goes in a handler of a change that its own handler made, and where nodes are
// shared between threads.
TEST_F(ReactorTest, AReactorDroppedWhileItsHandlerRunsGoesOnceThatHandlerHasReturned) {
  struct Mortal : Probe {
    Finally member;
  };
  Ptr<Mortal> mortal;
  const auto make = [&] {
    mortal = Zel::create<Mortal>();
    mortal->member.last = [this] { seen.push_back("gone"); };
    mortal->watch(config->count(), [&](U32 key) {
      if (key % 10 == 1) mortal = nullptr;
      if (key % 10 == 2) config->countIs(key + 1, 1);
      seen.push_back(Zel::join({"heard ", key}));
    });
  };
  const auto dropper = watchCount("dropper ", [&](U32 key) {
    if (key % 10 == 3) mortal = nullptr;
  });
  for (const bool shared : {false, true}) {
    Pilko::threadControl = shared;
    const U32 key = shared ? 10 : 0;
    make();
    config->countIs(key + 1, 1);
    EXPECT_THAT(taken(),
                ElementsAre(Zel::join({"dropper ", key + 1}), Zel::join({"heard ", key + 1}), "gone"));
    make();
    config->countIs(key + 2, 1);
    EXPECT_THAT(taken(), ElementsAre(Zel::join({"dropper ", key + 2}), Zel::join({"dropper ", key + 3}),
                                     Zel::join({"heard ", key + 3}), Zel::join({"heard ", key + 2}), "gone"));
  }
  Pilko::threadControl = false;
}

// A nested reactor whose constructor watches what it can, a global, and then throws.
struct ThrowingNested : Zel::NestedReactor<RelaySm, Item> {
  ThrowingNested() {
    watch(watched->count(), [](U32) { heard->push_back("nested"); });
    watched->countInc(1);
    member.last = [] { watched->countInc(1); };
    throw Zel::Error("refused");
  }
  void onNotifier() override {}

  Finally member;
  static inline Config* watched = nullptr;
  static inline std::vector<Pilko::String>* heard = nullptr;
};

TEST_F(ReactorTest, AMachineWhoseConstructorHasThrownHearsNothingMoreButOthersDo) {
  config->itemIs(1, 0);
  const auto witness = watchCount("witness ");
  const auto record = [this](const char* what) { seen.push_back(what); };
  EXPECT_THROW(Zel::create<RelaySm>(*config, record, /*fail=*/true), Zel::Error);
  EXPECT_THAT(taken(), ElementsAre("witness 1", "count", "witness 1"));

  ThrowingNested::watched = config.get();
  ThrowingNested::heard = &seen;
  EXPECT_THROW(Zel::create<ThrowingNested>(), Zel::Error);
  EXPECT_THAT(taken(), ElementsAre("witness 1", "nested", "witness 1"));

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

// A key long enough to lie in the store, which handlers look up by the copy that a delivery hands them.
using ShelfWords = std::array<U64, 8>;
class Shelf {
  ZEL_VALUE(Shelf)
  ZEL_FIELD(words, ShelfWords)
};

class Box : public Pilko::Node {
  ZEL_TYPE(Box)
  ZEL_CONSTRUCTOR(Box, Shelf shelf) : shelf_(shelf) {}
  ZEL_INPUT(shelf, Shelf)
};

class Store : public Pilko::Node {
  ZEL_TYPE(Store)
  ZEL_CONSTRUCTOR(Store) = default;
  ZEL_OWNED_MAP(box, Shelf, Box)
  ZEL_OWNED_MAP(spare, Shelf, Box)
  ZEL_MAP(count, Shelf, U32)
};

// A handler finds the added key wherever it looks, even after handlers that it runs, or that ran before it,
// have hashed other keys: among them a delivery of the same key, nested in this one, whose handler hashes
// another.
TEST(Reactor, HandlersOfANewKeyFindItAfterOthersAreHashed) {
  const auto store = Store::StoreIs();
  const auto shelf = [](U64 n) {
    Shelf made;
    made.wordsIs({n, 0, 0, 0, 0, 0, 0, n});
    return made;
  };
  for (const U64 n : {1, 2, 3}) store->countIs(shelf(n), n);
  const auto probe = Zel::create<Probe>();
  std::vector<U32> found;
  const auto count = [&](const Shelf& key) { found.push_back(store->count(key)); };
  probe->watch(store->box(), [&](const Shelf& key) {
    store->spareIs(key);
    count(key);
  });
  probe->watch(store->spare(), [&](const Shelf&) { count(shelf(3)); });
  probe->watch(store->box(), count);
  probe->watch(store->box(), [&](const Shelf& key) {
    count(shelf(2));
    count(key);
  });
  store->boxIs(shelf(1));
  EXPECT_THAT(found, ElementsAre(3, 1, 1, 2, 1));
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
