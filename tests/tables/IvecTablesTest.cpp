/*
 * Checks the IVEC, IVECT, header size and TPID tables on a switch with a Jericho as FAP 0 and a
 * Jericho2 as FAP 1, which differ in row layout, number of copies and the values they can hold.
 * The batch that a shadow returns for an edit reaches the chips only once it is sent on the vt
 * ring. A download instead rebuilds a wiped chip from the entries, and the tests compare both
 * routes with exact chip words.
 */
#include <gmock/gmock.h>

#include "accessors/FheiIveSizeReg.h"
#include "accessors/GlobalTpid.h"
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "commands/IvecCmds.h"
#include "sim/Agent.h"
#include "sim/IvecSection.h"
#include "sim/TpidSection.h"

namespace Hardware::VornTunnel {
namespace {

using namespace Vorn;
using Sim::Words;
using testing::ElementsAre, testing::HasSubstr, testing::ThrowsMessage;

class IvecTables : public testing::Test {
 protected:
  // The member initializers run before this body, in declaration order, so both sections are in
  // place when the agent starts. The agent must stay declared first.
  IvecTables() { agent.start(); }

  void send(const Ptr<Quillix::SchanCmds>& batch) {
    agent.rings.vt.config->send(batch);
    agent.settle();
  }

  Sim::Agent agent{{Sim::jericho, Sim::jericho2}};
  Sim::IvecSection& ivecs = agent.add<Sim::IvecSection>(/*withLlvp=*/false);
  Sim::TpidSection& tpids = agent.add<Sim::TpidSection>();
};

TEST_F(IvecTables, AnEditReachesEveryCopyOfEachGeneration) {
  IvecFormat format;
  format.tagsToRemoveIs(2);
  format.outerVidSrcIs(VidSource::editVid1);
  agent.settle();
  send(ivecs.ivecShadow->addEntry(63, format));
  for (const U8 variant : {0, 1}) {
    // One batch serves both generations, but the same format is 0x100060 on the Jericho and
    // 0x80018 on the Jericho2, where a third copy is checked too.
    EXPECT_EQ(agent.chips->row<Hardware::IvecTable>(0, 63, {1, variant}), Words{0x100060});
  }
  for (const U8 variant : {0, 1, 2}) {
    EXPECT_EQ(agent.chips->row<Hardware::IvecTable>(1, 63, {1, variant}), Words{0x80018});
  }
}

TEST_F(IvecTables, ARowWriteCarriesTheSevenNeighbours) {
  agent.settle();
  for (const U32 profile : {7, 8, 15, 16}) send(ivecs.ivectShadow->addEntry(profile, 2, profile + 20));
  // The second key selects another row (3 * 8 + 9 / 8 = 0x19), so 99 must not turn up beside
  // profile 13.
  send(ivecs.ivectShadow->addEntry(9, 3, 99));
  send(ivecs.ivectShadow->addEntry(13, 2, 127));

  // Profiles 8 to 15 share a row, with 13 at position 13 % 8 = 5. Positions 0 and 7 keep the 28
  // and 35 sent before. 128 marks a position without an entry and reaches the chip as 0.
  EXPECT_EQ(
      ivecs.ivectShadow->getWriteCmdData({13, 2}),
      IvectWriteCmdData("[[0, 28], [1, 128], [2, 128], [3, 128], [4, 128], [5, 127], [6, 128], [7, 35]]"));
  for (const U8 variant : {0, 1}) {
    const auto row = agent.chips->fields<Hardware::IvectTable>(1, 0x11, {.variant = variant});
    EXPECT_THAT((std::array{row.ivec0(), row.ivec1(), row.ivec5(), row.ivec7()}),
                ElementsAre(28, 0, 127, 35));
  }
  // Profile 7 still reads 7 + 20 here: the later writes for profiles 8 and up did not overwrite
  // it.
  EXPECT_EQ(agent.chips->row<Hardware::IvectTable>(0, 0x17), Words{27});
}

TEST(IvectRows, LeadBackToTheirKeys) {
  // On a Jericho 0x9b is 128 + 3 * 8 + 3: the flag, the second key and the profile.
  EXPECT_EQ(IvectTable::tableIndexToIvectIndex(0x9b, fapTypeJericho), IvectIndex(3, 3, true));
  // On a Jericho2 0x1b5 is 256 + 22 * 8 + 5, and group 5 of eight profiles leads back to its first
  // profile, 40.
  EXPECT_EQ(IvectTable::tableIndexToIvectIndex(0x1b5, fapTypeJericho2), IvectIndex(40, 22, true));
  for (const auto& [row, type] :
       {std::pair{256u, fapTypeJericho}, {512, fapTypeJericho2}, {~0u, fapTypeJericho}}) {
    EXPECT_THROW(IvectTable::tableIndexToIvectIndex(row, type), Zel::RangeError) << row << ' ' << type;
  }
  EXPECT_EQ(IvectTable::tableIndexToIvectIndex(511, fapTypeJericho2).hwIndex(fapTypeJericho2), 511);
}

TEST_F(IvecTables, ADownloadRestoresWhatSingleWritesPutThere) {
  agent.settle();
  IvecFormat format;
  format.innerVidSrcIs(VidSource::editVid1);
  ivecs.config->ivecAppRequestSetIs(1)->ivecRequestIs({0, {{15, format}}});
  ivecs.config->ivecAppRequestSetIs(1)->ivecRequestIs({63, {{31, format}}});
  send(ivecs.ivecShadow->addEntry(127, format));
  tpids.tpidIs(5, 0x9100);
  agent.settle();
  // The image covers both chips, so a row that a download misses, changes or adds makes the
  // comparison fail.
  const Sim::Image written = agent.chips->image();

  for (const int fap : {0, 1}) {
    agent.chips->wipe(fap);
    agent.bringUp(fap);
  }
  agent.settle();
  EXPECT_TRUE(agent.chips->image() == written);
}

// Whatever the entries hold, a download sends each chip only what it can hold, and names once each entry that
// it leaves out there. A Jericho2 row keeps the neighbours that it can hold.
TEST_F(IvecTables, ADownloadSendsEachChipOnlyWhatItCanHold) {
  agent.settle();
  IvecFormat wide;
  wide.outerTpidIndexIs(7);
  // Set in the entries and not through the shadow, so no write is sent and the download is the
  // first to carry these values.
  ivecs.ivecEntries->ivecFormatIs(5, wide);
  ivecs.ivectEntries->ivecIndexIs({12, 2}, 5);
  ivecs.ivectEntries->ivecIndexIs({3, 2}, 75);
  const Zel::Capture output;
  Zel::traceSettingIs("HwTableAccess/0");
  for (const int fap : {0, 1}) {
    agent.chips->wipe(fap);
    agent.bringUp(fap);
  }
  agent.settle();
  Zel::traceSettingIs("");

  for (const U8 variant : {0, 1}) {
    EXPECT_EQ(agent.chips->row<Hardware::IvecTable>(0, 5, {.variant = variant}), Words{0});
    EXPECT_EQ(agent.chips->fields<Hardware::IvectTable>(1, 0x11, {.variant = variant}).ivec4(), 5);
    EXPECT_EQ(agent.chips->fields<Hardware::IvectTable>(1, 0x10, {.variant = variant}).ivec3(), 75);
  }
  for (const U8 variant : {0, 1, 2}) {
    EXPECT_EQ(agent.chips->row<Hardware::IvecTable>(1, 5, {.variant = variant}), Words{7});
  }
  EXPECT_EQ(agent.chips->row<Hardware::IvectTable>(0, 0x13), Words{0});
  // One trace for IVEC 5 and one for the 75 at {3, 2}; the number of copies does not multiply
  // them.
  EXPECT_THAT(output.traces(), testing::Contains(HasSubstr("which cannot hold it")).Times(2));
  EXPECT_THAT(output.traces(), testing::Contains(HasSubstr("IVEC 5 ")));
}

// A Jericho2 is sent the first copy of the IVECT whole, then the second.
TEST_F(IvecTables, AnIvectDownloadSendsEachCopyWholeBeforeTheNext) {
  agent.settle();
  send(ivecs.ivectShadow->addEntry(13, 2, 99));
  // onWrite reports a place, so this map leads back from a place to its copy and row. Writes to
  // other tables are not found in it and are skipped.
  std::map<Sim::Place, std::pair<U8, U32>> rows;
  for (const U8 variant : {0, 1}) {
    for (U32 row = 0; row < 512; ++row) {
      rows[agent.chips->placeOf<Hardware::IvectTable>(1, row, {.variant = variant})] = {variant, row};
    }
  }
  std::vector<std::pair<U8, U32>> written;
  agent.chips->onWrite = [&](const Sim::Place& place, const Words&, const Words& after) {
    const auto row = rows.find(place);
    if (row == rows.end()) return;
    written.push_back(row->second);
    if (row->second.second == 0x11) {
      // A row packs eight fields of 7 bits. Position 5 begins at bit 35, which is bit 3 of the
      // second word.
      EXPECT_EQ(after, (Words{0, 99 << 3})) << "profile 13 at bit 35, in copy " << int{row->second.first};
    }
  };
  agent.chips->wipe(1);
  agent.bringUp(1);
  agent.settle();

  ASSERT_EQ(written.size(), 1024);
  for (U32 n = 0; n < 1024; ++n) ASSERT_EQ(written[n], std::pair(U8(n / 512), n % 512)) << n;
}

TEST_F(IvecTables, AnUnsupportedFapCostsIvectItsRevisionAndTheOthersTheWholeMask) {
  const auto counts = [&](const Quillix::Fapmask& faps) {
    return std::array{ivecs.ivecShadow->download("any", faps)->cmdCount(),
                      ivecs.ivectShadow->download("any", faps)->cmdCount(),
                      ivecs.fheiIveSizeShadow->download("any", faps)->cmdCount(),
                      tpids.shadow->download("any", faps)->cmdCount()};
  };
  // IVEC needs 3 copies of 128 entries for each of these masks. IVECT needs 256 rows for the
  // Jericho and 2 copies of 512 for the Jericho2, which add up to 1280. The 15 TPID writes are 3
  // registers in 5 copies. The last two tables each lack support on one of the FAPs, so the mixed
  // mask gets nothing.
  EXPECT_THAT(counts({0}), ElementsAre(384, 256, 1, 0));
  EXPECT_THAT(counts({1}), ElementsAre(384, 1024, 0, 15));
  EXPECT_THAT(counts({0, 1}), ElementsAre(384, 1280, 0, 0));

  const auto batch = ivecs.ivecShadow->download("any", {1});
  // A copy takes 128 commands, so command 129 is entry 1 of the second one. The reference points
  // into batch, which must stay alive.
  const auto& secondCopy = Pilko::checkedCast<IvecWriteCmd>(*batch->cmd(129));
  EXPECT_EQ(secondCopy.variant(), 1);
  EXPECT_EQ(secondCopy.ivecIndex(), 1);

  for (const TableType table : {TableType::ivec, TableType::ivect}) {
    agent.fapRevProperties->typeProperties(fapTypeJericho)->supportedTableDel(table);
  }
  EXPECT_THAT(counts({0, 1}), ElementsAre(0, 1024, 0, 0));
}

TEST_F(IvecTables, TheSizeRegisterIsWrittenWholeFromUnmaskedSizes) {
  send(ivecs.fheiIveSizeShadow->writeEntry(5, 2));
  // Each IVEC has two bits. Entry 5 lies at bits 10 and 11, so going from 1 to 2 turns 0x55555555
  // into 0x55555955.
  EXPECT_THAT(ivecs.fheiIveSizeShadow->serializeFheiIvecSize().words,
              ElementsAre(0x55555955, 0x55555555, 0x55555555, 0x55555555, 0, 0, 0, 0));
  EXPECT_EQ(agent.chips->row<FheiIveSizeReg>(0, 0).at(0), 0x55555955);

  send(ivecs.fheiIveSizeShadow->writeEntry(15, 8));
  // 8 does not fit in two bits and is not masked. Shifted to bit 30 it leaves entry 15 at 0 and
  // sets bit 1 of the next word, which becomes 0x55555557.
  EXPECT_THAT(ivecs.fheiIveSizeShadow->serializeFheiIvecSize().words,
              ElementsAre(0x15555955, 0x55555557, 0x55555555, 0x55555555, 0, 0, 0, 0));

  // A write rebuilds the whole register, so one missing size ends the process even when a
  // different entry is written.
  ivecs.fheiIveSizes->fheiIveSizeDel(63);
  EXPECT_DEATH(ivecs.fheiIveSizeShadow->writeEntry(0, 1),
               "IvecSm must define the FHEI IVEC header size for every IVEC");
}

TEST(FheiIveSizes, FillTheWholeRegisterWhereTheOldestFapIsAJericho2) {
  Sim::Agent agent({Sim::jericho2});
  const auto& ivecs = agent.add<Sim::IvecSection>(/*withLlvp=*/false);
  agent.start();
  for (U16 index = 0; index < 128; ++index) ivecs.fheiIveSizes->fheiIveSizeIs(index, 2);
  EXPECT_THAT(ivecs.fheiIveSizeShadow->serializeFheiIvecSize().words, testing::Each(0xaaaaaaaa));
}

TEST_F(IvecTables, ATpidWriteCarriesTheOtherHalfOfItsRegisterToAllCopies) {
  agent.settle();
  // This changes the shadow alone. The write of entry 3 then carries entry 2 along in the low half
  // of their shared register.
  tpids.shadow->updateEntry(2, 0x8100);
  send(tpids.shadow->writeEntry(3, 0x88a8));
  for (U8 variant = 0; variant < 5; ++variant) {
    EXPECT_EQ(agent.chips->row<GlobalTpid_2_3>(1, 0, {.variant = variant}), Words{0x88a88100});
  }
  EXPECT_EQ(tpids.shadow->entryDel(2), 0x8100);
  EXPECT_EQ(tpids.shadow->regValue(1), 0x88a80000);

  EXPECT_THAT([&] { tpids.shadow->writeEntry(6, 1); },
              ThrowsMessage<Zel::RangeError>(HasSubstr("cannot access index 6 of an array with size 6")));
  EXPECT_THAT([&] { tpids.shadow->regValue(3); },
              ThrowsMessage<Zel::RangeError>(HasSubstr("TpidIndex::null")));

  // A sixth copy, which no chip has, set by name.
  const Zel::Any shadow(tpids.shadow);
  shadow.call("regVariantCountIs", {6});
  EXPECT_THAT([&] { shadow.call("writeEntry", {3, 0x9100}); },
              ThrowsMessage<Zel::RangeError>(HasSubstr("variant 5 not allowed")));
  // The write that threw must leave the shadow as it was.
  EXPECT_EQ(tpids.shadow->entry(3), 0x88a8);
}

TEST_F(IvecTables, ConfiguredTpidsStayOnTheChipThroughARestart) {
  tpids.tpidIs(0, 0x8100);
  agent.settle();
  const U64 changes = agent.chips->changes();
  agent.restart();
  agent.settle();
  EXPECT_EQ(agent.chips->changes(), changes);
  EXPECT_EQ(agent.chips->row<GlobalTpid_0_1>(1, 0), Words{0x8100});
}

}  // namespace
}  // namespace Hardware::VornTunnel
