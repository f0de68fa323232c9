// FAPs whose chips become known, or come up, while the agent runs.
#include "base/zel/Output.h"
#include "tests/outac/Fixture.h"
#include "tests/support/Child.h"

namespace OutAcTest {
namespace {

using Hardware::ChipType;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr U8 acPair = 1;
constexpr ChipType notYetUp = ChipType::unknown;

// Six bits of out-LIF profile fit a BCM88680; a Jericho has three.
OutAcKey profiled(U8 outLifProfile, Quillix::FapId fap) {
  OutAcFormat format(EedbArrFormat::etpsAc);
  format.outLifProfileIs(outLifProfile);
  format.vid1Is(100 + outLifProfile);
  return {{fap}, format, poolCommon, app};
}

OutAcKey nullOutAc(Quillix::FapId fap) { return {{fap}, {}, poolCommon, Hardware::Vorn::vtAppInvalid}; }

// Those of the allocation, and of a write that leaves out an out-AC that the chip cannot hold.
std::vector<std::string> tracesOf(const std::function<void()>& run) {
  const Zel::Capture capture;
  Zel::traceSettingIs("OutAcSm/0,SchanCmdTypesOutAc/0");
  run();
  Zel::traceSettingIs("");
  return capture.traces();
}

// The index goes back to its pool, the status and the entry go, and the request is served again once it is
// asked for on a chip that can take it.
TEST(OutAcJoiningFap, AJerichoKeyServedBeforeItsChipIsKnownIsWithdrawnWhenTheChipCannotTakeIt) {
  Switch box({Sim::jericho, notYetUp});
  const OutAcKey wide = profiled(8, 1);
  const OutAcKey narrow = profiled(3, 1);
  ASSERT_EQ(box.request(wide), 1);
  ASSERT_EQ(box.request(narrow), 2);

  const auto traces = tracesOf([&] {
    box.agent.addFap(1, Sim::jericho);
    box.agent.bringUp(1);
    box.agent.settle();
  });
  EXPECT_THAT(traces,
              Contains(HasSubstr(" cannot be written to its chip: withdrawn from FAP 1 (BCM88375_A0)")));
  EXPECT_EQ(traces.size(), 1);
  EXPECT_EQ(box.outAc.indexOf(wide), std::nullopt);
  EXPECT_FALSE(box.outAc.table.status->acEntryHas(wide));
  EXPECT_TRUE(box.allocSm().fapMgrSet()->manager(1)->isFree(poolCommon, 1));
  EXPECT_EQ(box.onChip(1, 1, acPair).ac1ActionVid1(), 0);
  EXPECT_EQ(box.onChip(1, 2, acPair).ac0ActionVid1(), 103);
  EXPECT_TRUE(box.outAc.table.status->acEntryHas(nullOutAc(1)));

  // Asked again, it stays out until the chip can take it.
  EXPECT_EQ(box.request(wide, 2), std::nullopt);
  box.agent.addFap(1, ChipType::bcm88680A0);
  EXPECT_EQ(box.request(wide, 3), 1);
  EXPECT_EQ(box.onChip(1, 1, acPair).ac1ActionOutlifProfile(), 8);

  // So again when the FAP is replaced by a chip that cannot take it.
  box.agent.addFap(1, Sim::jericho);
  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(wide), std::nullopt);
  EXPECT_EQ(box.request(profiled(1, 1)), 1);
  box.withdraw(wide);
  box.withdraw(narrow);
  EXPECT_EQ(box.request(profiled(2, 1)), 2);
}

TEST(OutAcJoiningFap, AJericho2KeyServedBeforeItsFapIsKnownAsAJerichoIsWithdrawnAndFreed) {
  Switch box({Sim::jericho2, notYetUp});
  box.agent.endStartup();
  ASSERT_EQ(box.request(key(1, 1)), 0);
  ASSERT_EQ(box.request(key(2, 1)), 1);
  box.outAc.request(key(3, 1));  // its answer comes after the chip is known

  const auto traces = tracesOf([&] {
    box.agent.addFap(1, Sim::jericho);
    box.agent.settle();
  });
  EXPECT_THAT(traces, Contains(HasSubstr("is for a FAP of a generation that the allocation does not serve: "
                                         "withdrawn from FAP 1 (BCM88375_A0)")));
  EXPECT_THAT(traces, Contains(HasSubstr("is for a FAP of a generation that the allocation does not serve: "
                                         "not served")));
  for (const U32 vid : {1, 2, 3}) EXPECT_EQ(box.outAc.indexOf(key(vid, 1)), std::nullopt) << vid;
  EXPECT_TRUE(box.outAc.table.status->acEntry().empty());
  EXPECT_EQ(box.outAc.blockAllocStatus->entriesInUse(1), 0);
  EXPECT_EQ(box.outAc.table.acInfo->shadowOf(poolCommon).acFormat(1, 0), EedbAcFormat());

  box.agent.restart();
  EXPECT_TRUE(box.outAc.table.startupStatus->acEntry().empty());
}

// An answer is checked against the chip again unless nothing of the chips changed since every pending
// request was made: here one was made before the chip became known, one after.
TEST(OutAcJoiningFap, AJericho2AnswerIsCheckedAgainWhenTheChipChangedAfterItsRequest) {
  Switch box({Sim::jericho2, notYetUp});
  box.agent.endStartup();
  box.outAc.request(key(1, 1));
  box.agent.addFap(1, Sim::jericho);
  box.outAc.request(key(2, 0));

  const auto traces = tracesOf([&] { box.agent.settle(); });
  EXPECT_THAT(traces, ElementsAre(HasSubstr("is for a FAP of a generation that the allocation does not "
                                            "serve: not served")));
  EXPECT_EQ(box.outAc.indexOf(key(1, 1)), std::nullopt);
  EXPECT_EQ(box.outAc.blockAllocStatus->entriesInUse(1), 0);
  EXPECT_EQ(box.outAc.indexOf(key(2, 0)), 0);

  // Requests made all on one chip status are answered as they were checked.
  box.outAc.request(key(3, 0));
  box.outAc.request(key(4, 0));
  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(key(3, 0)), 1);
  EXPECT_EQ(box.outAc.indexOf(key(4, 0)), 2);
}

