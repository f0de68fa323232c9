#include <gmock/gmock.h>

#include "sim/Agent.h"
#include "sim/LemSection.h"
#include "sim/SemSection.h"

// A line card goes out and is put back with its chip as it was: the chip must come to hold what the status
// says and nothing more, though deletes did not reach it while it was out, nor those on their way as it went.
// This holds within a run: a start while the card is out forgets what was deleted before it.
namespace Hardware::VornTunnel {
namespace {

using enum SemKeyType;
using enum SemTableAddStatus;

constexpr U8 all = 127;

SemPayload basic(U64 number) { return SemPayload(number << 4 | 1); }
SemKeyAndFap label(U64 number, U8 fap = all) { return {SemKey(isemMplsLabel, number), fap}; }

// The exact-match entries that the FAP holds, by place but for the FAP.
Sim::Image exactMatchOf(const Sim::Agent& agent, U8 fap) {
  Sim::Image entries;
  for (const auto& [place, words] : agent.chips->image({fap})) {
    if (place.space != Sim::Space::exactMatch || words.empty()) continue;
    Sim::Place anyFap = place;
    anyFap.fap = 0;
    entries.emplace(anyFap, words);
  }
  return entries;
}

struct Switch : Sim::Agent {
  Switch(const std::vector<ChipType>& faps, const Pilko::String& directory)
      : Agent(faps, {.stateDirectory = directory}) {
    vornStatus->maxFapsIs(2);
    start();
  }
  void ask(const SemKeyAndFap& entry) { sem.tableOf(entry.key()).config->configIs(entry, basic(1)); }
  void withdraw(const SemKeyAndFap& entry) { sem.tableOf(entry.key()).config->configDel(entry); }
  bool hasStatus(const SemKeyAndFap& entry) const {
    return sem.tableOf(entry.key()).status->statusHas(entry);
  }

  Sim::SemSection& sem = add<Sim::SemSection>();
  Sim::LemSection& lem = add<Sim::LemSection>();
};

// FAP 1 goes, and the agent is killed. The next start asks for label 1 no more, so the audit withdraws it,
// and label 4 is withdrawn later: neither reaches FAP 1, which comes back holding both. Then label 3, FAP 1's
// own, is withdrawn as FAP 1 goes again. Label 2 stays, which the first generation holds once and Jericho2
// with a copy.
TEST(ComeBack, AnExactMatchTableThatComesBackAsItWasHoldsItsStatusAlone) {
  for (const auto& [chip, entries] : {std::pair(Sim::jericho, 1u), std::pair(Sim::jericho2, 2u)}) {
    SCOPED_TRACE(chip);
    const Sim::TemporaryDirectory directory;
    std::optional<Switch> sw(std::in_place, std::vector{chip, chip}, directory.path());
    for (const SemKeyAndFap& entry : {label(1), label(2), label(3, 1), label(4)}) sw->ask(entry);
    sw->settle();
    ASSERT_EQ(exactMatchOf(*sw, 1).size(), 4 * entries);

    sw->removeFap(1);
    sw.emplace(std::vector{chip, ChipType::unknown}, directory.path());
    for (const SemKeyAndFap& entry : {label(2), label(3, 1), label(4)}) sw->ask(entry);
    sw->endStartup();
    sw->settle();
    sw->withdraw(label(4));
    sw->settle();
    EXPECT_EQ(exactMatchOf(*sw, 1).size(), 4 * entries) << "the chip of FAP 1 is as it went";
    sw->addFap(1, chip);
    sw->bringUp(1);
    sw->settle();
    EXPECT_EQ(exactMatchOf(*sw, 0).size(), entries);
    EXPECT_EQ(exactMatchOf(*sw, 1).size(), 2 * entries);
    EXPECT_EQ(sw->sem.isemA.status->status(label(3, 1)), SemTableStatusEntry(success, basic(1)));

    sw->chips->hold();
    sw->withdraw(label(3, 1));
    sw->removeFap(1);
    sw->chips->release();
    sw->settle();
    sw->addFap(1, chip);
    sw->bringUp(1);
    sw->settle();
    EXPECT_EQ(exactMatchOf(*sw, 1), exactMatchOf(*sw, 0));
    EXPECT_EQ(sw->sem.isemA.status->status(label(2)), SemTableStatusEntry(success, basic(1)));
    for (const SemKeyAndFap& entry : {label(1), label(3, 1), label(4)}) EXPECT_FALSE(sw->hasStatus(entry));

    // Nothing is left for a later start to find.
    sw.emplace(std::vector{chip, chip}, directory.path());
    sw->ask(label(2));
    sw->endStartup();
    sw->settle();
    EXPECT_EQ(exactMatchOf(*sw, 1), exactMatchOf(*sw, 0));
    EXPECT_EQ(exactMatchOf(*sw, 1).size(), entries);
  }
}

// Nothing of the LEM outlasts a start, so its keys go out and come back within one.
TEST(ComeBack, TheLemThatComesBackAsItWasHoldsItsStatusAlone) {
  for (const ChipType chip : {Sim::jericho, Sim::jericho2}) {
    SCOPED_TRACE(chip);
    const Sim::TemporaryDirectory directory;
    Switch sw({chip, chip}, directory.path());
    for (const U32 key : {1, 2, 3}) sw.lem.config->configIs(Vorn::LemKey(key), Vorn::LemPayload(key));
    sw.settle();
    ASSERT_EQ(exactMatchOf(sw, 1).size(), 3u);

    sw.chips->hold();
    sw.lem.config->configDel(Vorn::LemKey(3));
    sw.removeFap(1);
    sw.chips->release();
    sw.settle();
    sw.lem.config->configDel(Vorn::LemKey(1));
    sw.settle();
    EXPECT_EQ(exactMatchOf(sw, 1).size(), 3u) << "the chip of FAP 1 is as it went";

    sw.addFap(1, chip);
    sw.bringUp(1);
    sw.settle();
    EXPECT_EQ(exactMatchOf(sw, 1), exactMatchOf(sw, 0));
    EXPECT_EQ(exactMatchOf(sw, 1).size(), 1u);
    EXPECT_EQ(sw.lem.status->status().size(), 1u);
    EXPECT_TRUE(sw.lem.status->statusHas(Vorn::LemKey(2)));
  }
}

}  // namespace
}  // namespace Hardware::VornTunnel
