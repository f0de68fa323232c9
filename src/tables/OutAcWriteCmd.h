// Writes the EEDB entry that holds one out-AC, on exactly one FAP. A first-generation entry holds a second
// out-AC, which is read from the shadow when the message is filled, so a command that has waited on the ring
// never brings back an old neighbour.
#pragma once

#include "platform/mdb/Cmdlets.h"
#include "tables/JerichoEedbAcTable.h"

namespace Hardware::VornTunnel {

class OutAcWriteCmd : public VornMdb::ManagedTableSchanCmdlet {
  ZEL_TYPE(OutAcWriteCmd)
  ZEL_CONSTRUCTOR(OutAcWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  OutAcIndex acIndex, const EedbAcFormat& acFormat, Vorn::Outlif nextOutlif,
                  Ptr<const JerichoEedbAcTable> acTable);
  ZEL_INPUT(acIndex, OutAcIndex)
  ZEL_INPUT(acFormat, EedbAcFormat)
  ZEL_INPUT(nextOutlif, Vorn::Outlif)
  ZEL_INPUT(acTable, Ptr<const JerichoEedbAcTable>)  // null on Jericho2

  // In bits, as the table manager counts an entry.
  U32 mdbEedbEntrySize() const;
  ZEL_FUNCTIONS(mdbEedbEntrySize)

  U32 dwc_write() const override;
  // Only a FAP of the generation that the out-AC was allocated for, which the allocation serves alone: the
  // FAP's chip may have become known since the command was made.
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  // The entry index that it reports is the out-AC's, not that of its EEDB entry.
  void fillMdbSchanCmdlet(Quillix::SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId,
                          U32& entryIndex, U32& entrySize) const override;
  U32 entryIndexOn(const Vorn::FapRevision&) const override { return acIndex_.value(); }

 private:
  // reaches for a FAP that cannot hold the out-AC.
  bool doRefuse(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const;
};
ZEL_FACTORY(outAcWriteCmdFactory, OutAcWriteCmd)

}  // namespace Hardware::VornTunnel
