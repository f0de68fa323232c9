// Sets, on Jericho2, what an in-LIF profile does with a packet whose destination address is not found.
#pragma once

#include "accessors/LifProfileAttributes.h"
#include "commands/FapMaskTypes.h"
#include "commands/Frame.h"

namespace Hardware::VornTunnel {

class LifProfileAttributesWriteCmd : public EntryWriteCmd<Hardware::LifProfileAttributes> {
  ZEL_TYPE(LifProfileAttributesWriteCmd)
  ZEL_CONSTRUCTOR(LifProfileAttributesWriteCmd, const Quillix::Fapmask& fapmask,
                  Ptr<const Vorn::Status> status, U16 inLifProfile, U8 daNotFoundDestinationProfile);
  ZEL_INPUT(inLifProfile, U16)
  ZEL_INPUT(daNotFoundDestinationProfile, U8)

  U32 vorn_dwc_write(const Vorn::FapRevision& fapRevision) const override;
  FapMaskTypes fapMaskTypesList() const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(lifProfileAttributesWriteCmdFactory, LifProfileAttributesWriteCmd)

}  // namespace Hardware::VornTunnel
