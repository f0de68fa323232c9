// The two writes of one entry of Jericho2's lookup from a source system port to a port of the FAP: the key
// that matches, and the action that answers. They go to the second generation only. The creator picks the
// core, that of the port; a FAP whose chip lacks that core is left out, also one that came up after the
// command was made. Made for the null system port, each clears its part of the entry: the key matches
// nothing and the action is all zeros, as on a chip that was never written.
#pragma once

#include "accessors/PrtVirtualPortAd.h"
#include "accessors/PrtVirtualPortTcam.h"
#include "commands/FapMaskTypes.h"
#include "commands/Frame.h"

namespace Hardware::VornTunnel {

// `entryIndex` is the row. An even one uses the row's low half, an odd one the high half.
class PrtVirtualPortTcamKeyWriteCmd : public EntryWriteCmd<Hardware::PrtVirtualPortTcam> {
  ZEL_TYPE(PrtVirtualPortTcamKeyWriteCmd)
  ZEL_CONSTRUCTOR(PrtVirtualPortTcamKeyWriteCmd, const Quillix::Fapmask& fapmask,
                  Ptr<const Vorn::Status> status, U16 entryIndex, Vorn::SystemPhyPortId sspa);
  ZEL_INPUT(entryIndex, U16)
  ZEL_INPUT(sspa, Vorn::SystemPhyPortId)

  FapMaskTypes fapMaskTypesList() const override { return secondGenerationMaskTypes(); }
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(prtVirtualPortTcamKeyWriteCmdFactory, PrtVirtualPortTcamKeyWriteCmd)

class PrtVirtualPortTcamActionWriteCmd : public EntryWriteCmd<PrtVirtualPortAd> {
  ZEL_TYPE(PrtVirtualPortTcamActionWriteCmd)
  ZEL_CONSTRUCTOR(PrtVirtualPortTcamActionWriteCmd, const Quillix::Fapmask& fapmask,
                  Ptr<const Vorn::Status> status, U16 entryIndex, Vorn::SystemPhyPortId sspa,
                  Vorn::FapPortId fapPortId);
  ZEL_INPUT(entryIndex, U16)
  ZEL_INPUT(sspa, Vorn::SystemPhyPortId)
  ZEL_INPUT(fapPortId, Vorn::FapPortId)

  FapMaskTypes fapMaskTypesList() const override { return secondGenerationMaskTypes(); }
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(prtVirtualPortTcamActionWriteCmdFactory, PrtVirtualPortTcamActionWriteCmd)

}  // namespace Hardware::VornTunnel
