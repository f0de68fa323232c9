#include "commands/LifProfileAttributesWriteCmd.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {

constexpr U16 maxInLifProfile = 255;
constexpr U8 maxDestinationProfile = 3;

LifProfileAttributesWriteCmd::LifProfileAttributesWriteCmd(const Quillix::Fapmask& fapmask,
                                                           Ptr<const Vorn::Status> status, U16 inLifProfile,
                                                           U8 daNotFoundDestinationProfile)
    : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo::allCores),
      inLifProfile_(Zel::inRange(
          inLifProfile, 0, maxInLifProfile,
          "Hardware::VornTunnel::LifProfileAttributesWriteCmd::inLifProfile < 0 or > 255 not allowed")),
      daNotFoundDestinationProfile_(Zel::inRange(daNotFoundDestinationProfile, 0, maxDestinationProfile,
                                                 "Hardware::VornTunnel::LifProfileAttributesWriteCmd::"
                                                 "daNotFoundDestinationProfile < 0 or > 3 not allowed")) {}

U32 LifProfileAttributesWriteCmd::vorn_dwc_write(const Vorn::FapRevision& fapRevision) const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  return EntryWriteCmd::vorn_dwc_write(fapRevision);
}

FapMaskTypes LifProfileAttributesWriteCmd::fapMaskTypesList() const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  return fapTypeToFapMaskTypeList(Vorn::fapTypeJericho2);
}

void LifProfileAttributesWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                                   U8 coreId) const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  beginWrite(buf, fapRevision, coreId, inLifProfile_)
      .daNotFoundDestinationProfileIs(daNotFoundDestinationProfile_);
  ZEL_TRACE(5, "LifProfileAttributesWriteCmd::", __func__, "(): inLifProfile: ", inLifProfile_,
            ", daNotFoundDestinationProfile: ", daNotFoundDestinationProfile_,
            ", chipType: ", fapRevision.chipType(), ", coreId: ", coreId);
}

}  // namespace Hardware::VornTunnel
