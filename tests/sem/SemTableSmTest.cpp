/*
 * Tests the machines that carry configured SEM entries to the chips and report a status for each.
 * A put() changes the config; the machine checks the entry against the chips, its tracker and the
 * shadow, queues commands on the vt ring, and reports success once the ring has completed them.
 * Refusals are reported at once: entries without room wait for a review after a deletion,
 * colliding ones for a new request or the audit. Tests move the simulated clock and hold the chips
 * to choose when things land, and restart agents in place or by building another on the same
 * directory.
 */
#include <gmock/gmock.h>

#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "platform/agent/SemKeyViews.h"
#include "sim/Agent.h"
#include "sim/ExactMatch.h"
#include "sim/LemSection.h"
#include "sim/SemSection.h"

namespace Hardware::VornTunnel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum SemKeyType;
using enum SemTableAddStatus;

// An entry under this number is common to all FAPs; one under any other number is divergent and
// concerns that FAP only.
constexpr U8 all = 127;
// The time from a deletion to the review of entries that wait for room. Tests advance the clock by
// fractions of it, so it has to match the machine's own delay.
constexpr Zel::Seconds reviewDelay = 0.01;

SemPayload basic(U64 number) { return SemPayload(number << 4 | 1); }
SemTableStatusEntry is(SemTableAddStatus status, U64 result = 1) { return {status, basic(result)}; }
const SemTableStatusEntry none;

SemKeyAndFap label(U64 n, U8 fap = all) { return {SemKey(isemMplsLabel, n), fap}; }
// The shadow of this key type takes 128 entries.
SemKeyAndFap innerEth(U64 n, U8 fap = all) { return {SemKey(isemInnerEth, n), fap}; }

struct TableSwitch : Sim::Agent {
  explicit TableSwitch(const std::vector<ChipType>& faps, std::optional<U32> tableSize = {},
                       const Pilko::String& directory = {})
      : Agent(faps, {.stateDirectory = directory, .download = false}) {
    // The initializer of sem adds the section before this body runs, so the table size can still
    // be set ahead of start().
    sem.tableSize = tableSize;
    start();
    settle();
  }

  void put(const SemKeyAndFap& entry, U64 result = 1) {
    sem.tableOf(entry.key()).config->configIs(entry, basic(result));
  }
  void remove(const SemKeyAndFap& entry) { sem.tableOf(entry.key()).config->configDel(entry); }
  SemTableStatusEntry status(const SemKeyAndFap& entry) const {
    return sem.tableOf(entry.key()).status->status(entry);
  }
  U64 version() const { return rings.vt.config->enqueueVersion(); }

  Sim::SemSection& sem = add<Sim::SemSection>();
};

// With the suppressed repeats, since the handles outlive a test.
std::vector<Pilko::String> logsOf(Zel::Capture& capture) {
  // Takes the lines out of the capture, so each call reports only what was logged since the one
  // before.
  std::vector<Pilko::String> names;
  for (const auto& line : std::exchange(capture.lines, {})) names.push_back(line.name);
  return names;
}

TEST(SemTableSm, StatusFollowsTheRingAndTheShadowDoesNot) {
  TableSwitch sw({Sim::jericho2});
  // While the chips are held the command stays on the ring: the shadow has the payload already,
  // but there is no status yet.
  sw.chips->hold();
  sw.put(label(5), 7);
  sw.settle();
  EXPECT_EQ(sw.semShadow->table(isemMplsLabel)->payload(0, label(5).key()), basic(7));
  EXPECT_EQ(sw.status(label(5)), none);

  sw.chips->release();
  sw.settle();
  EXPECT_EQ(sw.status(label(5)), is(success, 7));
  EXPECT_EQ(sw.chips->image().size(), 2u);

  sw.remove(label(5));
  // The old status stands until the delete has completed, because the chip may still match on the
  // entry until then.
  EXPECT_EQ(sw.status(label(5)), is(success, 7));
  sw.settle();
  EXPECT_TRUE(sw.sem.isemA.status->status().empty());
  EXPECT_THAT(sw.chips->image(), IsEmpty());
}

TEST(SemTableSm, AnEntryCompletesWithItsOwnPayloadOnceItsOwnBatchHas) {
  TableSwitch sw({Sim::jericho2});
  // Each put takes two versions on a Jericho2, so the three complete at 2, 4 and 6. Version 3
  // covers payload 1 only, version 5 payload 2 and version 6 payload 3, although the config holds
  // payload 3 all along.
  for (const U64 result : {1, 2, 3}) sw.put(label(5), result);
  EXPECT_EQ(sw.sem.isemA.sm->pendingConfigListBack(),
            PendingSemConfigEntry(6, SemCmdType::semAdd, label(5), basic(3)));

  sw.rings.vt.status->completedVersionIs(3);
  EXPECT_EQ(sw.status(label(5)), is(success, 1));
  sw.rings.vt.status->completedVersionIs(5);
  EXPECT_EQ(sw.status(label(5)), is(success, 2));
  sw.rings.vt.status->completedVersionIs(6);
  EXPECT_EQ(sw.status(label(5)), is(success, 3));
}

