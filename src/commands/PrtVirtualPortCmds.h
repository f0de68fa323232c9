// The two writes of one entry of Jericho2's lookup from a source system port to a port of the FAP: the key
// that matches, and the action that answers. The creator picks the core, and a FAP mask without the first
// generation.
#pragma once

#include "accessors/PrtVirtualPortAd.h"
#include "accessors/PrtVirtualPortTcam.h"
#include "commands/Frame.h"

namespace Hardware::VornTunnel {

// `entryIndex` is the row. An even one uses the row's low half, an odd one the high half.
class PrtVirtualPortTcamKeyWriteCmd : public EntryWriteCmd<Hardware::PrtVirtualPortTcam> {
  ZEL_TYPE(PrtVirtualPortTcamKeyWriteCmd)
  ZEL_CONSTRUCTOR(PrtVirtualPortTcamKeyWriteCmd, const Quillix::Fapmask& fapmask,
                  Ptr<const Vorn::Status> status, U16 entryIndex, Vorn::SystemPhyPortId sspa);
  ZEL_INPUT(entryIndex, U16)
  ZEL_INPUT(sspa, Vorn::SystemPhyPortId)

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

  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(prtVirtualPortTcamActionWriteCmdFactory, PrtVirtualPortTcamActionWriteCmd)

}  // namespace Hardware::VornTunnel