// The shadow kept the key while the chip was unknown, and lets go of it with the withdrawal although the
// Jericho2 lacks the table: a Jericho that takes the FAP's place later is not downloaded the out-AC.
TEST(OutAcJoiningFap, AJerichoKeyWithdrawnFromAJericho2LeavesNothingForTheChipAfterIt) {
  Switch box({Sim::jericho, notYetUp});
  ASSERT_EQ(box.request(key(7, 1)), 1);
  const auto& shadow = box.outAc.table.acInfo->shadowOf(poolCommon);
  ASSERT_NE(shadow.acFormat(1, 1), EedbAcFormat());

  box.agent.addFap(1, Sim::jericho2);
  box.agent.settle();
  EXPECT_EQ(box.outAc.indexOf(key(7, 1)), std::nullopt);
  EXPECT_EQ(shadow.acFormat(1, 1), EedbAcFormat());

  box.agent.addFap(1, Sim::jericho);
  box.agent.bringUp(1);
  box.agent.settle();
  EXPECT_EQ(box.onChip(1, 1, acPair).ac1ActionVid1(), 0);
  EXPECT_EQ(box.request(key(8, 1)), 1);
  EXPECT_EQ(box.onChip(1, 1, acPair).ac1ActionVid1(), 8);
}

// A reserved out-AC is the machine's own, on every FAP of the first generation. A FAP whose chip turns out to
// be a Jericho2, at the start or later, holds none; a Jericho that takes its place later is given every one,
// as at a start, and a request still gets none of their indices.
TEST(OutAcJoiningFap, AJerichoThatTakesTheFapOfAJericho2GetsTheReservedOutAcs) {
  const OutAcReservedEntry reserved(5, OutAcFormat(EedbAcFormat(EedbArrFormat::etpsAc, 9, 0, 0)));
  const OutAcKey reservedKey({1}, reserved.format(), poolCommon, Hardware::Vorn::vtAppInvalid);
  for (const ChipType atStart : {notYetUp, Sim::jericho2}) {
    SCOPED_TRACE(atStart == notYetUp ? "a Jericho2 after the start" : "a Jericho2 from the start");
    Switch box({Sim::jericho, atStart});
    box.outAc.reservedConfig->entryIs(reserved);
    box.agent.addFap(1, Sim::jericho2);
    box.agent.settle();
    const auto& status = *box.outAc.table.status;
    EXPECT_FALSE(status.acEntryHas(nullOutAc(1)));
    EXPECT_FALSE(status.acEntryHas(reservedKey));

    box.agent.addFap(1, Sim::jericho);
    box.agent.settle();
    EXPECT_TRUE(status.acEntryHas(nullOutAc(1)));
    EXPECT_TRUE(status.acEntryHas(reservedKey));
    EXPECT_EQ(box.onChip(1, 5, acPair).ac1ActionVid1(), 9);
    EXPECT_EQ(box.onChip(0, 5, acPair).ac1ActionVid1(), 9);
    EXPECT_EQ(box.request(key(8, 1)), 1);
    EXPECT_EQ(box.request(key(9, 1)), 2);
  }
}