// The ESEM and ISEM-A machines on the ring of the LEM.
struct SharedRing : Sim::Agent {
  SharedRing() : Agent({Sim::jericho}, {.download = false}) { start(); }

  Sim::SemSection& sem = add<Sim::SemSection>();
  Sim::LemSection& lem = add<Sim::LemSection>();
};

// The chips take the first of two batches only. The entry behind waits for its own batch, whichever machine
// queued the one ahead and however far the ring has counted.
TEST(SemTableSm, AnEntryIsDoneOnlyOnceTheChipsHaveTakenItsOwnBatch) {
  const SemKeyAndFap egress(SemKey(esemVsiVd, 9), all);
  const struct Ahead {
    const char* machine;
    void (*queue)(SharedRing&);
  } aheads[] = {
      {"ESEM", [](SharedRing& sw) { sw.sem.esem.config->configIs({SemKey(esemVsiVd, 8), 0}, basic(1)); }},
      {"ISEM-A", [](SharedRing& sw) { sw.sem.isemA.config->configIs(label(1), basic(1)); }},
      {"LEM", [](SharedRing& sw) { sw.lem.config->configIs(Vorn::LemKey(1), Vorn::LemPayload(1)); }},
  };
  // The second start is 2^32 + 51, which stamps the egress entry 2^32 + 53. Cut to 32 bits, that
  // stamp would be 53.
  for (const U64 start : {U64{0}, U64{4294967347}}) {
    for (const Ahead& ahead : aheads) {
      SCOPED_TRACE(testing::Message() << "from " << start << " behind " << ahead.machine);
      SharedRing sw;
      sw.rings.vt.config->enqueueVersionIs(start);
      sw.settle();
      // Lets a single batch through, the one queued ahead, so that the egress entry's own batch
      // stays behind.
      sw.chips->hold(1);
      ahead.queue(sw);
      sw.sem.esem.config->configIs(egress, basic(2));
      sw.settle();
      EXPECT_EQ(sw.rings.vt.status->completedVersion(), start + 1);
      EXPECT_EQ(sw.rings.vt.config->enqueueVersion(), start + 2);
      EXPECT_EQ(sw.sem.esem.status->status(egress), none);
      EXPECT_EQ(sw.chips->image().size(), 1u);
      // Left out for start 0, where the entry is stamped 2 and version 53 would rightly complete
      // it.
      if (start != 0) {
        // The low half of the entry's stamp, from 2^32 versions before.
        sw.rings.vt.status->completedVersionIs(53);
        EXPECT_EQ(sw.sem.esem.status->status(egress), none);
      }

      sw.chips->release();
      sw.settle();
      EXPECT_EQ(sw.sem.esem.status->status(egress), is(success, 2));
      EXPECT_EQ(sw.chips->image().size(), 2u);
    }
  }
}

TEST(SemTableSm, WhatWasConfiguredBeforeTheMachineWaitsForAChange) {
  TableSwitch sw({Sim::jericho});
  const auto config = semTableConfigFactory("early");
  const auto status = semTableStatusFactory("early");
  for (const U64 n : {1, 2}) config->configIs(label(n), basic(1));
  // This machine shares the switch's ring and shadow but has a config, status and tracker of its
  // own. Nothing below uses sm, yet it has to stay alive to hear of the change.
  const auto sm =
      semTableSmFactory(config, status, sw.rings.vt.config, sw.rings.vt.status, sw.semShadow, sw.vornStatus,
                        sw.clock, SemTableType::isemA, gen3SemTrackerFactory(8, 8, SemTableType::isemA));
  sw.settle();
  EXPECT_EQ(sw.version(), 0u);

  // Only the changed label is sent. Label 1 was configured before the machine existed and still
  // has no status.
  config->configIs(label(2), basic(2));
  sw.settle();
  EXPECT_EQ(sw.version(), 1u);
  EXPECT_EQ(status->status().size(), 1u);
  EXPECT_EQ(status->status(label(2)), is(success, 2));
}

TEST(SemTableSm, TheVersionRisesByTheNumberOfCommands) {
  const SemKeyAndFap egress(SemKey(esemVsiVd, 9), all);
  // The counts come from the copies: a label is written to two tables on a Jericho2, and an ESEM
  // key to two cores on a bcm88680A0.
  for (const auto& [chip, entry, commands] : {std::tuple(Sim::jericho, label(1), 1u),
                                              {Sim::jericho2, label(1), 2u},
                                              {Sim::jericho, egress, 1u},
                                              {ChipType::bcm88680A0, egress, 2u}}) {
    TableSwitch sw({chip});
    sw.put(entry);
    EXPECT_EQ(sw.version(), commands) << chip << entry;
  }
}

