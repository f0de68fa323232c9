#include "tests/glem/Fixture.h"

namespace GlemTest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(Glem, AFlushSparesTapAggregationAndAFlushRequestWritesEverythingAgain) {
  setEachKind();
  glem.sm->flushGlemTable();
  EXPECT_EQ(ring.enqueueVersion(), 4 + 2 * 24576);
  EXPECT_EQ(chip(), (Entries{{tapTop, 13}}));
  EXPECT_EQ(glem.table->entryCount(), 1);

  glem.flushRequest->reqCountInc();
  EXPECT_THAT(batches(), ElementsAre(2, 2, 2, 2));
  EXPECT_EQ(chip(), eachKind);

  agent.chips->wipe(0);
  agent.bringUp(0);
  EXPECT_EQ(chip(), eachKind);
}

TEST(GlemMixed, AFlushGoesByFapNameAndHasNoOamRangeOnTheFirstGeneration) {
  Switch s({Sim::jericho, Sim::jericho2});
  s.agent.vornStatus->fapIs(0, FapRevision::of(Sim::jericho), "Last");
  s.agent.settle();  // a FAP that joins anew is cleared
  s.glem.sm->flushGlemTable();
  std::vector<U32> expected(24576, 2);
  expected.insert(expected.end(), 20480, 1);
  EXPECT_TRUE(s.batches() == expected);

  // Only the second generation holds the OAM class: a request on the first is not served, nor is an entry
  // that the agent sets in the status by name written again.
  s.agent.settle();
  s.set(oam(1), {0, 100});
  s.set(oam(2, 1), {1, 101});
  EXPECT_THAT(s.batches(), ElementsAre(2));
  EXPECT_THAT(s.status.glemEntryOamPortVlanIntf(), testing::SizeIs(1));
  s.status.glemEntryOamPortVlanIntfIs(
      oam(1), {FapGlobalOutlif(0x15fff, 0).glemKey(), EmLocalOutlif(0, 100).glemPayload()});
  s.agent.settle();
  s.glem.sm->downloadGlemTable();
  EXPECT_THAT(s.batches(), ElementsAre(2)) << "the class is only written again on the second generation";
}

TEST_F(Glem, TheAuditDeletesAnEntryThatDiffersAndWritesNone) {
  setEachKind();
  glem.sm->fapWriteGlem({FapGlobalOutlif(l2Top, 0).glemKey(), EmLocalOutlif(0, 99).glemPayload()});
  glem.sm->flushGlemRange(0, pwxTop, 1);
  glem.sm->audit();
  EXPECT_EQ(chip(), (Entries{{tapTop, 13}, {oamTop, 14}}));
}

TEST_F(Glem, AnInvalidEntryIsNeverWritten) {
  EXPECT_THROW(glem.sm->fapWriteGlem({}), Zel::RangeError);
  status.glemEntryL2SubIntfIs(l2(1), {FapGlobalOutlif(l2Top, 0).glemKey(), GlemPayload()});
  glem.sm->downloadGlemTable();
  EXPECT_THAT(batches(), IsEmpty());
}

TEST_F(Glem, WithoutAGlemOnlyASimulationKeepsTheCopy) {
  const auto properties = agent.fapRevProperties->properties(majorBcm88690);
  properties->supportedTableDel(TableType::glem);
  const auto tableSize = [&] { return createGlemTable(agent.vornStatus, agent.fapRevProperties)->size(); };
  EXPECT_EQ(tableSize(), 131072);
  properties->glemEntriesPerFapIs(0);
  EXPECT_EQ(tableSize(), 0);
  set(l2(1), {0, 100});
  EXPECT_EQ(glem.table->entryCount(), 0);

  setenv("SIMULATION_VMID", "", 1);
  EXPECT_EQ(tableSize(), 8192);
  set(l2(2), {0, 200});
  unsetenv("SIMULATION_VMID");
  EXPECT_EQ(glem.table->entryCount(), 1);
  EXPECT_EQ(statusCount(), 2);
  EXPECT_THAT(batches(), IsEmpty());
}

// The copy is as large as the layout in force has it: a start while the Jericho, FAP 1, is out makes it as
// large as the start before, in the same process or a new one; a cold start sizes it for the chips present.
TEST(GlemMixed, TheCopyIsSizedForTheLayoutNotForTheFapsPresent) {
  const auto sizeOf = [](const Switch& s) {
    s.agent.fapRevProperties->typeProperties(fapTypeJericho)->glemEntriesPerFapIs(16384);
    return createGlemTable(s.agent.vornStatus, s.agent.fapRevProperties)->size();
  };
  const Sim::TemporaryDirectory directory;
  {
    Switch both({Sim::jericho2, Sim::jericho}, directory.path());
    EXPECT_EQ(sizeOf(both), 2 * 16384);
    both.agent.removeFap(1);
    both.agent.restart();
    EXPECT_EQ(sizeOf(both), 2 * 16384) << "restarted";
  }
  EXPECT_EQ(sizeOf(Switch({Sim::jericho2}, directory.path())), 2 * 16384) << "a new process";
  EXPECT_EQ(sizeOf(Switch({Sim::jericho2})), 65536) << "a cold start";
}

}  // namespace
}  // namespace GlemTest
