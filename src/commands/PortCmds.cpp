#include "commands/PortCmds.h"

#include "accessors/IngressPpPortToVd.h"
#include "base/zel/Trace.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {

constexpr U16 maxPpPort = 1023;
constexpr U16 maxVlanDomain = 512;

IngressPpPortToVdWriteCmd::IngressPpPortToVdWriteCmd(const Quillix::Fapmask& fapmask,
                                                     Ptr<const Vorn::Status> status, U16 ppPort,
                                                     U16 vlanDomain)
    : VornSchanCmdlet(fapmask, std::move(status)),
      ppPort_(
          Zel::inRange(ppPort, 0, maxPpPort,
                       "Hardware::VornTunnel::IngressPpPortToVdWriteCmd::ppPort < 0 or > 1023 not allowed")),
      vlanDomain_(Zel::inRange(
          vlanDomain, 0, maxVlanDomain,
          "Hardware::VornTunnel::IngressPpPortToVdWriteCmd::vlanDomain < 0 or > 512 not allowed")) {}

bool IngressPpPortToVdWriteCmd::takes(ChipType chipType, U16 vlanDomain) {
  return vlanDomain <= maxVlanDomain &&
         IngressPpPortToVd::fieldTakes(chipType, /*variant=*/0, Field::vlanDomain, vlanDomain);
}

bool IngressPpPortToVdWriteCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  if (takes(fapRevision.chipType(), vlanDomain_)) [[likely]]
    return true;
  ZEL_TRACE(0, "IngressPpPortToVdWriteCmd::", __func__, " pp port ", ppPort_, " VLAN domain ", vlanDomain_,
            " is not sent to FAP ", fap, " (", fapRevision.chipType(), "), which cannot hold it");
  return false;
}

void IngressPpPortToVdWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                                U8 coreId) const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  beginEntry<IngressPpPortToVd>(*this, buf, fapRevision, coreId, ppPort_).vlanDomainIs(vlanDomain_);
  ZEL_TRACE(5, "IngressPpPortToVdWriteCmd::", __func__, "(): pp port: ", ppPort_,
            ", vlan domain: ", vlanDomain_, ", chipType: ", fapRevision.chipType(), ", coreId: ", coreId);
}

VttPpPortConfigWriteCmd::VttPpPortConfigWriteCmd(const Quillix::Fapmask& fapmask,
                                                 Ptr<const Vorn::Status> status, U32 entryIndex,
                                                 const VornLifIndex& swLifIndex, Vorn::FapPortId fapPortId,
                                                 Ptr<const FapRevProperties> fapRevProperties)
    : EntryWriteCmd(fapmask, std::move(status)),
      entryIndex_(entryIndex),
      swLifIndex_(swLifIndex),
      fapPortId_(fapPortId),
      fapRevProperties_(std::move(fapRevProperties)) {}

bool VttPpPortConfigWriteCmd::takes(const Vorn::FapRevision& fapRevision, Vorn::FapType inLifLayout,
                                    const VornLifIndex& swLifIndex, Vorn::FapPortId fapPortId,
                                    const Ptr<const FapRevProperties>& fapRevProperties) {
  const ChipType chipType = fapRevision.chipType();
  if (!VttInPpPortConfig0::fieldTakes(chipType, /*variant=*/0, Field::mappedPpPort, fapPortId.value())) {
    return false;
  }
  if (!swLifIndex) return true;
  const VornHwLifIndex row = swLifIndex.hwLifIndex(inLifLayout, fapRevision.major());
  return row.existsOn(fapRevision.major(), *fapRevProperties) &&
         VttInPpPortConfig0::fieldTakes(chipType, /*variant=*/0, Field::defaultPortLif,
                                        row.hwOffset(fapRevision.major(), fapRevProperties));
}

FapMaskTypes VttPpPortConfigWriteCmd::fapMaskTypesList() const {
  ZEL_TRACE(8, "VttPpPortConfigWriteCmd::", __func__);
  return fapTypeToFapMaskTypeList(Vorn::fapTypeJericho2);
}

bool VttPpPortConfigWriteCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  const Vorn::FapType inLifLayout = vornStatus()->layoutFapType();
  if (takes(fapRevision, inLifLayout, swLifIndex_, fapPortId_, fapRevProperties_)) [[likely]]
    return true;
  ZEL_TRACE(0, "VttPpPortConfigWriteCmd::", __func__, " pp port ", entryIndex_, " in-LIF ", swLifIndex_,
            " is not sent to FAP ", fap, " (", fapRevision.chipType(), "), which cannot hold it");
  return false;
}

void VttPpPortConfigWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                              U8 coreId) const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__, " entryIndex: ", entryIndex_, " defaultPortLif: ", swLifIndex_,
            " coreId: ", coreId);
  auto entry = beginWrite(buf, fapRevision, coreId, entryIndex_);
  if (swLifIndex_) {
    const Vorn::FapType inLifLayout = vornStatus()->layoutFapType();
    entry.defaultPortLifIs(swLifIndex_.hwOffset(inLifLayout, fapRevision.major(), fapRevProperties_));
  }
  entry.mappedPpPortIs(static_cast<U16>(fapPortId_.value()));
}

}  // namespace Hardware::VornTunnel