TEST(SemTableSm, AKeyIsEitherCommonOrDivergentAndACollisionIsNotRetried) {
  TableSwitch sw(std::vector(5, Sim::jericho));
  sw.put(label(1, 3));
  sw.put(label(2));
  // Label 1 is divergent on FAP 3 and label 2 is common, so each is refused in its other form. A
  // refusal sets its status without waiting for the ring and queues nothing, which keeps the
  // version at 2.
  sw.put(label(1), 8);
  sw.put(label(2, 3));
  EXPECT_EQ(sw.status(label(1)), is(keysCollide, 8));
  EXPECT_EQ(sw.status(label(2, 3)), is(keysCollide));
  sw.remove(label(2, 3));
  EXPECT_EQ(sw.status(label(2, 3)), none);
  EXPECT_EQ(sw.version(), 2u);

  sw.put(label(1, 4));
  sw.settle();
  EXPECT_EQ(sw.status(label(1, 4)), is(success));
  // Label 1 is on FAPs 3 and 4 and label 2 on all five: 2 + 5 = 7.
  EXPECT_EQ(sw.chips->image().size(), 7u);

  sw.remove(label(1, 3));
  sw.remove(label(1, 4));
  // One second is far beyond the review delay and the rivals are gone, yet the status stays. A
  // review after a deletion serves entries that lack room, not those that collide, so label 1 has
  // to be put again.
  sw.advance(1);
  EXPECT_EQ(sw.status(label(1)), is(keysCollide, 8));
  sw.put(label(1), 9);
  sw.settle();
  EXPECT_EQ(sw.status(label(1)), is(success, 9));
}

TEST(SemTableSm, AFullChipTableIsLoggedAndReviewedAfterADeletion) {
  for (const auto& [keyType, table] :
       {std::pair(isemMplsLabel, "ISEMA"), {isemVxlanVni2Vrf, "ISEMB"}, {esemVsiVd, "ESEM"}}) {
    // The keys are for FAP 0 because common ESEM keys do not count against the size of the chip
    // table and would not fill it.
    const auto entry = [keyType = keyType](U64 n) { return SemKeyAndFap(SemKey(keyType, n), 0); };
    TableSwitch sw({Sim::jericho}, 2);
    Zel::Capture capture;
    for (const U64 n : {1, 2, 3, 4}) sw.put(entry(n));
    // An entry that has its place may change while the table is full. Entries 3 and 4 are both
    // refused, but the shortage is logged once.
    sw.put(entry(2), 6);
    EXPECT_EQ(sw.status(entry(3)), is(full));
    EXPECT_THAT(logsOf(capture), ElementsAre(Zel::join({"VORN_", table, "_RESOURCE_FULL"})));

    // The second deletion does not put the review off.
    sw.remove(entry(1));
    // The review is due 0.01 after the first deletion, so 0.009 falls short and 0.009 + 0.002 =
    // 0.011 is past it. Had the second deletion started the wait again, it would be due at 0.019
    // and entry 3 would still be full.
    sw.advance(0.009);
    EXPECT_EQ(sw.status(entry(3)), is(full));
    sw.remove(entry(4));
    sw.advance(0.002);
    EXPECT_EQ(sw.status(entry(2)), is(success, 6));
    EXPECT_EQ(sw.status(entry(3)), is(success));
    // Entry 4 was deleted while it waited, so placing entry 3 leaves nobody waiting, and that ends
    // the shortage.
    EXPECT_THAT(logsOf(capture), ElementsAre(Zel::join({"VORN_", table, "_RESOURCE_NORMAL"})));

    // Entries 2 and 3 fill the table, so entry 5 has to wait. Deleting the only waiting entry ends
    // the shortage at once, without a review.
    sw.put(entry(5));
    sw.remove(entry(5));
    EXPECT_THAT(logsOf(capture), ElementsAre(testing::EndsWith("FULL"), testing::EndsWith("NORMAL")));
  }
}

TEST(SemTableSm, LackOfRoomOutranksACollisionAndAReviewThatFindsNoneIsSilent) {
  TableSwitch sw({Sim::jericho, Sim::jericho}, 1);
  Zel::Capture capture;
  sw.put(label(1, 0));
  sw.put(label(2, 1));
  // For all FAPs, label 1 collides with its own entry on FAP 0 and also finds both tables full.
  // Deleting label 2 frees FAP 1 alone, so the review still cannot place it, and logs neither a
  // second shortage nor an end to the first.
  sw.put(label(1));
  sw.remove(label(2, 1));
  sw.advance(reviewDelay);
  EXPECT_EQ(sw.status(label(1)), is(full));
  EXPECT_THAT(logsOf(capture), ElementsAre("VORN_ISEMA_RESOURCE_FULL"));
}

