#include <gmock/gmock.h>

#include <cstdio>

#include "base/zel/Trace.h"
#include "platform/agent/SemKeyViews.h"
#include "sim/Agent.h"
#include "sim/LemSection.h"
#include "sim/SemSection.h"
#include "sim/TcamSection.h"
#include "tests/support/Child.h"
#include "tests/support/Generations.h"
#include "tests/support/Traces.h"

// A FAP of the other generation comes up beside one that holds entries at the bounds of its own, and one that
// went comes back with its chip as it was.
namespace Hardware::VornTunnel {
namespace {

using enum SemKeyType;
using enum SemTableAddStatus;
using VornMdb::PhysicalTableId;

constexpr U8 all = 127;

SemPayload basic(U64 number) { return SemPayload(number << 4 | 1); }

SemPayload inLif(U32 index) {
  SemPayloadBasic payload;
  payload.lifIndexIs({index, AradLifBank::lifBankAc()});
  return payload;
}

SemPayload acStat(U32 statObjectId) {
  EsemPayloadEtpsAcStat payload;
  payload.statObjectIdIs(statObjectId);
  return payload;
}

SemKey inAc(U16 vid, U8 outerTpid, U8 innerTpid = 0) {
  ISemKeyInAc key;
  key.tagFormatIs(innerTpid ? ISemKeyInAc::TagFormat::doubleTagged : ISemKeyInAc::TagFormat::outerTag);
  key.vidIs(vid);
  key.outerTpidIndexIs(outerTpid);
  key.innerTpidIndexIs(innerTpid);
  return key;
}

struct Case {
  SemKeyAndFap entry;
  SemPayload payload;
  bool joinerHolds;  // and every chip of its scope, so its status stays success
};

struct Direction {
  ChipType first, joiner;
  std::vector<Case> cases;
  // The entries of the joiner's exact-match tables after it came up, and those of a label added later.
  size_t joinerEntries, labelEntries;
  // What FAP 0 holds once the joiner is up, the rest withdrawn, and after a restart: the entries served.
  size_t firstEntriesAfterJoin, firstEntriesAfterRestart;
};

const SemKey vsi(U16 number) {
  ESemKeyVsiVd key;
  key.vsiIs(number);
  return key;
}

const Direction directions[] = {
    {Sim::jericho2,
     Sim::jericho,
     {
         {{inAc(1, 3, 3), all}, basic(1), true},
         {{inAc(2, 5), all}, basic(1), false},
         {{inAc(3, 4), 1}, basic(1), false},  // asked before FAP 1 was known
         {{inAc(4, 1), 1}, basic(1), true},
         // The Jericho has every row of the Jericho2's in-LIF layout.
         {{SemKey(isemMplsLabel, 1), all}, inLif(21844), true},
         {{vsi(1), 0}, acStat(0x1ffff), true},
         {{vsi(2), all}, acStat(1), false},
         {{SemKey(esemCvidVdFodo, 0x3fffffffff), all}, acStat(1), false},
         {{SemKey(esemGlobInLifVd, 0x1ffffff), all}, SemPayload(EsemPayloadEtpsDualHome()), false},
         {{vsi(3), 1}, basic(0x1ffff), true},
     },
     // in-AC 1 and 4 and the label; the VSI for FAP 1.
     4,
     1,
     // in-AC 1, the label with its copy, the VSI for FAP 0.
     4,
     4},
    {Sim::jericho,
     Sim::jericho2,
     {
         {{inAc(1, 3, 3), all}, basic(1), true},
         {{SemKey(isemMplsLabel, 1), all}, inLif(21844), true},
         {{SemKey(isemTcamSharing, 0xffffff), all}, basic(0xfffff), true},  // a chip without it is sent none
         {{vsi(1), all}, basic(0x1ffff), false},
         {{vsi(2), 0}, basic(1), true},
         {{vsi(3), 1}, basic(1), false},  // asked before FAP 1 was known
     },
     // in-AC 1, and the label with its copy.
     3,
     2,
     // in-AC 1, the label, the TCAM-sharing key and the VSI for FAP 0.
     4,
     4},
};

size_t exactMatchEntries(const Sim::Agent& agent, U8 fap) {
  size_t entries = 0;
  for (const auto table : {PhysicalTableId::physicalTableIsem1, PhysicalTableId::physicalTableIsem2,
                           PhysicalTableId::physicalTableIsem3, PhysicalTableId::physicalTableEsem}) {
    entries += agent.chips->exactMatch(fap, table).size();
  }
  return entries;
}

struct Switch : Sim::Agent {
  Switch(const std::vector<ChipType>& faps, const Pilko::String& directory, U32 maxFaps = 2)
      : Agent(faps, {.stateDirectory = directory}) {
    vornStatus->maxFapsIs(maxFaps);
    start();
  }
  void configure(const std::vector<Case>& cases) {
    for (const Case& c : cases) sem.tableOf(c.entry.key()).config->configIs(c.entry, c.payload);
    settle();
  }
  SemTableStatusEntry status(const SemKeyAndFap& entry) const {
    return sem.tableOf(entry.key()).status->status(entry);
  }

