#include <gmock/gmock.h>

#include "base/zel/Reflection.h"
#include "sim/Agent.h"
#include "sim/LemSection.h"
#include "sim/TemporaryDirectory.h"
#include "tests/support/Child.h"
#include "tests/support/Traces.h"

namespace Hardware::VornTunnel {
namespace {

using Vorn::LemKey;
using Vorn::LemPayload;

LemTableStatusEntry written(U64 payload) { return {LemTableAddStatus::lemSuccess, LemPayload(payload)}; }

struct LemTableSmTest : testing::Test, Sim::Agent {
  LemTableSmTest() : Agent({Sim::jericho, Sim::jericho2}) {
    start();
    settle();
  }

  void put(const LemKey& key, U64 payload) { lem.config->configIs(key, LemPayload(payload)); }
  Sim::Image onChip(U8 fap) const {
    return chips->exactMatch(fap, VornMdb::PhysicalTableId::physicalTableLem);
  }

  Sim::LemSection& lem = add<Sim::LemSection>();
};

TEST_F(LemTableSmTest, AnEntryReachesAllFapsAndItsStatusFollowsTheRing) {
  const LemKey key(0x1122334455667788, 0x99);
  chips->hold();
  put(key, 0x200000001);
  settle();
  EXPECT_EQ(lem.shadow->entryCount(), 1u);
  EXPECT_TRUE(lem.status->status().empty());

  chips->release();
  settle();
  EXPECT_EQ(lem.status->status(key), written(0x200000001));
  for (const U8 fap : {0, 1}) {
    const Sim::Image table = onChip(fap);
    ASSERT_EQ(table.size(), 1u);
    const auto& [place, words] = *table.begin();
    EXPECT_EQ(std::pair(place.index, place.keyHigh), (std::pair<U64, U64>(0x1122334455667788, 0x99)));
    EXPECT_EQ(words, (Sim::Words{1, 2, 0, 0}));
  }

  lem.config->configDel(key);
  EXPECT_TRUE(lem.status->statusHas(key));
  settle();
  EXPECT_TRUE(lem.status->status().empty());
  EXPECT_EQ(lem.shadow->entryCount(), 0u);
  for (const U8 fap : {0, 1}) EXPECT_TRUE(onChip(fap).empty());
}

TEST_F(LemTableSmTest, AnEntryCompletesWithItsOwnPayloadOnceItsOwnBatchHas) {
  for (const U64 payload : {1, 2, 3}) put(LemKey(5), payload);
  rings.vt.status->completedVersionIs(1);
  EXPECT_EQ(lem.status->status(LemKey(5)), written(1));
  rings.vt.status->completedVersionIs(2);
  EXPECT_EQ(lem.status->status(LemKey(5)), written(2));

  const auto context = Ulo::DumpContext::DumpContextIs();
  Zel::Any(lem.sm).call("dumpState", {context, 0});
  EXPECT_THAT(context->text(), testing::MatchesRegex("LemTableSm\n  numConfig: 1\n    .*5.* -> .*3.*\n"
                                                     "  numStatus: 1\n    .*5.* -> 1, .*2.*\n"));

  rings.vt.status->cmdsCompletedEnq(Quillix::schanCmdsFactory());
  EXPECT_DEATH(rings.vt.status->completedVersionIs(3), "cmdsCompleteds\\(\\) == 0");
}

// The chips take the first of two batches only, however far the ring has counted. An entry takes two
// messages, one for each FAP.
TEST_F(LemTableSmTest, AnEntryIsDoneOnlyOnceTheChipsHaveTakenItsOwnBatch) {
  for (const U64 start : {U64{0}, U64{4294967347}}) {
    SCOPED_TRACE(start);
    lem.config->configDelAll();
    rings.vt.config->enqueueVersionIs(start);
    settle();
    chips->hold(2);
    put(LemKey(1), 1);
    put(LemKey(2), 2);
    settle();
    EXPECT_EQ(rings.vt.status->completedVersion(), start + 1);
    EXPECT_EQ(rings.vt.config->enqueueVersion(), start + 2);
    EXPECT_EQ(lem.status->status(LemKey(1)), written(1));
    EXPECT_FALSE(lem.status->statusHas(LemKey(2)));
    for (const U8 fap : {0, 1}) EXPECT_EQ(onChip(fap).size(), 1u);
    if (start != 0) {
      // The low half of the entry's stamp, from 2^32 versions before.
      rings.vt.status->completedVersionIs(53);
      EXPECT_FALSE(lem.status->statusHas(LemKey(2)));
    }

    chips->release();
    settle();
    EXPECT_EQ(lem.status->status(LemKey(2)), written(2));
    for (const U8 fap : {0, 1}) EXPECT_EQ(onChip(fap).size(), 2u);
  }
}

TEST_F(LemTableSmTest, WhatWasConfiguredBeforeTheMachineWaitsForAChange) {
  const auto config = lemTableConfigFactory("early");
  const auto status = lemTableStatusFactory("early", lem.shadow);
  for (const U64 n : {1, 2}) config->configIs(LemKey(n), LemPayload(1));
  const auto sm =
      LemTableSm::LemTableSmIs(config, status, rings.vt.config, rings.vt.status, lem.shadow, vornStatus);
  settle();
  EXPECT_EQ(lem.shadow->entryCount(), 0u);

  config->configIs(LemKey(2), LemPayload(2));
  settle();
  EXPECT_EQ(lem.shadow->entryCount(), 1u);
  EXPECT_EQ(status->status().size(), 1u);
  EXPECT_EQ(status->status(LemKey(2)), written(2));
}

TEST_F(LemTableSmTest, TheShadowRestoresAWipedChipAndARestartDisturbsNothing) {
  for (const U64 n : {1, 2, 3, 4}) put(LemKey(n), n);
  lem.config->configDel(LemKey(1));
  put(LemKey(4), 9);
  lem.config->configDel(LemKey(3));
  settle();
  const Sim::Image before = chips->image();
  chips->wipe(1);
  bringUp(1);
  settle();
  EXPECT_EQ(chips->image(), before);

  const U64 changes = chips->changes();
  restart();
  put(LemKey(4), 9);
  settle();
  EXPECT_EQ(lem.status->status(LemKey(4)), written(9));
  EXPECT_EQ(chips->changes(), changes);
}

// FAP 1 goes as key 3 is withdrawn, key 1 is withdrawn while it is out, and its chip comes back as it was.
TEST_F(LemTableSmTest, AChipThatComesBackAsItWasHoldsItsStatusAlone) {
  for (const U64 key : {1, 2, 3}) put(LemKey(key), key);
  settle();
  ASSERT_EQ(onChip(1).size(), 3u);

  chips->hold();
  lem.config->configDel(LemKey(3));
  removeFap(1);
  chips->release();
  settle();
  lem.config->configDel(LemKey(1));
  settle();
  EXPECT_EQ(onChip(1).size(), 3u) << "the chip of FAP 1 is as it went";

  addFap(1, Sim::jericho2);
  bringUp(1);
  settle();
  EXPECT_EQ(onChip(1).size(), 1u);
  EXPECT_EQ(onChip(0).size(), 1u);
  EXPECT_EQ(lem.status->status().size(), 1u);
  EXPECT_EQ(lem.status->status(LemKey(2)), written(2));
}

struct LemSwitch : Sim::Agent {
  LemSwitch(const std::vector<ChipType>& faps, const Pilko::String& directory)
      : Agent(faps, {.stateDirectory = directory}) {
    vornStatus->maxFapsIs(2);
    start();
    settle();
  }
  void ask(std::initializer_list<U64> keys) {
    for (const U64 key : keys) lem.config->configIs(LemKey(key), LemPayload(key));
    settle();
  }
  void withdraw(U64 key) {
    lem.config->configDel(LemKey(key));
    settle();
  }
  size_t onChip(U8 fap) const {
    return chips->exactMatch(fap, VornMdb::PhysicalTableId::physicalTableLem).size();
  }