TEST(SemTableSm, EveryReviewParksTheClockWhetherItWasMissedOrCalledByName) {
  TableSwitch sw({Sim::jericho}, 2);
  Zel::Capture capture;
  for (const U64 n : {1, 2, 3}) sw.put(label(n));
  sw.remove(label(1));
  sw.settle();
  // With notifications off, the review due after the first deletion goes by unheard. If it still
  // counted as pending, the next deletion would set no new time and label 3 would go on waiting.
  sw.sem.isemA.sm->hasNotificationActiveIs(false);
  sw.advance(1);
  sw.sem.isemA.sm->hasNotificationActiveIs(true);
  sw.remove(label(2));
  sw.advance(reviewDelay);
  EXPECT_EQ(sw.status(label(3)), is(success));

  // A review called by name calls off the one that was due, so the next deletion sets a new time.
  for (const U64 n : {4, 5}) sw.put(label(n));
  sw.remove(label(3));
  // The review due at 0.01 is called by hand at 0.005 and places label 5. Deleting label 4 then
  // sets a new time of 0.015: at 0.011 the old time has passed without effect, and at 0.016 label
  // 6 is placed.
  sw.advance(reviewDelay / 2);
  sw.sem.isemA.sm->doOverflowListReview();
  sw.put(label(6));
  sw.remove(label(4));
  sw.advance(reviewDelay * 0.6);
  EXPECT_EQ(sw.status(label(6)), is(full));
  sw.advance(reviewDelay / 2);
  EXPECT_EQ(sw.status(label(6)), is(success));
}

TEST(SemTableSm, OnlyTheShadowLimitsJericho2AndCommonEsemKeys) {
  Zel::Capture capture;
  {
    TableSwitch sw({Sim::jericho}, 1);
    const SemKeyAndFap egress[] = {
        {SemKey(esemVsiVd, 7), all}, {SemKey(esemVsiVd, 8), 0}, {SemKey(esemVsiVd, 9), all}};
    // With a table size of 1 the one divergent key fills the table, and both common keys still
    // succeed beside it.
    for (const auto& entry : egress) sw.put(entry);
    sw.settle();
    for (const auto& entry : egress) EXPECT_EQ(sw.status(entry), is(success)) << entry;
  }
  // A table size of 0 does not matter on a Jericho2. The 128 places of the shadow do: keys 0 to
  // 127 go in, and 128 and 129 wait.
  TableSwitch sw({Sim::jericho2}, 0);
  for (U64 n = 0; n <= 129; ++n) sw.put(innerEth(n));
  sw.settle();
  EXPECT_EQ(sw.status(innerEth(127)), is(success));
  EXPECT_EQ(sw.status(innerEth(128)), is(full));

  // A changed entry takes the freed place at once, and the review writes it again.
  sw.remove(innerEth(0));
  const U64 version = sw.version();
  sw.put(innerEth(129), 2);
  sw.advance(reviewDelay);
  // Two commands take the freed place and two more repeat the write in the review, hence 4. Key
  // 128 stays out although it was put first, since key 129 took the one free place when it
  // changed.
  EXPECT_EQ(sw.version(), version + 4);
  EXPECT_EQ(sw.status(innerEth(129)), is(success, 2));
  EXPECT_EQ(sw.status(innerEth(128)), is(full));
  EXPECT_EQ(sw.sem.isemA.sm->overflowList().size(), 1u);
  // The capture spans both switches: running out of places in the shadow is not logged, unlike a
  // full chip table.
  EXPECT_THAT(logsOf(capture), IsEmpty());
}

TEST(SemTableSm, WhatWasQueuedBeforeARefusalDoesNotReplaceItsStatus) {
  // The rival blocks label 1 in one of two ways: with room for one entry it takes the place, and
  // with room for two it holds the same key on FAP 0.
  for (const auto& [rival, refusal] : {std::pair(label(2), full), {label(1, 0), keysCollide}}) {
    TableSwitch sw({Sim::jericho}, refusal == full ? 1 : 2);
    Zel::Capture capture;
    sw.put(label(1));
    sw.remove(label(1));
    sw.put(rival);
    sw.put(label(1), 2);
    // The first add and the delete of label 1 complete only now, after the refusal. Neither may
    // replace or erase the newer status.
    sw.settle();
    EXPECT_EQ(sw.status(label(1)), is(refusal, 2));
    EXPECT_EQ(sw.status(rival), is(success));

    // What is queued after one does.
    sw.put(rival, 2);
    sw.put(label(1), 3);
    sw.remove(rival);
    sw.put(label(1), 4);
    sw.settle();
    EXPECT_EQ(sw.status(label(1)), is(success, 4));
  }
}

// Another machine, or the audit, takes and frees room without a pending entry in this one.
TEST(SemTableSm, ARefusalSilencesTheEntryJustBeforeItAndNotTheOneJustAfter) {
  TableSwitch sw({Sim::jericho2});
  const auto rival = [&](SemCmdType cmdType) { sw.sem.isemA.sm->doAddOrDeleteEntry(label(1, 0), cmdType); };
  sw.put(label(1));
  sw.remove(label(1));
  rival(SemCmdType::semAdd);
  sw.put(label(1), 2);
  sw.settle();
  EXPECT_EQ(sw.status(label(1)), is(keysCollide, 2));

  sw.put(label(2));
  sw.put(label(1), 3);
  rival(SemCmdType::semDelete);
  // Queued after the refusal of payload 3, so its completion counts and replaces that status.
  sw.put(label(1), 4);
  sw.settle();
  EXPECT_EQ(sw.status(label(1)), is(success, 4));
}