struct Generations {
  ChipType first, joining;
};

// FAP 0 comes first and FAP 1, of the other generation, later. The allocation keeps to the first one's
// generation: a key for the one that joined is refused and nothing reaches its chip. A restart allocates for
// the oldest FAP, which is then the Jericho.
TEST(OutAcJoiningFap, AFapOfTheOtherGenerationThatComesUpLaterGetsNoOutAc) {
  for (const auto& [first, joining] :
       {Generations{Sim::jericho, Sim::jericho2}, {Sim::jericho2, Sim::jericho}}) {
    SCOPED_TRACE(first == Sim::jericho ? "Jericho first" : "Jericho2 first");
    Switch box({first, notYetUp});
    const OutAcIndex onFirst = first == Sim::jericho ? 1 : 0;
    ASSERT_EQ(box.request(key(11)), onFirst);
    const Sim::Words firstRow = box.agent.chips->read(box.outAc.table.placeOf(0, onFirst));

    box.agent.addFap(1, joining);
    box.agent.bringUp(1);
    box.agent.settle();
    const auto traces = tracesOf([&] { EXPECT_EQ(box.request(key(12, 1)), std::nullopt); });
    EXPECT_THAT(traces,
                Contains(HasSubstr("is for a FAP of a generation that the allocation does not serve")));
    EXPECT_EQ(box.agent.chips->tableOf(box.outAc.table.placeOf(1, 0)).size(), 0);
    EXPECT_FALSE(box.outAc.table.status->acEntryHas(nullOutAc(1)));
    EXPECT_EQ(box.agent.chips->read(box.outAc.table.placeOf(0, onFirst)), firstRow);

    box.agent.restart();
    box.agent.settle();
    EXPECT_EQ(box.outAc.indexOf(key(11)), first == Sim::jericho ? std::optional(onFirst) : std::nullopt);
    EXPECT_EQ(box.outAc.indexOf(key(12, 1)), first == Sim::jericho ? std::nullopt : std::optional(1));
    if (first == Sim::jericho2) {
      EXPECT_EQ(box.onChip(1, 1, acPair).ac1ActionVid1(), 12);
    }
  }
}

// A write for a FAP whose chip is not known yet that is still on the ring when the chip comes up of the other
// generation is not sent to it: a Jericho2 entry with a next out-LIF ended the process on a Jericho, and the
// others left a row that the withdrawal of the out-AC does not clear.
TEST(OutAcJoiningFap, AWriteUnderWayWhenAChipOfTheOtherGenerationComesUpIsNotSentToIt) {
  OutAcKey linked({1}, {EedbArrFormat::etpsAcWithNextOutlif, 12, 0, 0}, poolCommon, app);
  linked.innerOutlifIs(0x345);
  const struct {
    Generations chips;
    OutAcKey acKey;
    const char* left;
  } cases[] = {{{Sim::jericho2, Sim::jericho}, key(11, 1), "out-AC 0 is not sent to FAP 1 (BCM88375_A0)"},
               {{Sim::jericho2, Sim::jericho}, linked, "out-AC 0 is not sent to FAP 1 (BCM88375_A0)"},
               {{Sim::jericho, Sim::jericho2}, key(11, 1), "out-AC 1 is not sent to FAP 1 (BCM88690_B0)"}};
  for (const auto& [chips, acKey, left] : cases) {
    SCOPED_TRACE(acKey);
    Switch box({chips.first, notYetUp});
    box.agent.endStartup();
    box.agent.chips->hold();
    box.outAc.request(acKey);
    box.agent.settle();
    const auto traces = tracesOf([&] {
      box.agent.addFap(1, chips.joining);
      box.agent.chips->release();
      box.agent.settle();
    });
    EXPECT_THAT(traces, Contains(Zel::join({"OutAcWriteCmd::reaches ", left, ", which cannot hold it"})));
    EXPECT_EQ(box.outAc.indexOf(acKey), std::nullopt);
    EXPECT_EQ(box.agent.chips->tableOf(box.outAc.table.placeOf(1, 0)).size(), 0);
  }
}

