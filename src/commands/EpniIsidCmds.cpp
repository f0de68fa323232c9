#include "commands/EpniIsidCmds.h"

#include "base/zel/Trace.h"
#include "platform/chip/Vsi.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {

constexpr U32 maxIsid = 0xffffff;

AradEpniIsidWriteCmd::AradEpniIsidWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                           U32 vsiIndex, U32 isidData)
    : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo::allCores),
      vsiIndex_(Zel::inRange(vsiIndex, 0, Vorn::ExtendedVlanConstants::jericho2ExtendedVlanIdMax,
                             "Hardware::VornTunnel::AradEpniIsidWriteCmd::vsiIndex < 0 or > "
                             "Hardware::Vorn::ExtendedVlanConstants::jericho2ExtendedVlanIdMax not allowed")),
      isidData_(Zel::inRange(
          isidData, 0, maxIsid,
          "Hardware::VornTunnel::AradEpniIsidWriteCmd::isidData < 0 or > 0x00ffffff not allowed")) {}

void AradEpniIsidWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                           U8 coreId) const {
  auto entry = beginWrite(buf, fapRevision, coreId, vsiIndex_);
  ZEL_ASSERT_AS(entry.width() * sizeof(U32) == sizeof isidData_, "dataLen == sizeof( isidData() )");
  entry.isidIs(isidData_);
  ZEL_TRACE(5, "AradEpniIsidWriteCmd::", __func__, "(): Table index VSI=", vsiIndex_,
            ", ISID data=", isidData_, " chipType: ", fapRevision.chipType(), " coreId: ", coreId);
}

AradEpniIsidDownloadCmd::AradEpniIsidDownloadCmd(const Quillix::Fapmask& fapmask,
                                                 Ptr<const Vorn::Status> status, U32 tableOffset,
                                                 U64 dmaAddress, U32 entrySize, U32 numEntriesToDownload)
    : VornSchanCmdlet(fapmask, std::move(status), Vorn::CoreInfo::allCores),
      tableOffset_(tableOffset),
      dmaAddress_(dmaAddress),
      entrySize_(entrySize),
      numEntriesToDownload_(numEntriesToDownload) {}

void AradEpniIsidDownloadCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                              U8 coreId) const {
  ZEL_TRACE(8, "AradEpniIsidDownloadCmd::", __func__, " chipType: ", fapRevision.chipType(),
            " coreId: ", coreId);
  fillHeader<Hardware::EpniIsidTable>(*this, buf, fapRevision, coreId, Opcode::dmaDownload, tableOffset_);
  buf->dmaDownloadIs({dmaAddress_, entrySize_, numEntriesToDownload_});
}

}  // namespace Hardware::VornTunnel
