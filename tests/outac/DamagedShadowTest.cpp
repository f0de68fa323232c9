// Starts over shadows that local memory hands back damaged, as a killed agent leaves them.
#include <array>
#include <bit>
#include <functional>

#include "base/zel/Output.h"
#include "tables/J2EedbAcTable.h"
#include "tables/JerichoEedbAcTable.h"
#include "tests/outac/Fixture.h"
#include "tests/support/Child.h"

namespace OutAcTest {
namespace {

using testing::Contains;
using testing::HasSubstr;

// With two slots for each entry, a FAP has four indices.
constexpr U32 smallBank = 2;

using Damage = std::function<void(J2OutAcShadowEntry& record, const J2OutAcShadowEntry& first)>;

// The record of a slot, read and written at the place the shadow gives it.
struct Slot {
  J2OutAcShadowEntry read() const { return shadow().shadowEntry(0, offset); }
  void write(const J2OutAcShadowEntry& record) const {
    // The address is the start of the shadow's region plus the record's place in it. Writing there
    // directly goes round the table, so the running agent does not learn of the change.
    box.agent.localMemory->write(shadow().tolvaneOffset() + shadow().shadowEntryOffset(0, offset).value(),
                                 &record, sizeof record);
  }
  J2EedbAcTable& shadow() const {
    return Pilko::checkedCast<J2EedbAcTable>(box.outAc.table.acInfo->shadowOf(poolCommon));
  }

  Switch& box;
  OutAcShadowOffset offset;
};

TEST(OutAcDamagedShadow, AJericho2RecordThatFailsItsCheckCostsOnlyItsOwnKey) {
  const std::pair<const char*, Damage> damages[] = {
      {"its index flipped to the first record's",
       [](auto& record, const auto&) { record.dword2AcIndexIs(record.dword2AcIndex() ^ 1); }},
      {"the first record's dword 2",
       [](auto& record, const auto& first) { record.dword2Is(first.dword2()); }},
      {"all ones",
       [](auto& record, const auto&) {
         // The cast compiles only if the record is exactly four 64-bit words, or 32 bytes.
         record = std::bit_cast<J2OutAcShadowEntry>(std::array<U64, 4>{~0ULL, ~0ULL, ~0ULL, ~0ULL});
       }},
      {"no entry format", [](auto& record, const auto&) { record.dword2EedbArrFormatIs(7); }},
      {"no VLAN id", [](auto& record, const auto&) { record.dword3vlanIdIs(4095); }},
      {"no index", [](auto& record, const auto&) { record.acIndexIs(OutAcIndex::invalid()); }},
      {"a bit beyond its fields",
       [](auto& record, const auto&) { record.dword3Is(record.dword3() | 1ULL << 63); }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    const Sim::TemporaryDirectory directory;
    Support::runUntilKilled([&] {
      Switch box({Sim::jericho2}, smallBank, directory.path());
      // Four requests use up the FAP, so later an index that was lost or given out twice cannot go
      // unnoticed.
      for (U32 index = 0; index < 4; ++index) ASSERT_EQ(box.request(key(100 + index)), index);
      const Slot second{box, 1};
      J2OutAcShadowEntry record = second.read();
      damage(record, Slot{box, 0}.read());
      second.write(record);
      // Ends the process without destructors, so the damaged record stays in local memory as
      // written.
      Support::killSelf();
    });

    const Zel::Capture capture;
    // Tracing is on only while the switch starts, which is when the records are read back.
    Zel::traceSettingIs("HwTableAccess/0");
    Switch box({Sim::jericho2}, smallBank, directory.path());
    Zel::traceSettingIs("");
    EXPECT_THAT(capture.traces(),
                Contains(HasSubstr("populateAcIndexes: J2EedbAcTable fapId: 0 offset: 1 ")));
    EXPECT_EQ(box.outAc.table.startupStatus->acEntry().size(), 3);
    // The undamaged keys get their old indices again. That leaves 1 as the only free index, so key
    // 101 has to get it, and the count of four shows that none was lost.
    for (const U32 index : {0, 2, 3}) EXPECT_EQ(box.request(key(100 + index)), index);
    EXPECT_EQ(box.request(key(101)), 1);
    EXPECT_EQ(box.outAc.blockAllocStatus->entriesInUse(0), 4);
    EXPECT_EQ(box.onChip(0, 0, 0).vlanEditVid1(), 100);
    EXPECT_EQ(box.onChip(0, 1, 0).vlanEditVid1(), 101);

    // The damage is gone from local memory.
    box.agent.restart();
    // All four records are read back this time, because the new request for key 101 wrote record 1
    // afresh.
    EXPECT_EQ(box.outAc.table.startupStatus->acEntry().size(), 4);
  }
}

TEST(OutAcDamagedShadow, AFirstGenerationEntryThatNoChipCanTakeIsDownloadedCleared) {
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch box({Sim::jericho, Sim::jericho}, {}, directory.path());
    for (U8 fap = 0; fap < 2; ++fap) {
      // The first request gets index 1, since 0 belongs to the null out-AC.
      for (U32 vid = 1; vid <= 3; ++vid) ASSERT_EQ(box.request(key(vid, fap)), vid);
    }
    // All ones over the whole of FAP 0's region: every out-LIF profile is beyond the chip's three bits.
    const VornEedbAcTable& shadow = box.outAc.table.acInfo->shadowOf(poolCommon);
    // One byte for each byte of the FAP's region, so that FAP 1, whose records follow at their own
    // offset, stays as it was.
    const std::vector<U8> ones(shadow.recordsPerFap() * shadow.entrySize(), 0xff);
    box.agent.localMemory->write(shadow.tolvaneOffset() + shadow.fapOffset(0) * shadow.entrySize(),
                                 ones.data(), ones.size());
    Support::killSelf();
  });