// After a kill the agent comes up over the same state directory with both FAPs known from the start.
TEST(OutAcJoiningFap, AfterAKillASwitchThatAJerichoJoinedServesTheJericho) {
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch box({Sim::jericho2, notYetUp}, {}, directory.path());
    ASSERT_EQ(box.request(key(11)), 0);
    ASSERT_EQ(box.request(key(12)), 1);
    box.agent.addFap(1, Sim::jericho);
    box.agent.bringUp(1);
    box.agent.settle();
    Support::killSelf();
  });
  Switch box({Sim::jericho2, Sim::jericho}, {}, directory.path());
  EXPECT_EQ(box.request(key(12)), std::nullopt);
  EXPECT_EQ(box.request(key(13, 1)), 1);
  EXPECT_EQ(box.onChip(1, 1, acPair).ac1ActionVid1(), 13);
}

// A new process that finds the FAP of the highest id out counts it still, as the layout does: it comes back
// with its null and reserved out-ACs held, and no request gets their indices.
TEST(OutAcJoiningFap, AFapPastThoseAtAStartComesBackToItsReservedOutAcs) {
  const OutAcReservedEntry reserved(5, OutAcFormat(EedbAcFormat(EedbArrFormat::etpsAc, 9, 0, 0)));
  const Sim::TemporaryDirectory directory;
  {
    const Switch before({Sim::jericho, Sim::jericho}, {}, directory.path());
  }
  Switch box({Sim::jericho}, {}, directory.path());
  ASSERT_EQ(box.agent.vornStatus->maxFaps(), 1);
  box.outAc.reservedConfig->entryIs(reserved);
  box.agent.addFap(1, Sim::jericho);
  box.agent.settle();
  std::vector<U32> given;
  for (U32 vid = 20; vid < 26; ++vid)
    given.push_back(box.request(key(vid, 1)).value_or(OutAcIndex()).value());
  EXPECT_THAT(given, ElementsAre(1, 2, 3, 4, 6, 7));
  EXPECT_EQ(box.onChip(1, 5, acPair).ac1ActionVid1(), 9);
}

// The table manager refills a chip that comes up from the status, which a host may have written by name.
TEST(OutAcJoiningFap, AChipThatComesUpGetsOnlyTheOutAcsThatItCanHold) {
  Switch box({Sim::jericho2});
  ASSERT_EQ(box.request(key(1)), 0);
  OutAcKey unlinked({0}, OutAcFormat(EedbArrFormat::etpsAcWithNextOutlif), poolCommon, app);
  box.outAc.table.status->acEntryIs({unlinked, 1});
  const Sim::Words row = box.agent.chips->read(box.outAc.table.placeOf(0, 0));

  const Zel::Capture capture;
  Zel::traceSettingIs("VornTunnelMdbTypes/0");
  box.agent.chips->wipe(0);
  box.agent.bringUp(0);
  box.agent.settle();
  Zel::traceSettingIs("");
  EXPECT_THAT(capture.traces(),
              Contains(HasSubstr("is not sent to FAP 0 (BCM88690_B0), which cannot hold it")));
  EXPECT_EQ(box.agent.chips->read(box.outAc.table.placeOf(0, 0)), row);
  EXPECT_EQ(box.agent.chips->tableOf(box.outAc.table.placeOf(0, 0)).size(), 1);
}

// The shadows and the bitmaps were laid out for the FAP count at the start.
TEST(OutAcJoiningFap, AFapBeyondTheCountAtTheStartGetsNoOutAc) {
  for (const ChipType chip : {Sim::jericho2, Sim::jericho}) {
    Switch box({chip});
    box.agent.addFap(1, chip);
    box.agent.bringUp(1);
    box.agent.settle();
    const auto traces = tracesOf([&] { EXPECT_EQ(box.request(key(1, 1)), std::nullopt); });
    EXPECT_THAT(traces, Contains(HasSubstr("names no single FAP of the system")));
    EXPECT_EQ(box.request(key(1, 0)), chip == Sim::jericho ? 1 : 0);
  }
}

}  // namespace
}  // namespace OutAcTest
