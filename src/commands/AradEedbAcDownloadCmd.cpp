/*
 * Fills a DMA-download message in two layers: a header addressed through the OutAcBank accessor,
 * then the DMA source, entry size and count. The table offset serves as the start entry in the
 * address and the physical bank as the array index. The start entry and an entry's size in bits go
 * back to the caller through the reference parameters.
 */
#include "commands/AradEedbAcDownloadCmd.h"

#include "accessors/OutAcBank.h"
#include "base/zel/Trace.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {

AradEedbAcDownloadCmd::AradEedbAcDownloadCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                             U32 tableOffset, U64 dmaAddress, U32 entrySize,
                                             U32 entriesToDownload, Vorn::EedbBank bankId)
    : ManagedTableSchanCmdlet(fapmask, std::move(status), VornMdb::ManagedTableId::managedTableEedb),
      tableOffset_(tableOffset),
      dmaAddress_(dmaAddress),
      entrySize_(entrySize),
      entriesToDownload_(entriesToDownload),
      bankId_(bankId) {}

void AradEedbAcDownloadCmd::fillMdbSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                               U8 coreId, U32& entryIndex, U32& entryBits) const {
  ZEL_SASSERT(bankId().isAllocated(), "Bank is not allocated.");
  // The physical bank depends on the chip revision, so the array index is worked out at each fill
  // and not kept.
  const auto arrayIndex = static_cast<U16>(bankId_.physicalBankId(fapRevision));
  fillHeader<OutAcBank>(*this, buf, fapRevision, coreId, Opcode::dmaDownload, tableOffset_, arrayIndex);
  buf->dmaDownloadIs({dmaAddress_, entrySize_, entriesToDownload_});
  ZEL_TRACE(3, "AradEedbAcDownloadCmd::", __func__, "(): Msg buf = 0x",
            Zel::Hex{reinterpret_cast<uintptr_t>(buf)}, " address: 0x", Zel::Hex{buf->address()},
            " dmaaddr: 0x", Zel::Hex{dmaAddress_}, " count: ", entriesToDownload_,
            " chipType: ", fapRevision.chipType(), " tableOffset: ", tableOffset_, " bankId: ", bankId_,
            " arrayIndex: ", arrayIndex, " coreId: ", coreId);
  // These name where the download starts, not how far it runs: 64 entries at offset 128 still give
  // 128 and 150.
  entryIndex = tableOffset_;
  entryBits = mdbEedbEntrySize();
}

}  // namespace Hardware::VornTunnel