  Sim::LemSection& lem = add<Sim::LemSection>();
};

// FAP 1 goes and key 1 is withdrawn; the agent is restarted while it is out, the applications ask again for
// the others, and key 2 is withdrawn; it is killed after withdrawing key 3, and started. FAP 1 comes back as
// it went and ends holding key 4 alone, as FAP 0 does.
TEST(LemAway, AChipThatComesBackAsItWasAfterStartsWhileItWasOutHoldsItsStatusAlone) {
  for (const auto& [first, second] :
       {std::pair(Sim::jericho, Sim::jericho2), std::pair(Sim::jericho2, Sim::jericho)}) {
    SCOPED_TRACE(second);
    const Sim::TemporaryDirectory directory;
    const std::vector<ChipType> out{first, ChipType::unknown};
    std::optional<LemSwitch> sw(std::in_place, std::vector{first, second}, directory.path());
    sw->ask({1, 2, 3, 4});
    ASSERT_EQ(sw->onChip(1), 4u);
    sw->removeFap(1);
    sw->withdraw(1);
    sw->restart();
    sw->ask({2, 3, 4});
    sw->withdraw(2);
    sw.reset();
    Support::runUntilKilled([&] {
      sw.emplace(out, directory.path());
      sw->ask({3, 4});
      sw->withdraw(3);
      Support::killSelf();
    });
    sw.emplace(out, directory.path());
    sw->ask({4});
    EXPECT_EQ(sw->onChip(1), 4u) << "the chip of FAP 1 is as it went";

    sw->addFap(1, second);
    sw->bringUp(1);
    sw->settle();
    EXPECT_EQ(sw->onChip(0), 1u);
    EXPECT_EQ(sw->onChip(1), 1u);
    EXPECT_EQ(sw->lem.status->status().size(), 1u);
    EXPECT_EQ(sw->lem.status->status(LemKey(4)), written(4));
  }
}

// A new process that finds FAP 1 out, with a chip status that counts FAP 0 alone, still keeps for FAP 1 the
// deletes made meanwhile, as the layout counts it: FAP 1 comes back as it went and ends holding key 2 alone.
TEST(LemAway, AFapPastThoseAtAStartGetsTheDeletesMadeWhileItWasOut) {
  const Sim::TemporaryDirectory directory;
  LemSwitch({Sim::jericho2, Sim::jericho2}, directory.path()).ask({1, 2});
  Sim::Agent out({Sim::jericho2}, {.stateDirectory = directory.path()});
  Sim::LemSection& lem = out.add<Sim::LemSection>();
  out.start();
  ASSERT_EQ(out.vornStatus->maxFaps(), 1);
  for (const U64 key : {1, 2}) lem.config->configIs(LemKey(key), LemPayload(key));
  lem.config->configDel(LemKey(1));
  out.settle();
  const auto onChip = [&](U8 fap) {
    return out.chips->exactMatch(fap, VornMdb::PhysicalTableId::physicalTableLem).size();
  };
  ASSERT_EQ(onChip(1), 2u) << "the chip of FAP 1 is as it went";

  out.addFap(1, Sim::jericho2);
  out.bringUp(1);
  out.settle();
  EXPECT_EQ(onChip(0), 1u);
  EXPECT_EQ(onChip(1), 1u);
}

// Killed with deletes on their way: key 2 deleted, added and deleted again, the chips taking the first two
// only; keys 1 and 3 deleted, and key 3 asked for again after the start. The next start takes keys 1 and 2
// from both chips and keeps key 3.
TEST(LemKill, AStartAfterAKillBeforeTheChipsTookADeleteWithdrawsTheKey) {
  for (const auto& faps :
       {std::vector{Sim::jericho, Sim::jericho2}, std::vector{Sim::jericho2, Sim::jericho}}) {
    SCOPED_TRACE(faps[0]);
    const Sim::TemporaryDirectory directory;
    std::optional<LemSwitch> sw(std::in_place, faps, directory.path());
    sw->ask({1, 2, 3, 4});
    sw.reset();
    Support::runUntilKilled([&] {
      sw.emplace(faps, directory.path());
      sw->ask({1, 2, 3, 4});
      sw->chips->hold();
      sw->withdraw(2);
      sw->ask({2});
      sw->withdraw(2);
      // Two messages an entry, one for each FAP.
      sw->chips->hold(4);
      sw->settle();
      sw->withdraw(1);
      sw->withdraw(3);
      for (const U8 fap : {0, 1}) EXPECT_EQ(sw->onChip(fap), 4u) << "key 2 is back";
      Support::killSelf();
    });
    sw.emplace(faps, directory.path());
    sw->ask({3, 4});
    for (const U8 fap : {0, 1}) EXPECT_EQ(sw->onChip(fap), 2u) << "FAP " << int{fap};
    EXPECT_EQ(sw->lem.status->status(LemKey(3)), written(3));
    const auto empty = Support::tracesOf("SemShadow/0", [&] { sw->restart(); });
    EXPECT_THAT(empty, testing::Contains("The record of deletes for FAPs away holds 0 keys in 0 slots"));
  }
}

// FAP 1 goes as key 1's delete waits for the chips; and, with the agent killed before it hears that FAP 1
// went, as key 2's does. Each time FAP 1 comes back as it went and ends as FAP 0.
TEST(LemKill, ADeleteMadeAsAFapGoesReachesItWhenItComesBack) {
  const std::vector faps{Sim::jericho2, Sim::jericho};
  const Sim::TemporaryDirectory directory;
  std::optional<LemSwitch> sw(std::in_place, faps, directory.path());
  sw->ask({1, 2, 3});
  sw->chips->hold();
  sw->withdraw(1);
  sw->removeFap(1);
  sw->chips->release();
  sw->settle();
  EXPECT_EQ(sw->onChip(1), 3u) << "the chip of FAP 1 is as it went";
  sw->addFap(1, faps[1]);
  sw->bringUp(1);
  sw->settle();
  for (const U8 fap : {0, 1}) EXPECT_EQ(sw->onChip(fap), 2u) << "FAP " << int{fap};

  sw.reset();
  Support::runUntilKilled([&] {
    sw.emplace(faps, directory.path());
    sw->ask({2, 3});
    sw->chips->hold();
    sw->withdraw(2);
    sw->removeFap(1);
    Support::killSelf();
  });
  sw.emplace(std::vector{faps[0], ChipType::unknown}, directory.path());
  sw->ask({3});
  EXPECT_EQ(sw->onChip(0), 1u);
  EXPECT_EQ(sw->onChip(1), 2u) << "the chip of FAP 1 is as it went";
  sw->addFap(1, faps[1]);
  sw->bringUp(1);
  sw->settle();
  EXPECT_EQ(sw->onChip(1), 1u);
  EXPECT_EQ(sw->lem.status->status(LemKey(3)), written(3));
}

TEST_F(LemTableSmTest, OnlyVpwsKeysOfFormatOneAreCompared) {
  U32 index = 0;
  for (const auto& [keyType, format, ignored] :
       {std::tuple(3, 1, false), {3, 0, true}, {3, 3, true}, {2, 1, true}}) {
    LemKey key;
    key.keyTypeIs(keyType);
    key.vpwsFormatIs(format);
    put(key, 1);
    EXPECT_EQ(lem.shadow->ignoreEntryTypeInDiff(index++, Sim::jericho), ignored) << key;
  }
  EXPECT_THROW(lem.shadow->ignoreEntryTypeInDiff(index, Sim::jericho), Zel::RangeError);
}

// The agent sets LEM entries by name. Every key and payload fits the request, so each bit pattern at its
// bounds is written; a command that is neither an add nor a delete cannot be formed.
TEST_F(LemTableSmTest, TakesEveryKeyAndPayloadByName) {
  const Zel::Any config(lem.config);
  for (const auto& [low, high] : {std::pair<U64, U32>{0, 0}, {~U64{0}, ~U32{0}}, {~U64{0}, 0x3fffffff}}) {
    const LemKey key(low, high);
    for (const U64 payload : {U64{0}, ~U64{0}}) {
      config.call("configIs", {key.stringValue(), LemPayload(payload).stringValue()});
      settle();
      EXPECT_EQ(lem.status->status(key), written(payload));
      EXPECT_EQ(lem.shadow->ignoreEntryTypeInDiff(lem.shadow->entryCount() - 1, Sim::jericho2),
                key.keyType() != 3 || key.vpwsFormat() != 1);
    }
  }
  EXPECT_THROW(Zel::Any(lem.sm).call("doAddOrDeleteEntry", {LemKey(1).stringValue(), "2"}), Zel::Error);
  EXPECT_THROW(lem.shadow->ignoreEntryTypeInDiff(lem.shadow->entryCount(), Sim::jericho2), Zel::RangeError);
  EXPECT_EQ(onChip(1).size(), 3u);
}

}  // namespace
}  // namespace Hardware::VornTunnel