  Switch box({Sim::jericho, Sim::jericho}, {}, directory.path());
  // Taken before the chips are wiped, to compare with what the download writes back.
  const Sim::Words fap1Entry = box.agent.chips->read(box.outAc.table.placeOf(1, 2));
  EXPECT_EQ(box.request(key(7)), 1);
  // This key had index 2 before the kill. It gets 1 now, so indices are handed out from the start
  // again even on the FAP whose shadow is undamaged.
  EXPECT_EQ(box.request(key(2, 1)), 1);
  const Zel::Capture capture;
  Zel::traceSettingIs("SchanCmdTypesOutAc/0");
  for (U8 fap = 0; fap < 2; ++fap) {
    // With the chip empty, whatever is found on it later must come from the download that bringing
    // it up starts.
    box.agent.chips->wipe(fap);
    box.agent.bringUp(fap);
  }
  box.agent.settle();
  Zel::traceSettingIs("");
  EXPECT_THAT(
      capture.traces(),
      Contains("OutAcWriteCmd::fillMdbSchanCmdlet out-AC 2 of JerichoEedbAcTable is not sent to FAP 0 "
               "(BCM88375_A0), which cannot hold it"));

  // The null out-AC and the one requested again are written; the rest of FAP 0's entries are clear.
  EXPECT_EQ(box.onChip(0, 1, 1).ac1ActionVid1(), 7);
  EXPECT_EQ(box.onChip(0, 1, 1).ac0ActionVid1(), 0);
  EXPECT_EQ(box.onChip(0, 1, 1).ac0ActionOutlifProfile(), 0);
  // Three zero words: the entry that could not be sent leaves its place clear.
  EXPECT_EQ(box.agent.chips->read(box.outAc.table.placeOf(0, 2)), Sim::Words(3));
  // FAP 1's old entry at index 2 comes back from the shadow unchanged, although nobody has asked
  // for it since the restart.
  EXPECT_EQ(box.agent.chips->read(box.outAc.table.placeOf(1, 2)), fap1Entry);
  EXPECT_EQ(box.onChip(1, 1, 1).ac1ActionVid1(), 2);
}

}  // namespace
}  // namespace OutAcTest