TEST(SemTableSm, AnAddThatTheShadowCannotPlaceWaitsLikeAnyOther) {
  TableSwitch sw({Sim::jericho, Sim::jericho});
  Zel::Capture capture;
  for (U64 n = 0; n < 128; ++n) sw.put(innerEth(n));
  sw.settle();
  sw.restart();
  const auto& sm = sw.sem.isemA.sm;
  sw.put(innerEth(1));
  sw.settle();

  // Until the audit, the key that the run before left for all FAPs collides; as the audit begins it still
  // holds the place that the entry of FAP 1 needs beside it.
  const U64 version = sw.version();
  sw.put(innerEth(0, 1), 2);
  EXPECT_EQ(sw.status(innerEth(0, 1)), is(keysCollide, 2));
  sw.endStartup();
  EXPECT_TRUE(sm->pendingConfigList().empty());
  EXPECT_EQ(sw.status(innerEth(0, 1)), is(full, 2));
  // The shadow refused the key for lack of a place, so the tracker must not keep it either;
  // otherwise the key would count as present although no command was queued for it.
  EXPECT_FALSE(sm->semTracker()->keyExists(innerEth(0, 1)));
  EXPECT_EQ(sw.version(), version);

  // By the time of the review the audit has withdrawn the old keys that were not asked for again,
  // which makes room.
  sw.advance(reviewDelay);
  EXPECT_EQ(sw.status(innerEth(0, 1)), is(success, 2));
}

TEST(SemTableSm, AfterEitherRestartTheChipsHoldExactlyTheConfiguration) {
  const std::vector<ChipType> faps = {Sim::jericho, Sim::jericho2};
  const auto configure = [](TableSwitch& sw, std::vector<SemKeyAndFap> entries) {
    // Fills the shadow of this key type to its limit, so a restart that needed even one extra
    // place for a known key would show up as a refusal.
    for (U64 n = 0; n < 128; ++n) entries.push_back(innerEth(n));
    for (const auto& entry : entries) sw.put(entry);
    sw.endStartup();
    sw.settle();
    for (const auto& entry : entries) EXPECT_EQ(sw.status(entry), is(success)) << entry;
    return sw.chips->image();
  };
  const std::vector before = {label(1), label(2), label(3), label(4, 0)};
  // Compared with before, label 1 stays, 2 goes, 3 narrows from all FAPs to FAP 1, 4 widens from
  // FAP 0 to all, and 5 is new.
  const std::vector after = {label(1), label(3, 1), label(4), label(5)};
  const Sim::Image expected = [&] {
    TableSwitch fresh(faps);
    return configure(fresh, after);
  }();

  for (const bool killed : {false, true}) {
    const Sim::TemporaryDirectory directory;
    std::optional<TableSwitch> sw(std::in_place, faps, std::nullopt, directory.path());
    configure(*sw, before);
    if (killed) {
      // emplace() destroys the old switch before it builds the new one, so the two do not use the
      // state directory at the same time.
      sw.emplace(faps, std::nullopt, directory.path());
    } else {
      sw->restart();
    }
    // A write passes if the place was empty, if it repeats what is there, or if the place has no
    // part in the final image. Any other write would disturb an entry that is meant to stay.
    sw->chips->onWrite = [&](const Sim::Place& place, const Sim::Words& was, const Sim::Words& now) {
      EXPECT_TRUE(was.empty() || was == now || !expected.contains(place)) << place << " was disturbed";
    };
    EXPECT_EQ(configure(*sw, after), expected);
  }
}

