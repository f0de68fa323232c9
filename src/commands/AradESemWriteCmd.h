// Adds or deletes one egress exact-match entry: through the management register on the first generation, and
// on the second by a request whose format follows the types of the key and the payload.
#pragma once

#include "commands/FapMaskTypes.h"
#include "platform/agent/SemEntry.h"
#include "platform/mdb/Cmdlets.h"

namespace Hardware::VornTunnel {

class AradESemWriteCmdBase : public VornMdb::EmTableSchanCmdlet {
  ZEL_TYPE(AradESemWriteCmdBase, .index = 2)
  ZEL_CONSTRUCTOR(AradESemWriteCmdBase, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  VornMdb::PhysicalTableId physicalTableId, Vorn::CoreInfo coreInfo, const SemEntry& request)
      : EmTableSchanCmdlet(fapmask, std::move(status), physicalTableId, coreInfo), request_(request) {}
  ZEL_INPUT(request, SemEntry)

  // Whether a chip of the type can be sent the request, or is sent nothing for it.
  static bool takes(const SemEntry& request, ChipType chipType);

  U32 vorn_dwc_write(const Vorn::FapRevision& fapRevision) const override;
  FapMaskTypes fapMaskTypesList() const override;
  // A FAP that came up after the command was queued may not take it.
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                       U8 coreId) const override;
  void emFillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const;
};
ZEL_FACTORY(aradESemWriteCmdBaseFactory, AradESemWriteCmdBase)

class AradESemWriteCmd : public AradESemWriteCmdBase {
  ZEL_TYPE(AradESemWriteCmd, .index = 3)
  ZEL_CONSTRUCTOR(AradESemWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  VornMdb::PhysicalTableId physicalTableId, const SemEntry& request)
      : AradESemWriteCmdBase(fapmask, std::move(status), physicalTableId, Vorn::CoreInfo::core0, request) {}
};
ZEL_FACTORY(aradESemWriteCmdFactory, AradESemWriteCmd)

// For the second ESEM, which only the BCM88680 has.
class AradESemCore1WriteCmd : public AradESemWriteCmdBase {
  ZEL_TYPE(AradESemCore1WriteCmd, .index = 4)
  ZEL_CONSTRUCTOR(AradESemCore1WriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  VornMdb::PhysicalTableId physicalTableId, const SemEntry& request)
      : AradESemWriteCmdBase(fapmask, std::move(status), physicalTableId, Vorn::CoreInfo::core1, request) {}

  FapMaskTypes fapMaskTypesList() const override;
};
ZEL_FACTORY(aradESemCore1WriteCmdFactory, AradESemCore1WriteCmd)

}  // namespace Hardware::VornTunnel