  Sim::SemSection& sem = add<Sim::SemSection>();
};

TEST(SemJoin, AChipThatComesUpHoldsWhatItCanAndNoStatusClaimsTheRest) {
  for (const Direction& d : directions) {
    SCOPED_TRACE(testing::Message() << d.joiner << " joins " << d.first);
    const Sim::TemporaryDirectory directory;
    std::optional<Switch> sw(std::in_place, std::vector{d.first}, directory.path());
    sw->configure(d.cases);
    for (const Case& c : d.cases) EXPECT_EQ(sw->status(c.entry), SemTableStatusEntry(success, c.payload));

    const auto traces = Support::tracesOf("SemShadow/0,SemTableSm/0", [&] {
      sw->addFap(1, d.joiner);
      sw->bringUp(1);
      sw->settle();
    });
    EXPECT_EQ(exactMatchEntries(*sw, 0), d.firstEntriesAfterJoin);
    EXPECT_EQ(exactMatchEntries(*sw, 1), d.joinerEntries);
    for (const Case& c : d.cases) {
      SCOPED_TRACE(c.entry);
      EXPECT_EQ(sw->status(c.entry),
                SemTableStatusEntry(c.joinerHolds ? success : invalidSemTableStatus, c.payload));
      const Pilko::String withdrawn =
          Zel::join({"configEntry:", c.entry, " -> ", c.payload,
                     " is not held by every chip of FAPs {1}, which have come up: withdrawn"});
      EXPECT_EQ(std::ranges::count_if(traces, [&](const auto& line) { return line.ends_with(withdrawn); }),
                c.joinerHolds ? 0 : 1)
          << withdrawn;
    }

    // Later changes reach only the chips that take them.
    const Case& out = *std::ranges::find(d.cases, false, &Case::joinerHolds);
    sw->sem.tableOf(out.entry.key()).config->configDel(out.entry);
    sw->settle();
    EXPECT_FALSE(sw->sem.tableOf(out.entry.key()).status->statusHas(out.entry));
    EXPECT_EQ(exactMatchEntries(*sw, 1), d.joinerEntries);
    sw->configure({out});
    EXPECT_EQ(sw->status(out.entry), SemTableStatusEntry(invalidSemTableStatus, out.payload));
    const Case later{{SemKey(isemMplsLabel, 9), all}, basic(1), true};
    sw->configure({later});
    EXPECT_EQ(sw->status(later.entry), SemTableStatusEntry(success, later.payload));
    EXPECT_EQ(exactMatchEntries(*sw, 1), d.joinerEntries + d.labelEntries);
    sw->sem.isemA.config->configDel(later.entry);
    sw->settle();

    // A start after a kill brings back what was served; the audit removes what is not asked for again.
    sw.emplace(std::vector{d.first, d.joiner}, directory.path());
    sw->configure(d.cases);
    sw->endStartup();
    sw->settle();
    for (const Case& c : d.cases) {
      EXPECT_EQ(sw->status(c.entry),
                SemTableStatusEntry(c.joinerHolds ? success : invalidSemTableStatus, c.payload))
          << c.entry;
    }
    EXPECT_EQ(exactMatchEntries(*sw, 1), d.joinerEntries);
    EXPECT_EQ(exactMatchEntries(*sw, 0), d.firstEntriesAfterRestart);
  }
}

SemKeyAndFap label(U64 number, U8 fap = all) { return {SemKey(isemMplsLabel, number), fap}; }
Case asked(const SemKeyAndFap& entry) { return {entry, basic(1), true}; }
void withdraw(Switch& sw, const SemKeyAndFap& entry) {
  sw.sem.tableOf(entry.key()).config->configDel(entry);
  sw.settle();
}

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

// FAP 1 goes, and the agent is killed. The next start asks for label 1 no more, so the audit withdraws it,
// and label 4 is withdrawn later: neither reaches FAP 1, which comes back holding both. Then label 3, FAP 1's
// own, is withdrawn as FAP 1 goes again. Label 2 stays, which the first generation holds once and Jericho2
// with a copy.
TEST(SemJoin, AChipThatComesBackAsItWasHoldsItsStatusAlone) {
  for (const auto& [chip, entries] : {std::pair(Sim::jericho, 1u), std::pair(Sim::jericho2, 2u)}) {
    SCOPED_TRACE(chip);
    const Sim::TemporaryDirectory directory;
    std::optional<Switch> sw(std::in_place, std::vector{chip, chip}, directory.path());
    sw->configure({asked(label(1)), asked(label(2)), asked(label(3, 1)), asked(label(4))});
    ASSERT_EQ(exactMatchOf(*sw, 1).size(), 4 * entries);

    sw->removeFap(1);
    sw.emplace(std::vector{chip, ChipType::unknown}, directory.path());
    sw->configure({asked(label(2)), asked(label(3, 1)), asked(label(4))});
    sw->endStartup();
    sw->settle();
    withdraw(*sw, label(4));
    EXPECT_EQ(exactMatchOf(*sw, 1).size(), 4 * entries) << "the chip of FAP 1 is as it went";
    sw->addFap(1, chip);
    sw->bringUp(1);
    sw->settle();
    EXPECT_EQ(exactMatchOf(*sw, 0).size(), entries);
    EXPECT_EQ(exactMatchOf(*sw, 1).size(), 2 * entries);
    EXPECT_EQ(sw->status(label(3, 1)), SemTableStatusEntry(success, basic(1)));

    sw->chips->hold();
    sw->sem.isemA.config->configDel(label(3, 1));
    sw->removeFap(1);
    sw->chips->release();
    sw->settle();
    sw->addFap(1, chip);
    sw->bringUp(1);
    sw->settle();
    EXPECT_EQ(exactMatchOf(*sw, 1), exactMatchOf(*sw, 0));
    EXPECT_EQ(sw->status(label(2)), SemTableStatusEntry(success, basic(1)));
    for (const SemKeyAndFap& entry : {label(1), label(3, 1), label(4)}) {
      EXPECT_FALSE(sw->sem.isemA.status->statusHas(entry)) << entry;
    }

    // Nothing is left for a later start to find.
    sw.emplace(std::vector{chip, chip}, directory.path());
    sw->configure({asked(label(2))});
    sw->endStartup();
    sw->settle();
    EXPECT_EQ(exactMatchOf(*sw, 1), exactMatchOf(*sw, 0));
    EXPECT_EQ(exactMatchOf(*sw, 1).size(), entries);
  }
}

// FAP 1 goes; labels 1 and 3 (FAP 1's own) are withdrawn; the agent starts while it is out and is killed as
// the audit has recorded the delete of label 5, which is not asked for again, and before it changed the
// shadow; it starts and is killed after the audit; starts and audits again, and is restarted. Label 6 comes
// and goes meanwhile, and label 4 goes after the last start. FAP 1 comes back as it went, holding all but
// label 6, and is left holding label 2 alone, as FAP 0.
TEST(SemJoin, AChipThatComesBackAsItWasAfterStartsWhileItWasOutHoldsItsStatusAlone) {
  for (const auto& [chip, entries] : {std::pair(Sim::jericho, 1u), std::pair(Sim::jericho2, 2u)}) {
    SCOPED_TRACE(chip);
    const Sim::TemporaryDirectory directory;
    const std::vector<Case> again{asked(label(2)), asked(label(4))};
    std::optional<Switch> sw;
    const auto startWhileOut = [&] {
      sw.emplace(std::vector{chip, ChipType::unknown}, directory.path());
      sw->configure(again);
    };
    sw.emplace(std::vector{chip, chip}, directory.path());
    sw->configure({asked(label(1)), asked(label(2)), asked(label(3, 1)), asked(label(4)), asked(label(5))});
    ASSERT_EQ(exactMatchOf(*sw, 1).size(), 5 * entries);
    sw->removeFap(1);
    withdraw(*sw, label(1));
    withdraw(*sw, label(3, 1));
    sw.reset();
    // Killed as the audit has recorded the delete of label 5 and not yet changed the shadow.
    Support::runUntilKilled([&] {
      startWhileOut();
      sw->semShadow->table(isemMplsLabel)->undeliveredIs({1}, label(5).key());
      Support::killSelf();
    });
    // Killed once the audit's deletes have reached FAP 0.
    Support::runUntilKilled([&] {
      startWhileOut();
      sw->endStartup();
      sw->settle();
      Support::killSelf();
    });
    startWhileOut();
    sw->endStartup();
    sw->settle();
    sw->configure({asked(label(6))});
    withdraw(*sw, label(6));
    sw.reset();
    startWhileOut();
    const auto traces = Support::tracesOf("SemShadow/0", [&] { sw->restart(); });
    // Label 6's delete took a slot of its own until it had reached FAP 0.
    EXPECT_THAT(traces, testing::Contains("The record of deletes for FAPs away holds 3 keys in 4 slots"));
    sw->configure(again);
    sw->endStartup();
    sw->settle();
    withdraw(*sw, label(4));
    EXPECT_EQ(exactMatchOf(*sw, 1).size(), 5 * entries) << "the chip of FAP 1 is as it went";
    EXPECT_EQ(exactMatchOf(*sw, 0).size(), entries);

    sw->addFap(1, chip);
    sw->bringUp(1);
    sw->settle();
    EXPECT_EQ(exactMatchOf(*sw, 1), exactMatchOf(*sw, 0));
    EXPECT_EQ(sw->status(label(2)), SemTableStatusEntry(success, basic(1)));
    EXPECT_EQ(sw->sem.isemA.status->status().size(), 1u);
    const auto empty = Support::tracesOf("SemShadow/0", [&] { sw->restart(); });
    EXPECT_THAT(empty, testing::Contains("The record of deletes for FAPs away holds 0 keys in 0 slots"));
  }
}

// The start after a kill, asking for label 2 alone: each chip ends holding label 2's entries alone.
void startAskingForLabelTwoAlone(std::optional<Switch>& sw, ChipType chip, const Pilko::String& directory,
                                 U32 entries) {
  sw.emplace(std::vector{chip, chip}, directory);
  sw->configure({asked(label(2))});
  sw->endStartup();
  sw->settle();
  for (const U8 fap : {0, 1}) EXPECT_EQ(exactMatchOf(*sw, fap).size(), entries) << "FAP " << int{fap};
}

// The agent is killed as the start's audit has taken label 1, not asked for again, from the shadow and before
// the chips took the delete; and as label 3 is withdrawn, its delete as far. The next start withdraws both
// from the chips, which end as an uninterrupted start leaves them.
TEST(SemJoin, AStartAfterAKillBeforeTheChipsTookTheDeletesWithdrawsTheKeys) {
  for (const auto& [chip, entries] : {std::pair(Sim::jericho, 1u), std::pair(Sim::jericho2, 2u)}) {
    SCOPED_TRACE(chip);
    const Sim::TemporaryDirectory directory;
    std::optional<Switch> sw(std::in_place, std::vector{chip, chip}, directory.path());
    sw->configure({asked(label(1)), asked(label(2)), asked(label(3))});
    ASSERT_EQ(exactMatchOf(*sw, 1).size(), 3 * entries);
    sw.reset();
    Support::runUntilKilled([&] {
      sw.emplace(std::vector{chip, chip}, directory.path());
      sw->configure({asked(label(2)), asked(label(3))});
      sw->chips->hold();
      sw->endStartup();
      sw->sem.isemA.config->configDel(label(3));
      sw->settle();
      EXPECT_FALSE(sw->semShadow->table(isemMplsLabel)->hasKey({0, 1}, label(1).key()));
      EXPECT_EQ(exactMatchOf(*sw, 0).size(), 3 * entries) << "the chips have taken no delete";
      Support::killSelf();
    });
    startAskingForLabelTwoAlone(sw, chip, directory.path(), entries);
    EXPECT_EQ(sw->status(label(2)), SemTableStatusEntry(success, basic(1)));
    EXPECT_EQ(sw->sem.isemA.status->status().size(), 1u);
  }
}

// Killed as label 1 has been withdrawn, asked for and withdrawn again, the chips having taken the first two
// alone. The next start withdraws it from both chips.
TEST(SemJoin, AKeyDeletedAskedForAndDeletedAgainLeavesTheRecordWithItsLastDelete) {
  for (const auto& [chip, entries] : {std::pair(Sim::jericho, 1u), std::pair(Sim::jericho2, 2u)}) {
    SCOPED_TRACE(chip);
    const Sim::TemporaryDirectory directory;
    std::optional<Switch> sw(std::in_place, std::vector{chip, chip}, directory.path());
    sw->configure({asked(label(1)), asked(label(2))});
    sw.reset();
    Support::runUntilKilled([&] {
      sw.emplace(std::vector{chip, chip}, directory.path());
      sw->configure({asked(label(1)), asked(label(2))});
      sw->endStartup();
      sw->settle();
      sw->chips->hold();
      withdraw(*sw, label(1));
      sw->configure({asked(label(1))});
      withdraw(*sw, label(1));
      // A message for each FAP and entry, of the delete and the add.
      sw->chips->hold(2 * 2 * entries);
      sw->settle();
      EXPECT_EQ(exactMatchOf(*sw, 1).size(), 2 * entries) << "the add has reached the chips";
      Support::killSelf();
    });
    startAskingForLabelTwoAlone(sw, chip, directory.path(), entries);
  }
}

// A cold start, its shadows' memory removed, forgets the record too: no shadow says what its keys were
// deleted from.
TEST(SemJoin, AColdStartForgetsTheDeletesForFapsAway) {
  const Sim::TemporaryDirectory directory;
  std::optional<Switch> sw(std::in_place, std::vector{Sim::jericho, Sim::jericho}, directory.path());
  sw->configure({asked(label(1))});
  sw->removeFap(1);
  withdraw(*sw, label(1));
  const Pilko::String chunk = sw->stateDirectory->pathOf("chunk-shadows");
  sw.reset();
  ASSERT_EQ(std::remove(chunk.c_str()), 0) << chunk;
  const auto cold = Support::tracesOf(
      "SemShadow/0", [&] { sw.emplace(std::vector{Sim::jericho, ChipType::unknown}, directory.path()); });
  EXPECT_THAT(cold, testing::Contains("The record of deletes for FAPs away holds 1 keys in 1 slots"));
  const auto next = Support::tracesOf("SemShadow/0", [&] { sw->restart(); });
  EXPECT_THAT(next, testing::Contains("The record of deletes for FAPs away holds 0 keys in 0 slots"));
}

// Label 1 is withdrawn while FAP 1 is away. Then labels are asked for and withdrawn in bursts whose deletes
// wait on the ring together: 700; the same 700 again, killed before the chips took their deletes, which the
// next start sends again; 1,500 others; and one more. Through them all the record keeps label 1 for FAP 1,
// and nothing else once the ring has carried them, and it lets label 1 go once it is asked for again: the
// next start finds nothing in it. FAP 1 comes back and is left as FAP 0.
TEST(SemJoin, AKeyKeptForAFapAwayOutlastsThousandsOfDeletesThatTheRingCarried) {
  const Sim::TemporaryDirectory directory;
  const std::vector<ChipType> out{Sim::jericho2, ChipType::unknown};
  std::optional<Switch> sw(std::in_place, std::vector{Sim::jericho2, Sim::jericho2}, directory.path());
  sw->configure({asked(label(1)), asked(label(2))});
  sw->removeFap(1);
  withdraw(*sw, label(1));
  const auto burst = [&](U64 first, U64 count) {
    std::vector<Case> cases;
    for (U64 number = first; number < first + count; ++number) cases.push_back(asked(label(number)));
    sw->configure(cases);
    sw->chips->hold();
    for (const Case& c : cases) sw->sem.isemA.config->configDel(c.entry);
    sw->settle();
  };
  const auto delivered = [&] {
    sw->chips->release();
    sw->settle();
    EXPECT_EQ(sw->sem.isemA.status->status().size(), 1u);
  };
  const auto start = [&](const std::vector<Case>& asked) {
    const auto traces = Support::tracesOf("SemShadow/0", [&] { sw.emplace(out, directory.path()); });
    sw->configure(asked);
    sw->endStartup();
    sw->settle();
    return traces;
  };
  burst(100, 700);
  delivered();
  Support::runUntilKilled([&] {
    burst(100, 700);
    Support::killSelf();
  });
  const std::string held = "The record of deletes for FAPs away holds ";
  EXPECT_THAT(start({asked(label(2))}), testing::Contains(held + "701 keys in 701 slots"));
  EXPECT_EQ(exactMatchOf(*sw, 0).size(), 2u) << "the deletes kept from the chips are sent again";
  for (const auto& [first, count] : {std::pair(1000, 1500), std::pair(3000, 1)}) {
    burst(first, count);
    delivered();
  }
  sw->configure({asked(label(1))});
  EXPECT_THAT(start({asked(label(1)), asked(label(2))}), testing::Contains(held + "0 keys in 0 slots"));
  EXPECT_EQ(exactMatchOf(*sw, 1).size(), 4u) << "the chip of FAP 1 is as it went";
  sw->addFap(1, Sim::jericho2);
  sw->bringUp(1);
  sw->settle();
  EXPECT_EQ(exactMatchOf(*sw, 1), exactMatchOf(*sw, 0));
  EXPECT_EQ(exactMatchOf(*sw, 1).size(), 4u);
}

// The first start after a FAP of the other generation joined lays local memory out anew: the exact-match
// tables take other sizes, and where TCAM shadows grow before them their region moves. Each table takes its
// entries along. Asked again or not, a key keeps its words on every chip through the start, and the audit
// withdraws from every chip the one that is not asked for again.
TEST(SemJoin, AStartAfterAJoinKeepsEveryKeyAndTheAuditWithdrawsThoseNotAskedAgain) {
  for (const auto& [first, joiner, withTcam] :
       {std::tuple(Sim::jericho2, Sim::jericho, false), std::tuple(Sim::jericho, Sim::jericho2, true)}) {
    SCOPED_TRACE(testing::Message() << joiner << " joins " << first);
    Sim::Agent agent({first});
    auto& sem = agent.add<Sim::SemSection>();
    if (withTcam) agent.add<Sim::TcamSection>();
    agent.vornStatus->maxFapsIs(2);
    const auto ask = [&](std::initializer_list<U64> labels) {
      for (const U64 label : labels)
        sem.isemA.config->configIs({SemKey(isemMplsLabel, label), all}, basic(label));
      agent.settle();
    };
    agent.start();
    // An ESEM key, whose table lies far into the region, is asked for throughout.
    const SemKeyAndFap esemKey{vsi(3), 0};
    const SemPayload esemPayload = first == Sim::jericho2 ? acStat(1) : basic(1);
    sem.esem.config->configIs(esemKey, esemPayload);
    agent.settle();
    const size_t esemEntries = exactMatchEntries(agent, 0);
    ASSERT_EQ(sem.esem.status->status(esemKey), SemTableStatusEntry(success, esemPayload));
    ask({1, 2});
    agent.addFap(1, joiner);
    agent.bringUp(1);
    agent.settle();
    const Sim::Image before = agent.chips->image();
    const size_t entries = exactMatchEntries(agent, 0) + exactMatchEntries(agent, 1);
    ASSERT_GE(entries, 4u);

    agent.restart();
    agent.settle();
    sem.esem.config->configIs(esemKey, esemPayload);
    ask({1});
    EXPECT_EQ(agent.chips->image(), before);
    EXPECT_EQ(sem.isemA.status->status({SemKey(isemMplsLabel, 1), all}),
              SemTableStatusEntry(success, basic(1)));

    agent.endStartup();
    agent.settle();
    EXPECT_EQ(exactMatchEntries(agent, 0) + exactMatchEntries(agent, 1),
              (entries - esemEntries) / 2 + esemEntries);
    EXPECT_EQ(sem.esem.status->status(esemKey), SemTableStatusEntry(success, esemPayload));
    for (const auto& [place, words] : agent.chips->image()) {
      EXPECT_EQ(before.at(place), words) << place;
    }
  }
}

// The keys that a start's new layout has no room for, by its traces.
template <class Lines>
std::ptrdiff_t keysDropped(const Lines& traces) {
  return std::ranges::count_if(traces, [](const auto& line) {
    return line.starts_with("table isemInnerEth cannot hold the entry of key ");
  });
}

// A BCM88480 halves most exact-match tables. The start after one joined keeps the 64 inner-Ethernet keys that
// the table then has room for and drops the others, with a trace each; asked again, they find no room, and
// the audit withdraws them from the chip that holds them.
TEST(SemJoin, AnEntryThatTheNewLayoutHasNoRoomForIsWithdrawnByTheAudit) {
  Sim::Agent agent({Sim::jericho2});
  auto& sem = agent.add<Sim::SemSection>();
  agent.vornStatus->maxFapsIs(2);
  agent.start();
  const auto askAll = [&] {
    for (U64 key = 1; key <= 66; ++key)
      sem.isemA.config->configIs({SemKey(isemInnerEth, key), all}, basic(key));
    agent.settle();
  };
  askAll();
  const size_t entries = exactMatchEntries(agent, 0);
  ASSERT_EQ(entries % 66, 0u);
  agent.addFap(1, ChipType::bcm88480A0);
  agent.settle();

  const auto traces = Support::tracesOf("ShadowLib/0", [&] {
    agent.restart();
    agent.settle();
  });
  EXPECT_EQ(keysDropped(traces), 2);
  askAll();
  EXPECT_EQ(exactMatchEntries(agent, 0), entries);
  agent.endStartup();
  agent.settle();
  EXPECT_EQ(exactMatchEntries(agent, 0), entries / 66 * 64);
}

// The same, with FAP 2 out across the start that drops the two keys, and that start killed before its audit.
// The next start withdraws them from the chips present, and FAP 2, back as it went, is withdrawn them too.
TEST(SemJoin, AnEntryThatTheNewLayoutDropsLeavesEveryChipAfterAKillAndAFapAway) {
  const Sim::TemporaryDirectory directory;
  std::optional<Switch> sw(std::in_place, std::vector{Sim::jericho2, ChipType::unknown, Sim::jericho2},
                           directory.path(), /*maxFaps=*/3);
  const auto askAll = [&] {
    for (U64 key = 1; key <= 66; ++key)
      sw->sem.isemA.config->configIs({SemKey(isemInnerEth, key), all}, basic(key));
    sw->settle();
  };
  askAll();
  const size_t entries = exactMatchEntries(*sw, 0);
  sw->addFap(1, ChipType::bcm88480A0);
  sw->settle();
  sw->removeFap(2);
  sw.reset();
  const std::vector<ChipType> out{Sim::jericho2, ChipType::bcm88480A0, ChipType::unknown};
  Support::runUntilKilled([&] {
    const auto traces = Support::tracesOf("ShadowLib/0", [&] { sw.emplace(out, directory.path(), 3); });
    EXPECT_EQ(keysDropped(traces), 2);
    askAll();
    Support::killSelf();
  });
  sw.emplace(out, directory.path(), 3);
  askAll();
  sw->endStartup();
  sw->settle();
  EXPECT_EQ(exactMatchEntries(*sw, 0), entries / 66 * 64);
  EXPECT_EQ(exactMatchEntries(*sw, 2), entries) << "the chip of FAP 2 is as it went";
  sw->addFap(2, Sim::jericho2);
  sw->bringUp(2);
  sw->settle();
  EXPECT_EQ(exactMatchEntries(*sw, 2), entries / 66 * 64);
}

// A chip that comes up while an add is on its way is not sent it, the add's completion claims nothing, and
// the entry is withdrawn from the chip that took it.
TEST(SemJoin, AnAddUnderWayWhenAChipComesUpThatCannotHoldItIsNotReportedDone) {
  const Sim::TemporaryDirectory directory;
  Switch sw({Sim::jericho2}, directory.path());
  const struct {
    Case wide;
    const char* command;
  } adds[] = {{{{inAc(2, 5), all}, basic(1), false}, "AradISemWriteCmd"},
              {{{vsi(2), all}, acStat(1), false}, "AradESemWriteCmdBase"}};
  sw.chips->hold();
  for (const auto& add : adds) sw.configure({add.wide});
  const auto traces = Support::joinUnderWay(sw, 1, Sim::jericho);
  for (const auto& [wide, command] : adds) {
    EXPECT_THAT(traces,
                testing::Contains(Zel::join({command, "::reaches ",
                                             SemEntry(SemCmdType::semAdd, wide.entry.key(), wide.payload),
                                             " is not sent to FAP 1 (BCM88375_A0), which cannot hold it"})));
    EXPECT_EQ(sw.status(wide.entry), SemTableStatusEntry(invalidSemTableStatus, wide.payload));
  }
  EXPECT_EQ(exactMatchEntries(sw, 0), 0u);
  EXPECT_EQ(exactMatchEntries(sw, 1), 0u);
}

// The first chip of the first generation to come up has the keys that the chips hold counted against its
// table: those that find no room are withdrawn and wait on the overflow list, the others may change, and a
// removal makes room for one that waits.
TEST(SemJoin, AFirstGenerationChipThatComesUpCountsTheKeysHeld) {
  const Sim::TemporaryDirectory directory;
  Sim::Agent agent({Sim::jericho2}, {.stateDirectory = directory.path()});
  auto& sem = agent.add<Sim::SemSection>();
  sem.tableSize = 2;
  agent.vornStatus->maxFapsIs(2);
  agent.start();
  const auto label = [](U32 number) { return SemKeyAndFap{SemKey(isemMplsLabel, number), all}; };
  const auto status = [&](U32 number) { return sem.isemA.status->status(label(number)); };
  for (const U32 number : {1, 2, 3}) sem.isemA.config->configIs(label(number), basic(number));
  agent.settle();

  const auto traces = Support::tracesOf("SemTableSm/0", [&] {
    agent.addFap(1, Sim::jericho);
    agent.bringUp(1);
    agent.settle();
  });
  std::vector<U32> held, waiting;
  for (const U32 number : {1, 2, 3}) {
    (status(number).status() == success ? held : waiting).push_back(number);
    EXPECT_EQ(status(number).payload(), basic(number));
  }
  ASSERT_EQ(held.size(), 2u);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(status(waiting[0]).status(), full);
  EXPECT_THAT(traces, testing::Contains(testing::EndsWith(
                          Zel::join({"configEntry:", label(waiting[0]), " -> ", basic(waiting[0]),
                                     " finds no room on FAPs {1}, which have come up: withdrawn"}))));
  EXPECT_EQ(exactMatchEntries(agent, 0), 4u);  // a label and its copy each
  EXPECT_EQ(exactMatchEntries(agent, 1), 2u);

  sem.isemA.config->configIs(label(held[0]), basic(7));
  agent.settle();
  EXPECT_EQ(status(held[0]), SemTableStatusEntry(success, basic(7)));
  sem.isemA.config->configDel(label(held[1]));
  agent.settle();
  agent.advance(0.1);
  EXPECT_EQ(status(waiting[0]), SemTableStatusEntry(success, basic(waiting[0])));
  EXPECT_EQ(exactMatchEntries(agent, 0), 4u);
  EXPECT_EQ(exactMatchEntries(agent, 1), 2u);
}

// The tracker counts nothing while no first-generation FAP is present, so it counts anew each time that one
// comes, as another chip or the same one wiped; once the last has left, what waited for its room is served.
TEST(SemJoin, TheKeysHeldAreCountedAnewWheneverTheFirstGenerationChipsChange) {
  for (const ChipType back : {Sim::jericho, ChipType::bcm88470B0}) {
    SCOPED_TRACE(back);
    Sim::Agent agent({Sim::jericho2, Sim::jericho});
    auto& sem = agent.add<Sim::SemSection>();
    sem.tableSize = 2;
    agent.start();
    const auto label = [](U32 number) { return SemKeyAndFap{SemKey(isemMplsLabel, number), all}; };
    const auto status = [&](U32 number) { return sem.isemA.status->status(label(number)).status(); };
    const auto configure = [&](U32 number) {
      sem.isemA.config->configIs(label(number), basic(number));
      agent.settle();
    };
    const auto comeBack = [&] {
      agent.chips->wipe(1);
      agent.addFap(1, back);
      agent.bringUp(1);
      agent.settle();
    };
    configure(1);
    agent.vornStatus->fapDel(1);
    agent.settle();
    sem.isemA.config->configDel(label(1));
    for (const U32 number : {2, 3}) configure(number);
    comeBack();
    configure(4);
    EXPECT_EQ(status(2), success);
    EXPECT_EQ(status(3), success);
    EXPECT_EQ(status(4), full);
    EXPECT_EQ(exactMatchEntries(agent, 1), 2u);

    agent.vornStatus->fapDel(1);
    agent.settle();
    agent.advance(0.1);
    EXPECT_EQ(status(4), success);
    EXPECT_EQ(exactMatchEntries(agent, 0), 6u);  // a label and its copy each

    comeBack();
    const std::vector statuses{status(2), status(3), status(4)};
    EXPECT_EQ(std::ranges::count(statuses, success), 2);
    EXPECT_EQ(std::ranges::count(statuses, full), 1);
    EXPECT_EQ(exactMatchEntries(agent, 0), 4u);
    EXPECT_EQ(exactMatchEntries(agent, 1), 2u);
  }
}

// An agent may give the tables of a Jericho2 switch no tracker. A Jericho that comes up then has its keys
// served uncounted, with a trace, and nothing dereferences the tracker that is not there.
TEST(SemJoin, AJerichoThatComesUpBesideTablesWithoutATrackerIsServedUncounted) {
  Sim::Agent agent({Sim::jericho2});
  auto& sem = agent.add<Sim::SemSection>();
  sem.untracked = true;
  agent.vornStatus->maxFapsIs(2);
  agent.start();
  const auto label = [](U32 number) { return SemKeyAndFap{SemKey(isemMplsLabel, number), all}; };
  sem.isemA.config->configIs(label(1), basic(1));
  agent.settle();

  const auto traces = Support::tracesOf("SemTableSm/0", [&] {
    agent.addFap(1, Sim::jericho);
    agent.bringUp(1);
    sem.isemA.config->configIs(label(2), basic(2));
    agent.settle();
  });
  EXPECT_THAT(traces, testing::Contains(
                          testing::EndsWith("FAPs {1} of the first generation are present, but the table "
                                            "has no tracker: their keys are not counted")));
  for (const U32 number : {1, 2}) {
    EXPECT_EQ(sem.isemA.status->status(label(number)), SemTableStatusEntry(success, basic(number)));
  }
  EXPECT_EQ(exactMatchEntries(agent, 1), 2u);
}

// Every LEM key and payload fits the request of either generation, so the joiner holds all the entries, bit
// for bit.
TEST(SemJoin, AChipThatComesUpHoldsEveryLemEntry) {
  const std::pair<Vorn::LemKey, U64> entries[] = {
      {Vorn::LemKey(~U64{0}, ~U32{0}), ~U64{0}},
      {Vorn::LemKey(0, 0x3fffffff), 0},
      {Vorn::LemKey(1), U64{1} << 63},
  };
  for (const auto& [first, joiner] :
       {std::pair(Sim::jericho2, Sim::jericho), {Sim::jericho, Sim::jericho2}}) {
    SCOPED_TRACE(testing::Message() << joiner << " joins " << first);
    const Sim::TemporaryDirectory directory;
    std::optional<Sim::Agent> agent(std::in_place, std::vector{first},
                                    Sim::AgentOptions{.stateDirectory = directory.path()});
    const auto start = [&] {
      auto& lem = agent->add<Sim::LemSection>();
      agent->vornStatus->maxFapsIs(2);
      agent->start();
      for (const auto& [key, payload] : entries) lem.config->configIs(key, Vorn::LemPayload(payload));
      agent->settle();
      return &lem;
    };
    start();
    const auto onChip = [&](U8 fap) {
      return agent->chips->exactMatch(fap, PhysicalTableId::physicalTableLem);
    };
    const Sim::Image held = onChip(0);
    ASSERT_EQ(held.size(), 3u);

    agent->addFap(1, joiner);
    agent->bringUp(1);
    agent->settle();
    const Sim::Image joined = onChip(1);
    EXPECT_TRUE(std::ranges::equal(joined, held, [](const auto& a, const auto& b) {
      return std::tie(a.first.index, a.first.keyHigh, a.second) ==
             std::tie(b.first.index, b.first.keyHigh, b.second);
    }));

    agent.emplace(std::vector{first, joiner}, Sim::AgentOptions{.stateDirectory = directory.path()});
    const U64 changes = agent->chips->changes();
    const Sim::LemSection* lem = start();
    for (const auto& [key, payload] : entries) {
      EXPECT_EQ(lem->status->status(key),
                LemTableStatusEntry(LemTableAddStatus::lemSuccess, Vorn::LemPayload(payload)));
    }
    EXPECT_EQ(agent->chips->changes(), changes);
  }
}

}  // namespace
}  // namespace Hardware::VornTunnel