// Until the audit the chips hold what the run before left, so a restart that is asked the same again, in
// whatever order, keeps every key where it was: of two entries that collide or that one chip has no room for,
// the one that the chips hold wins, and no chip ever holds more than its table takes. Label 1 for all FAPs
// counts against both FAPs: FAP 0 is full with two more, FAP 1 has room.
TEST(SemTableSm, ARestartLeavesEntriesThatCompeteAsTheChipsHoldThem) {
  for (const auto& faps : {std::vector{Sim::jericho, Sim::jericho}, {Sim::jericho2, Sim::jericho2}}) {
    SCOPED_TRACE(faps.front());
    // Only the Jericho system is held to the table size of 3. There labels 1, 2 and 3 fill FAP 0
    // and label 4 is refused; on the Jericho2 system label 4 succeeds.
    const bool tracked = faps.front() == Sim::jericho;
    const Sim::TemporaryDirectory directory;
    std::optional<TableSwitch> sw(std::in_place, faps, 3, directory.path());
    const std::vector<std::pair<SemKeyAndFap, SemTableStatusEntry>> asked = {
        {label(1), is(success)},
        {label(1, 1), is(keysCollide)},
        {label(2, 0), is(success)},
        {label(3, 0), is(success)},
        {label(4, 0), is(tracked ? full : success)}};
    for (const auto& [entry, status] : asked) sw->put(entry);
    sw->endStartup();
    sw->settle();
    for (const auto& [entry, status] : asked) EXPECT_EQ(sw->status(entry), status) << entry;
    const Sim::Image before = sw->chips->image();

    // Both kinds of restart run in turn on the same switch, so the second starts from what the
    // first left behind.
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(killed ? "killed" : "restarted");
      if (killed) {
        sw.emplace(faps, 3, directory.path());
      } else {
        sw->restart();
      }
      sw->chips->onWrite = [&](const Sim::Place& place, const Sim::Words& was, const Sim::Words& now) {
        EXPECT_TRUE(was.empty() || was == now) << place << " was disturbed";
        EXPECT_TRUE(!tracked || sw->chips->exactMatch(0, Sim::isemA).size() <= 3);
      };
      // In reverse, label 4 and the divergent label 1 arrive before the entries that have to beat
      // them, and would win if places went by order of arrival.
      for (auto entry = asked.rbegin(); entry != asked.rend(); ++entry) sw->put(entry->first);
      sw->endStartup();
      sw->advance(reviewDelay);
      for (const auto& [entry, status] : asked) EXPECT_EQ(sw->status(entry), status) << entry;
      EXPECT_EQ(sw->chips->image(), before);
    }
  }
}

// What collided, or found no room, only with what the run before left and nobody asks for again is served
// once the audit withdraws that: a collision as the audit begins, so that the key stays on the FAP that it
// is asked for, and room once the audit's deletes have had the time to land.
TEST(SemTableSm, WhatTheRunBeforeLeftMakesRoomOnceTheAuditWithdrawsIt) {
  const std::vector faps = {Sim::jericho, Sim::jericho};
  const Sim::TemporaryDirectory directory;
  std::optional<TableSwitch> sw(std::in_place, faps, 3, directory.path());
  for (const auto& entry : {label(1), label(1, 1), label(2, 0), label(3, 0), label(4, 0)}) sw->put(entry);
  sw->endStartup();
  sw->settle();
  EXPECT_EQ(sw->status(label(4, 0)), is(full));

  sw.emplace(faps, 3, directory.path());
  // FAP 1 has to show exactly one entry at each write: its label 1 passes from the common entry to
  // the divergent one without a gap.
  sw->chips->onWrite = [&](const Sim::Place&, const Sim::Words&, const Sim::Words&) {
    EXPECT_LE(sw->chips->exactMatch(0, Sim::isemA).size(), 3u);
    EXPECT_EQ(sw->chips->exactMatch(1, Sim::isemA).size(), 1u);
  };
  // The common label 1 and label 3 are not asked for again, but they hold their places until the
  // audit.
  sw->put(label(1, 1), 5);
  sw->put(label(4, 0));
  sw->put(label(2, 0));
  sw->settle();
  EXPECT_EQ(sw->status(label(1, 1)), is(keysCollide, 5));
  EXPECT_EQ(sw->status(label(4, 0)), is(full));

  sw->endStartup();
  sw->settle();
  EXPECT_EQ(sw->status(label(1, 1)), is(success, 5));
  EXPECT_EQ(sw->status(label(4, 0)), is(full));
  // Label 4 is served by the review, not by the audit itself. FAP 0 then holds labels 2 and 4, and
  // FAP 1 its own label 1.
  sw->advance(reviewDelay);
  EXPECT_EQ(sw->status(label(4, 0)), is(success));
  EXPECT_EQ(sw->chips->exactMatch(0, Sim::isemA).size(), 2u);
  EXPECT_EQ(sw->chips->exactMatch(1, Sim::isemA).size(), 1u);
}

TEST(SemTableSm, ReportsAndCallsByName) {
  TableSwitch sw({Sim::jericho});
  const SemKeyAndFap entry(SemKey(esemVsiVd, 9), 0);
  sw.put(entry);
  sw.settle();
  const Pilko::String key = entry.stringValue(), payload = basic(1).stringValue();
  const Zel::Any sm(sw.sem.esem.sm);

  const auto context = Ulo::DumpContext::DumpContextIs();
  sm.call("dumpState", {context, 1});
  // The dump shortens the table type to one letter and prints the status as a number, where 1 is
  // success.
  EXPECT_EQ(context->text(), " SemTableSm(e)\n   numConfig: 1\n     " + key + " -> " + payload +
                                 "\n   numStatus: 1\n     " + key + " -> 1, " + payload + "\n");

  Zel::Capture capture;
  Zel::traceSettingIs("SemTableSm");
  sm.call("debugPrintConfig");
  // Only the key is passed, and the payload in the trace is the configured one. The call deletes
  // from the chip but leaves config and status alone, so the entry still reports success while the
  // image is empty.
  sm.call("doAddOrDeleteEntry", {key, "semDelete"});
  sw.settle();
  Zel::traceSettingIs("");
  EXPECT_THAT(capture.traces(), ElementsAre("debugPrintConfig: type: esem, num: 1", key + " -> " + payload,
                                            "SemTableSm(esem)::doAddOrDeleteEntry(): configEntry: " + key +
                                                " -> " + payload + " / semDelete"));
  EXPECT_THAT(sw.chips->image(), IsEmpty());
  EXPECT_EQ(sw.status(entry), is(success));
}

