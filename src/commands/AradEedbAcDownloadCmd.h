// Has a chip copy a range of one EEDB bank's out-AC entries from DMA memory. The bank must be allocated by
// the time the command is filled.
#pragma once

#include "base/ulo/IdSet.h"
#include "commands/Frame.h"
#include "platform/chip/EedbBank.h"
#include "platform/mdb/Cmdlets.h"

namespace Hardware::VornTunnel {

class AradEedbAcDownloadCmd : public VornMdb::ManagedTableSchanCmdlet {
  ZEL_TYPE(AradEedbAcDownloadCmd)
  ZEL_CONSTRUCTOR(AradEedbAcDownloadCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  U32 tableOffset, U64 dmaAddress, U32 entrySize, U32 entriesToDownload,
                  Vorn::EedbBank bankId);
  // The creator's own note; it steers nothing.
  ZEL_ATTR(downloadFapmask, Ulo::ChipSet, Ulo::ChipSet(), .silent = true)
  ZEL_INPUT(tableOffset, U32)
  ZEL_INPUT(dmaAddress, U64)
  // In bytes, as the entries lie in DMA memory.
  ZEL_INPUT(entrySize, U32)
  ZEL_INPUT(entriesToDownload, U32)
  ZEL_INPUT(bankId, Vorn::EedbBank)

  // In bits, as the table manager counts an entry.
  static constexpr U32 mdbEedbEntrySize() { return 150; }
  ZEL_FUNCTIONS(mdbEedbEntrySize)

  U32 dwc_write() const override { return SchanCmdletBuf::dmaDownloadWords; }
  void fillMdbSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId,
                          U32& entryIndex, U32& entryBits) const override;
};
ZEL_FACTORY(aradEedbAcDownloadCmdFactory, AradEedbAcDownloadCmd)

}  // namespace Hardware::VornTunnel
