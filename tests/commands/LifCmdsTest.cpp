#include "base/zel/Output.h"
#include "base/zel/Trace.h"
#include "commands/AradLifWriteCmd.h"
#include "commands/LifProfileAttributesWriteCmd.h"
#include "tests/commands/Switch.h"
#include "types/InLifCapacity.h"

namespace Hardware::VornTunnel {
namespace {

using namespace CommandTest;
using testing::ElementsAre;

const AradLifAcMp circuit({0x1234, 0x18000000007, 0x55, 0x300000000000000});

Ptr<AradLifWriteCmd> lifWrite(const Switch& system, bool isHwIndex, VornLifIndex sw, VornHwLifIndex hw,
                              const AradLifEntry& entry = circuit) {
  return aradLifWriteCmdFactory(allFaps, system.status, isHwIndex, sw, hw, entry, {}, system.properties);
}

TEST(InLifWrite, EachGenerationGetsItsWholeEntryInTheRowOfTheOldest) {
  const Switch system{8, 10};
  const auto cmd = lifWrite(system, false, {5, 2}, {});
  EXPECT_THAT(system.sent(cmd), ElementsAre(testing::StartsWith("0.0 9/0/71/16 @2010008 "),
                                            testing::StartsWith("1.0 9/10/1/80 @10008 ")));
  EXPECT_EQ(cmd->dwc_write(), 6u);
  // The software form ignores the row given with it.
  EXPECT_EQ(system.sent(lifWrite(system, false, {5, 2}, {77, 2})), system.sent(cmd));

  const struct {
    U8 words;
    U32 entryIndex, entryBits;
  } expected[] = {{6, 8, 128}, {22, 0x10008, 180}};
  for (auto& [route, cmdlet] : system.messages(cmd)) {
    const Vorn::FapRevision revision = system.status->fapRevision(route.fap);
    EXPECT_EQ(route.wordCount, expected[route.fap].words);
    EXPECT_EQ(route.managedTable, VornMdb::ManagedTableId{23});
    SchanCmdletBuf image{{cmdlet.words[0], cmdlet.words[1]}};
    circuit.writeToChipFormat(revision.chipType(), image.data());
    EXPECT_THAT(cmdlet.words, testing::ElementsAreArray(image.words));

    U32 entryIndex = 0, entryBits = 0;
    cmd->fillMdbSchanCmdlet(&cmdlet, revision, 0, entryIndex, entryBits);
    EXPECT_EQ(entryIndex, expected[route.fap].entryIndex);
    EXPECT_EQ(entryBits, expected[route.fap].entryBits);
    EXPECT_EQ(cmd->entryIndexOn(revision), expected[route.fap].entryIndex);
  }
}

// The layout is the one that the start set for the switch: a Jericho that joined since does not change it,
// nor do any number of in-LIF capacities made for the status.
TEST(InLifWrite, TheRowsFollowTheLayoutWhateverCapacitiesExist) {
  Switch system{10};
  system.start();
  system.status->fapIs(1, Vorn::FapRevision::of(ChipType::bcm88375A0));
  const auto sent = [&] { return system.sent(lifWrite(system, false, {5, 2}, {})); };
  const std::vector<std::string> alone = sent();
  EXPECT_THAT(alone, ElementsAre(testing::StartsWith("0.0 9/10/1/80 @10005 ")));
  const auto first = inLifCapacityFactory(system.status, nullptr, true, 16);
  EXPECT_EQ(sent(), alone);
  const auto second = inLifCapacityFactory(system.status, nullptr, true, 64);
  EXPECT_EQ(sent(), alone);
}

TEST(InLifWrite, TheHardwareFormIgnoresTheSoftwareIndex) {
  const Switch system{8};
  EXPECT_THAT(system.sent(lifWrite(system, true, {5, 2}, {77, 1}, {})),
              ElementsAre("0.0 9/0/71/16 @200804d 0 0 0 0"));
}

TEST(InLifWrite, TheTypeChoosesTheGenerations) {
  const Switch system{8, 10};
  // By type: the first generation, the second, both, or neither.
  const std::string_view generations = "1bb-b--1bbbb1b222b22222222222222-";
  const std::map<char, std::vector<U32>> maskTypes{
      {'1', {3, 4, 5}}, {'2', {6, 7, 8, 9, 10}}, {'b', {3, 4, 5, 6, 7, 8, 9, 10}}};
  for (U32 type = 0; type < generations.size(); ++type) {
    SCOPED_TRACE(type);
    const auto cmd = lifWrite(system, true, {}, {0, 1}, AradLifEntry(LifType{type}));
    if (generations[type] == '-') {
      EXPECT_DEATH(cmd->fapMaskTypesList(), "Unsupported LIF type: ");
    } else {
      EXPECT_EQ(numbersOf(cmd->fapMaskTypesList()), maskTypes.at(generations[type]));
      EXPECT_EQ(system.sent(cmd).size(), generations[type] == 'b' ? 2u : 1u);
    }
  }
}

TEST(InLifWrite, AnIncompleteCommandStopsWhenItIsFilled) {
  const Switch system{10};
  EXPECT_DEATH(system.sent(lifWrite(system, true, {5, 2}, {})), "hwLifIndex is not set");
  EXPECT_DEATH(system.sent(lifWrite(system, false, {}, {5, 2})), "swLifIndex is not set");
  EXPECT_DEATH(system.sent(lifWrite(system, true, {}, {5, 4})), "< AradLifBank::lifBankMax");
  EXPECT_DEATH(
      system.sent(aradLifWriteCmdFactory(allFaps, system.status, true, {}, {5, 2}, circuit, {}, nullptr)),
      "fapRevProperties");
  system.properties->propertiesDelAll();
  EXPECT_DEATH(system.sent(lifWrite(system, true, {}, {5, 2})), "No properties for ");
}

// A chip that came up after a write was made is left out of an entry that it cannot hold, where the fill
// ended the process or wrote half the entry: a row past the bank of a Jericho with half the rows, an entry
// of an extended bank in the second generation's layout, which gives it no additional-data row on a Jericho,
// or an even entry of an extended bank whose additional data lies in the row after the last of that bank.
// The layout is that of the FAPs present at the start.
TEST(InLifWrite, AnEntryThatAChipComeUpSinceCannotHoldIsNotSentToIt) {
  const struct {
    U8 first, second, joining;
    VornHwLifIndex row;
    bool sent;
  } cases[] = {{4, 0, 6, {28673, 1}, false}, {4, 0, 6, {16383, 1}, true}, {4, 0, 6, {16383, 2}, false},
               {4, 0, 6, {16384, 2}, false}, {4, 0, 6, {16382, 2}, true}, {4, 0, 6, {16381, 3}, true},
               {10, 0, 4, {5, 2}, false},    {10, 0, 4, {5, 1}, true},    {10, 4, 4, {5, 2}, true}};
  for (const auto& [first, second, joining, row, sent] : cases) {
    SCOPED_TRACE(row);
    Switch system{first};
    if (second) system.status->fapIs(1, Vorn::FapRevision::of(ChipType{second}));
    system.start();
    const auto cmd = lifWrite(system, true, {}, row);
    system.status->fapIs(1, Vorn::FapRevision::of(ChipType{joining}));
    const Zel::Capture capture;
    Zel::traceSettingIs("SchanCmdTypes/0");
    EXPECT_EQ(system.sent(cmd).size(), sent ? 2u : 1u);
    Zel::traceSettingIs("");
    std::vector<std::string> traced;
    if (!sent) {
      traced.push_back(Zel::join({"AradLifWriteCmd::reaches ", circuit, " of row ", row,
                                  " is not sent to FAP 1 (", ChipType{joining}, "), which cannot hold it"}));
    }
    EXPECT_THAT(capture.traces(), testing::ElementsAreArray(traced));
  }
}

TEST(LifProfileWrite, ReachesEveryJericho2Core) {
  const Switch system{8, 10};
  EXPECT_THAT(system.sent(lifProfileAttributesWriteCmdFactory(allFaps, system.status, 255, 2)),
              ElementsAre("1.0 9/18/2/4 @8200ff 2", "1.1 9/0/10/4 @8200ff 2"));
}

}  // namespace
}  // namespace Hardware::VornTunnel