SemKey inAc(U8 outerTpid, U8 innerTpid = 0) {
  ISemKeyInAc key;
  // An inner index of 0 means no inner tag here, so this helper cannot make a double-tagged key
  // whose inner index is 0.
  key.tagFormatIs(innerTpid ? ISemKeyInAc::TagFormat::doubleTagged : ISemKeyInAc::TagFormat::outerTag);
  key.outerTpidIndexIs(outerTpid);
  key.innerTpidIndexIs(innerTpid);
  return key;
}

SemKey vni(U32 number, U8 core = 0) {
  ISemKeyVxlanVni key;
  key.vniIs(number);
  key.coreIs(core);
  return key;
}

SemPayload svtag(U64 destination) {
  EsemPayloadEtpsSvtag payload;
  payload.encapDestinationIs(destination);
  return payload;
}

SemPayload inLif(U32 index, AradLifBank bank) {
  SemPayloadBasic payload;
  payload.lifIndexIs({index, bank});
  return payload;
}

// A request that some chip of its FAPs cannot take is refused as it arrives, and nothing of it is kept, so a
// start after a kill comes up as well.
TEST(SemTableSm, RefusesByNameWhatAChipCannotTake) {
  const SemPayload acStat = EsemPayloadEtpsAcStat();
  const SemKey esemVsiVdKey(esemVsiVd, 9);
  // Several rows sit on either side of a limit: a Jericho takes outer TPID index 3 and not 4, and
  // a Jericho2 takes destination 0xffffff, the largest in 24 bits, and not 0x1000000. In the mixed
  // system the basic ESEM payload passes for FAP 0, the Jericho, and fails for all FAPs because
  // the Jericho2 refuses it.
  const struct Case {
    std::vector<ChipType> faps;
    SemKeyAndFap entry;
    SemPayload payload;
    bool taken;
  } cases[] = {
      {{Sim::jericho}, {inAc(3, 3), all}, basic(1), true},
      {{Sim::jericho}, {inAc(4), all}, basic(1), false},
      {{Sim::jericho}, {inAc(5), 0}, basic(1), false},
      {{Sim::jericho}, {inAc(1, 7), all}, basic(1), false},
      {{Sim::jericho}, {esemVsiVdKey, 0}, basic(1), true},
      {{Sim::jericho}, {SemKey(esemCvidVdFodo, 9), 0}, basic(1), false},
      {{Sim::jericho}, {SemKey(esemGlobInLifVd, 9), 0}, basic(1), false},
      {{Sim::jericho}, {SemKey(esemVsiVd, 10), 0}, acStat, false},
      {{Sim::jericho}, label(1, 0), inLif(21844, AradLifBank::lifBankAc()), true},
      {{Sim::jericho}, label(2, 0), inLif(21846, AradLifBank::lifBankAc()), false},
      {{Sim::jericho}, {SemKey(isemMplsLabel, 3, 1), all}, basic(1), false},
      {{Sim::jericho}, label(4), SemPayload(1u << 24 | 1), false},
      {{Sim::jericho}, {SemKey(isemMplsLabel, 5), Quillix::FapId::null()}, basic(1), false},

      {{Sim::jericho2}, {inAc(5, 7), all}, basic(1), true},
      {{Sim::jericho2}, {esemVsiVdKey, all}, acStat, true},
      {{Sim::jericho2}, {SemKey(esemVsiVd, 10), all}, basic(1), false},
      {{Sim::jericho2}, {SemKey(esemGlobInLifVd, 9), all}, acStat, false},
      {{Sim::jericho2}, {SemKey(esemVsiVd, 11), all}, svtag(0xffffff), true},
      {{Sim::jericho2}, {SemKey(esemVsiVd, 12), all}, svtag(0x1000000), false},
      {{Sim::jericho2}, {vni(0xffffff, 1), all}, basic(1), true},
      {{Sim::jericho2}, {vni(0x1000000), all}, basic(1), false},
      {{Sim::jericho2}, {vni(1, 2), all}, basic(1), false},

      {{Sim::jericho, Sim::jericho2}, {esemVsiVdKey, 0}, basic(1), true},
      {{Sim::jericho, Sim::jericho2}, {SemKey(esemVsiVd, 10), all}, basic(1), false},
  };
  // Rows 0, 13 and 22 are the first of each chip set. Adding a row above one of them shifts the
  // indices, and a wrong index would run one set twice and leave another out.
  for (const auto& faps : {cases[0].faps, cases[13].faps, cases[22].faps}) {
    const Sim::TemporaryDirectory directory;
    std::optional<TableSwitch> sw(std::in_place, faps, std::nullopt, directory.path());
    std::vector<const Case*> taken;
    Zel::Capture capture;
    Zel::traceSettingIs("SemTableSm/0");
    for (const Case& c : cases) {
      if (c.faps != faps) continue;
      SCOPED_TRACE(c.entry);
      const auto& table = sw->sem.tableOf(c.entry.key());
      const U64 version = sw->version();
      // The call passes texts, so entry and payload have to survive printing and parsing even
      // where their values are out of range.
      Zel::Any(table.config).call("configIs", {c.entry.stringValue(), c.payload.stringValue()});
      sw->settle();
      if (c.taken) {
        taken.push_back(&c);
        EXPECT_EQ(table.status->status(c.entry), SemTableStatusEntry(success, c.payload));
        continue;
      }
      EXPECT_EQ(table.status->status(c.entry), SemTableStatusEntry(invalidSemTableStatus, c.payload));
      // A refusal may leave nothing on the ring or in the shadow; a stored entry would come back
      // at the next start, for a chip that cannot take it.
      EXPECT_EQ(sw->version(), version);
      EXPECT_EQ(sw->semShadow->table(c.entry.key().keyType())->keyToFaps(c.entry.key()), Quillix::Fapmask());
      EXPECT_EQ(
          capture.traces().back(),
          Zel::join({"SemTableSm(", table.sm->semTableType(),
                     ")::handleConfigEntry(): no chip can take configEntry:", c.entry, " -> ", c.payload}));
    }
    Zel::traceSettingIs("");

    sw.emplace(faps, std::nullopt, directory.path());
    for (const Case* c : taken) {
      EXPECT_EQ(sw->semShadow->table(c->entry.key().keyType())->startupKeyToFaps(c->entry.key()),
                Quillix::Fapmask{c->entry.fap()})
          << c->entry;
    }
  }
}

