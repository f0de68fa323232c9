// The snoop of a VXLAN bud node on Jericho2: a packet marked with its snoop code is copied to the
// recirculation interface of the core that handles it. Three tables take part: the code selects a snoop
// command, and the command an action and a probability. A core without such an interface copies nothing.
#pragma once

#include "accessors/SnoopCodeToCmd.h"
#include "commands/FapMaskTypes.h"
#include "commands/Frame.h"
#include "platform/agent/PortRecords.h"
#include "platform/schan/VornSharedHwTable.h"
#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

// Points the command's snoop code at it, on all cores. A command of another agent ends the process.
class SnoopCodeToCmdWriteCmd : public EntryWriteCmd<SnoopCodeToCmd> {
  ZEL_TYPE(SnoopCodeToCmdWriteCmd)
  ZEL_CONSTRUCTOR(SnoopCodeToCmdWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  U32 snoopCmd)
      : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo::allCores), snoopCmd_(snoopCmd) {}
  ZEL_INPUT(snoopCmd, U32)

  FapMaskTypes fapMaskTypesList() const override { return fapTypeToFapMaskTypeList(Vorn::fapTypeJericho2); }
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(snoopCodeToCmdWriteCmdFactory, SnoopCodeToCmdWriteCmd)

// Where the copies go. The entry of a core without a recirculation interface is left as it was given.
class SnifActionHwTable : public Vorn::SnifActionHwTable {
  ZEL_TYPE(SnifActionHwTable)
  ZEL_CONSTRUCTOR(SnifActionHwTable, Pilko::String name, Vorn::AppId appId, Ptr<const Vorn::Status> status,
                  Ptr<const InternalRecircMapping> internalRecircMapping);
  ZEL_INPUT(internalRecircMapping, Ptr<const InternalRecircMapping>)

  void setSnifActionFields(U8* buf, ChipType chipType, U32 len,
                           const Vorn::SnifActionIndex& index) const override;
};
ZEL_FACTORY(snifActionHwTableFactory, SnifActionHwTable)

// Whether copies are made: always, or never on a core that the mapping does not list.
class SnoopActProbabilityHwTable : public Vorn::SnoopActProbabilityHwTable {
  ZEL_TYPE(SnoopActProbabilityHwTable)
  ZEL_CONSTRUCTOR(SnoopActProbabilityHwTable, Pilko::String name, Vorn::AppId appId,
                  Ptr<const Vorn::Status> status, Ptr<const InternalRecircMapping> internalRecircMapping);
  ZEL_INPUT(internalRecircMapping, Ptr<const InternalRecircMapping>)

  void setSnoopActProbabilityFields(U8* buf, ChipType chipType, U32 len,
                                    const Vorn::SnifActionIndex& index) const override;
};
ZEL_FACTORY(snoopActProbabilityHwTableFactory, SnoopActProbabilityHwTable)

class SnoopTable : public HwTableBase {
  ZEL_TYPE(SnoopTable)
  ZEL_CONSTRUCTOR(SnoopTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties,
                  Ptr<InternalRecircMapping> internalRecircMapping);
  ZEL_INPUT(internalRecircMapping, Ptr<InternalRecircMapping>)
  ZEL_OWNED(actionTable, SnifActionHwTable)
  ZEL_OWNED(probabilityTable, SnoopActProbabilityHwTable)

  // Records that a recirculation interface has come or gone, and returns the writes for its FAP, which the
  // caller must queue. A port is the interface of one core at most: one that comes, or goes, is no longer the
  // interface of any core but its own, whose FAPs' writes come first, and another port's core stays as it is.
  // A system port without a place cannot come, and one that goes leaves every core it had.
  Ptr<Quillix::SchanCmds> updateVxlanBudNodeSnoopAction(Vorn::SystemPhyPortId sppi, bool enable);
  void handleInitialized();
  ZEL_FUNCTIONS(updateVxlanBudNodeSnoopAction, handleInitialized)

  TableType type() const override { return TableType::snoop; }
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;

 private:
  void enqueueAction(const Ptr<Quillix::SchanCmds>& batch, const Vorn::TableIndex& actionIndex,
                     const Quillix::Fapmask& fapmask) const;
  // Every core but `core` that has the port.
  void leaveOtherCores(const Ptr<Quillix::SchanCmds>& batch, Vorn::SystemPhyPortId sppi,
                       const Vorn::SystemResourceInstance& core);
};
ZEL_FACTORY(snoopTableFactory, SnoopTable)

}  // namespace Hardware::VornTunnel
