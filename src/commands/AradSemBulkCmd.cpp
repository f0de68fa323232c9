/*
 * Fills the message for one slice of an exact-match table, which can be copied to DMA memory,
 * cleared, or both. The table is cut into NUM_OF_BULK_CMDS equal runs, and bulkCmdIndex picks the
 * run, so a whole table takes one command for each index. The runs cover it exactly when its entry
 * count is a multiple of that number.
 */
#include "commands/AradSemBulkCmd.h"

#include "accessors/EsemMgmtReq.h"
#include "accessors/IsemMgmtReq.h"
#include "base/zel/Trace.h"
#include "commands/SemFrame.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {

using Zel::Hex;

namespace {

// What follows the header and the table. The DMA address takes two words.
enum Word : U32 { clearWord = 2, dmaAddressWord = 3, firstEntryWord = 5, lastEntryWord = 6, wordCount = 7 };

// The stride of an entry in the dump, by which each command finds its own part of the shared
// memory.
constexpr U32 dumpBytesPerEntry = 12;

}  // namespace

AradSemBulkCmd::AradSemBulkCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                               SemTableType isemTableType, bool flushTable, U64 dumpDmaAddress,
                               U32 bulkCmdIndex, Ptr<const FapRevProperties> fapRevProperties)
    : VornSchanCmdlet(fapmask, std::move(status)),
      isemTableType_(isemTableType),
      flushTable_(flushTable),
      dumpDmaAddress_(dumpDmaAddress),
      bulkCmdIndex_(bulkCmdIndex),
      fapRevProperties_(std::move(fapRevProperties)) {}

U32 AradSemBulkCmd::dwc_write() const { return wordCount; }

void AradSemBulkCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                     U8 coreId) const {
  const ChipType chipType = fapRevision.chipType();
  ZEL_ASSERT(fapRevProperties());
  const auto fapProperty = fapRevProperties_->properties(chipTypeToFapRevMajor(chipType));
  ZEL_ASSERT(fapProperty);
  ZEL_TRACE(8, __func__, ": chipType ", chipType, " coreId ", coreId);

  const bool isemA = isemTableType_ == SemTableType::isemA;
  // A table type that is neither isemA nor isemB is handled as the egress table, with its own
  // accessor and entry count.
  const bool isem = isemA || isemTableType_ == SemTableType::isemB;
  if (isem) {
    fillHeader<IsemMgmtReq>(*this, buf, fapRevision, coreId, Opcode::exactMatchBulk);
    semTableIs(buf, isemA ? SemHwTable::isemA : SemHwTable::isemB);
  } else {
    fillHeader<EsemMgmtReq>(*this, buf, fapRevision, coreId, Opcode::exactMatchBulk);
    semTableIs(buf, SemHwTable::esem0);
  }

  const U32 numEntries = isem ? fapProperty->isemNumEntries() : fapProperty->esemNumEntries();
  const U32 numEntriesPerBlkCmd = numEntries / NUM_OF_BULK_CMDS;
  // Indexes run from 0, so one equal to the number of commands would start past the last run.
  ZEL_ASSERT(bulkCmdIndex() < NUM_OF_BULK_CMDS);
  ZEL_ASSERT(numEntriesPerBlkCmd <= MAX_COUNT_LIMIT_SEM);

  // With 4096 entries in 4 commands a run has 1024, and index 2 covers entries 2048 to 3071, both
  // included. Its dump starts 2048 * 12 = 24576 bytes after the given address.
  const U32 firstEntry = bulkCmdIndex_ * numEntriesPerBlkCmd;
  buf->words[clearWord] = flushTable_;
  // An address of 0 means that no dump is wanted, and the address words are then not written.
  // Otherwise the commands for one table can share the same base address without overlapping.
  if (dumpDmaAddress_) buf->doubleWordIs(dmaAddressWord, dumpDmaAddress_ + firstEntry * dumpBytesPerEntry);
  buf->words[firstEntryWord] = firstEntry;
  buf->words[lastEntryWord] = firstEntry + numEntriesPerBlkCmd - 1;
  ZEL_TRACE(8, "AradSemBulkCmd::", __func__, " chipType: ", chipType, " coreId: ", coreId,
            " fapmask: ", fapmask(), " table: 0x", Hex{buf->address()}, " clear: 0x",
            Hex{buf->words[clearWord]}, " dmaaddress: 0x", Hex{buf->doubleWord(dmaAddressWord)},
            " startindex: 0x", Hex{buf->words[firstEntryWord]}, " endindex: 0x",
            Hex{buf->words[lastEntryWord]});
}

}  // namespace Hardware::VornTunnel
