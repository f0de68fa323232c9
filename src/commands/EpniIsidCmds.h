// The writes of the first generation's table of the I-SID that each VSI sends with: one row, or a range of
// rows that the chip copies from DMA memory. Jericho2 has no such table: a FAP of it is left out, also one
// that came up after the command was made.
#pragma once

#include "accessors/EpniIsidTable.h"
#include "commands/FapMaskTypes.h"
#include "commands/Frame.h"

namespace Hardware::VornTunnel {

class AradEpniIsidWriteCmd : public EntryWriteCmd<Hardware::EpniIsidTable> {
  ZEL_TYPE(AradEpniIsidWriteCmd)
  ZEL_CONSTRUCTOR(AradEpniIsidWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  U32 vsiIndex, U32 isidData);
  ZEL_INPUT(vsiIndex, U32)
  ZEL_INPUT(isidData, U32)

  FapMaskTypes fapMaskTypesList() const override { return firstGenerationMaskTypes(); }
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(aradEpniIsidWriteCmdFactory, AradEpniIsidWriteCmd)

class AradEpniIsidDownloadCmd : public Vorn::VornSchanCmdlet {
  ZEL_TYPE(AradEpniIsidDownloadCmd)
  ZEL_CONSTRUCTOR(AradEpniIsidDownloadCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  U32 tableOffset, U64 dmaAddress, U32 entrySize, U32 numEntriesToDownload);
  ZEL_INPUT(tableOffset, U32)
  ZEL_INPUT(dmaAddress, U64)
  // In bytes.
  ZEL_INPUT(entrySize, U32)
  ZEL_INPUT(numEntriesToDownload, U32)

  U32 dwc_write() const override { return SchanCmdletBuf::dmaDownloadWords; }
  FapMaskTypes fapMaskTypesList() const override { return firstGenerationMaskTypes(); }
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(aradEpniIsidDownloadCmdFactory, AradEpniIsidDownloadCmd)

}  // namespace Hardware::VornTunnel
