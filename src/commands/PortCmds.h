// The writes of Jericho2's per-port ingress tables. They go to core 0 unless the creator picks another.
#pragma once

#include "accessors/VttInPpPortConfig0.h"
#include "commands/FapMaskTypes.h"
#include "commands/Frame.h"
#include "platform/agent/VornLifIndex.h"
#include "platform/chip/FapRevProperties.h"

namespace Hardware::VornTunnel {

// The caller's FAP mask must leave the first generation out. The ranges checked here are the widest of any
// chip; a value too large for the one written ends the process.
class IngressPpPortToVdWriteCmd : public Vorn::VornSchanCmdlet {
  ZEL_TYPE(IngressPpPortToVdWriteCmd)
  ZEL_CONSTRUCTOR(IngressPpPortToVdWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  U16 ppPort, U16 vlanDomain);
  ZEL_INPUT(ppPort, U16)
  ZEL_INPUT(vlanDomain, U16)

  // In words.
  static constexpr U32 entrySize() { return 1; }
  ZEL_FUNCTIONS(entrySize)

  // Whether a command for the VLAN domain can be made and filled on that chip type.
  static bool takes(ChipType chipType, U16 vlanDomain);

  U32 dwc_write() const override { return SchanCmdletBuf::dataWord + entrySize(); }
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(ingressPpPortToVdWriteCmdFactory, IngressPpPortToVdWriteCmd)

// Sets a port's default in-LIF, which is 0 for the null index, and the port that it maps to.
class VttPpPortConfigWriteCmd : public EntryWriteCmd<VttInPpPortConfig0> {
  ZEL_TYPE(VttPpPortConfigWriteCmd)
  ZEL_CONSTRUCTOR(VttPpPortConfigWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  U32 entryIndex, const VornLifIndex& swLifIndex, Vorn::FapPortId fapPortId,
                  Ptr<const FapRevProperties> fapRevProperties);
  ZEL_INPUT(entryIndex, U32)
  ZEL_INPUT(swLifIndex, VornLifIndex)
  ZEL_INPUT(fapPortId, Vorn::FapPortId)
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)

  // Whether the fill takes the row on that revision, the in-LIF placed in the layout of `inLifLayout`: the
  // in-LIF must be one of its rows, and its offset and the port must fit their fields.
  static bool takes(const Vorn::FapRevision& fapRevision, Vorn::FapType inLifLayout,
                    const VornLifIndex& swLifIndex, Vorn::FapPortId fapPortId,
                    const Ptr<const FapRevProperties>& fapRevProperties);

  FapMaskTypes fapMaskTypesList() const override;
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(vttPpPortConfigWriteCmdFactory, VttPpPortConfigWriteCmd)

}  // namespace Hardware::VornTunnel