// A FAP that joins later is sent what it can take: the download and a delete leave it out of what it cannot.
TEST(SemTableSm, AChipThatJoinsIsSentOnlyWhatItCanTake) {
  // A plain agent with default options, since the chip that joins gets its entries by download,
  // which TableSwitch turns off.
  Sim::Agent agent({Sim::jericho2});
  auto& sem = agent.add<Sim::SemSection>();
  agent.start();
  const SemKeyAndFap wide(inAc(5), all), narrow(inAc(1), all);
  for (const auto& entry : {wide, narrow}) sem.isemB.config->configIs(entry, basic(1));
  agent.settle();
  EXPECT_EQ(sem.isemB.status->status(wide), is(success));

  // The wide entry is withdrawn from FAP 0 too, as on a switch that had both chips from the start.
  agent.addFap(1, Sim::jericho);
  agent.settle();
  EXPECT_EQ(sem.isemB.status->status(wide), SemTableStatusEntry(invalidSemTableStatus, basic(1)));
  // The one entry counted on each chip is the narrow key.
  EXPECT_EQ(agent.chips->exactMatch(0, Sim::isemA).size(), 1u);
  EXPECT_EQ(agent.chips->exactMatch(1, Sim::isemB).size(), 1u);

  sem.isemB.config->configDel(wide);
  agent.settle();
  EXPECT_FALSE(sem.isemB.status->statusHas(wide));
  EXPECT_EQ(agent.chips->exactMatch(0, Sim::isemA).size(), 1u);
  sem.isemB.config->configIs(wide, basic(2));
  EXPECT_EQ(sem.isemB.status->status(wide), SemTableStatusEntry(invalidSemTableStatus, basic(2)));
}

TEST(SemTableSm, BrokenInvariantsEndTheProcess) {
  TableSwitch sw({Sim::jericho});
  sw.semShadow->tableDel(isemMplsLabel);
  // The put runs in a child process, so nothing of it remains here and sw can serve the next case.
  EXPECT_DEATH(sw.put(label(1)), "Unhandled keyType isemMplsLabel");
  // Leaves completed commands queued; the version may move only when that queue is empty.
  sw.rings.vt.status->cmdsCompletedEnq(Quillix::schanCmdsFactory());
  EXPECT_DEATH(sw.rings.vt.status->completedVersionIs(1), "cmdsCompleteds\\(\\) == 0");

  // Only a log tells the table types apart.
  const SemTableType unknown{12};
  const auto config = semTableConfigFactory("unknown");
  // A machine of an unknown type can be built. The tracker has no room, so the first put runs into
  // a shortage, and logging that shortage is what needs the type's name and ends the process.
  const auto sm =
      semTableSmFactory(config, semTableStatusFactory("unknown"), sw.rings.vt.config, sw.rings.vt.status,
                        sw.semShadow, sw.vornStatus, sw.clock, unknown, gen3SemTrackerFactory(0, 0, unknown));
  EXPECT_DEATH(config->configIs(innerEth(1), basic(1)), "Unknown semTableType");
}

}  // namespace
}  // namespace Hardware::VornTunnel
