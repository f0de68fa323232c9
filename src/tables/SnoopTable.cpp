#include "tables/SnoopTable.h"

#include "accessors/SnifActionTable.h"
#include "accessors/SnoopActProbabilityTable.h"
#include "base/zel/FastTrace.h"
#include "platform/chip/DestinationId.h"

ZEL_SOURCE("VornTunnelSnoopTable")
ZEL_TRACE_FACILITY("VornTunnelSnoopTable")

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask, Quillix::SchanCmds, Vorn::SnifActionIndex, Vorn::snoopCmdVxlanBudNode;

constexpr U32 snoopIndexVxlanBudNode = 318;
constexpr U32 sampleAlways = 0xffffff, sampleNever = 0;
constexpr const char* subTableName = "VornTunnel";

U32 snoopIndexForSnoopCmd(U32 snoopCmd) {
  ZEL_SASSERT(snoopCmd == snoopCmdVxlanBudNode, "Unexpected snoop command: ", snoopCmd);
  return snoopIndexVxlanBudNode;
}

Vorn::SystemResourceInstance coreOf(const SnifActionIndex& index) {
  const Fapmask& fapmask = index.fapmask();
  ZEL_ASSERT_AS(fapmask.single(), "fapmask.fapIds() == 1");
  return {fapmask.firstFapId(), index.localCoreId()};
}

// A destination names a system port below the null one. The agent may have set any other in the mapping by
// name: the entry is then written as for the null port.
Vorn::DestinationId destIdForSnoopCmd(const InternalRecircMapping& mapping, const SnifActionIndex& index,
                                      ChipType chipType) {
  ZEL_SASSERT(index.snoopCmd() == snoopCmdVxlanBudNode, "Unexpected snoop command: ", index.snoopCmd());
  Vorn::DestinationId destination;
  const Vorn::SystemResourceInstance core = coreOf(index);
  const Vorn::SystemPhyPortId port = mapping.recircIntf(core);
  if (port > Vorn::SystemPhyPortId::null()) {
    DUOLOG(
        0,
        "SnifActionHwTable::setSnifActionFields system port {} of core {} is not sent to FAP {} ({}), which "
        "cannot hold it",
        port, core.localCoreId(), core.fapId(), chipType);
  } else if (port != Vorn::SystemPhyPortId::null()) {
    destination.systemPortIs(port);
  }
  return destination;
}

}  // namespace

void SnoopCodeToCmdWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                             U8 coreId) const {
  const U32 snoopIndex = snoopIndexForSnoopCmd(snoopCmd_);
  DUOLOG(8, "snoopCmd: {} snoopIndex: {}", snoopCmd_, snoopIndex);
  beginWrite(buf, fapRevision, coreId, snoopIndex).snoopCommandIs(static_cast<U8>(snoopCmd_));
}

SnifActionHwTable::SnifActionHwTable(Pilko::String name, Vorn::AppId appId, Ptr<const Vorn::Status> status,
                                     Ptr<const InternalRecircMapping> internalRecircMapping)
    : Vorn::SnifActionHwTable(std::move(name), appId, std::move(status)),
      internalRecircMapping_(std::move(internalRecircMapping)) {
  perCoreIs(true);
}

void SnifActionHwTable::setSnifActionFields(U8* buf, ChipType chipType, U32 len,
                                            const SnifActionIndex& index) const {
  DUOLOG(8, "chipType: {} index: {}", chipType, index.snoopCmd());
  const Vorn::DestinationId destination = destIdForSnoopCmd(*internalRecircMapping_, index, chipType);
  if (destination.empty()) return;

  SnifActionTable action(chipType, buf, len, /*existing=*/false, /*variant=*/0);
  action.destinationIs(destination.encodedDestId(chipTypeToFapType(chipType)));
  if (action.isDestinationOwValid()) action.destinationOwIs(true);
  DUOLOG(5, "Setting destinationId: {}", action.destination());
}

SnoopActProbabilityHwTable::SnoopActProbabilityHwTable(Pilko::String name, Vorn::AppId appId,
                                                       Ptr<const Vorn::Status> status,
                                                       Ptr<const InternalRecircMapping> internalRecircMapping)
    : Vorn::SnoopActProbabilityHwTable(std::move(name), appId, std::move(status)),
      internalRecircMapping_(std::move(internalRecircMapping)) {
  perCoreIs(true);
}

void SnoopActProbabilityHwTable::setSnoopActProbabilityFields(U8* buf, ChipType chipType, U32 len,
                                                              const SnifActionIndex& index) const {
  DUOLOG(8, "chipType: {} index: {}", chipType, index.snoopCmd());
  SnoopActProbabilityTable entry(chipType, buf, len, /*existing=*/false, /*variant=*/0);
  const bool recirculates = internalRecircMapping_->recircIntfHas(coreOf(index));
  entry.samplingProbabilityIs(recirculates || index.snoopCmd() != snoopCmdVxlanBudNode ? sampleAlways
                                                                                       : sampleNever);
}

SnoopTable::SnoopTable(Pilko::String name, Ptr<const Vorn::Status> status,
                       Ptr<const FapRevProperties> fapRevProperties,
                       Ptr<InternalRecircMapping> internalRecircMapping)
    : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)),
      internalRecircMapping_(std::move(internalRecircMapping)) {
  handleInitialized();
}

void SnoopTable::handleInitialized() {
  actionTableIs(subTableName, Vorn::appVornTunnel, vornStatus(), internalRecircMapping_);
  probabilityTableIs(subTableName, Vorn::appVornTunnel, vornStatus(), internalRecircMapping_);
}

// The two tables hold the snoop command at opposite ends of their indices.
void SnoopTable::enqueueAction(const Ptr<SchanCmds>& batch, const Vorn::TableIndex& actionIndex,
                               const Fapmask& fapmask) const {
  actionTable()->writeCmds(batch, actionIndex, fapmask);
  probabilityTable()->writeCmds(batch, {actionIndex.second(), 0}, fapmask);
}

Ptr<SchanCmds> SnoopTable::download(const Pilko::String&, const Fapmask& fapmask) const {
  DUOLOG(0, __func__);
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  if (!tableSupportedOnFapmask(fapmask)) return batch;

  for (const Vorn::TableIndex& index : actionTable()->managedIndices()) {
    batch->cmdEnq(snoopCodeToCmdWriteCmdFactory(fapmask, vornStatus(), index.second()));
    enqueueAction(batch, index, fapmask);
  }
  return batch;
}

Ptr<SchanCmds> SnoopTable::updateVxlanBudNodeSnoopAction(Vorn::SystemPhyPortId sppi, bool enable) {
  DUOLOG(5, "SystemPhyPortId: {} enable: {}", sppi, enable);
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  const Vorn::PortMap place = vornStatus()->portMap(sppi);
  if (place == Vorn::PortMap()) {
    DUOLOG(5, "portMap doesn't exist");
    // A port that has lost its place is still the interface of the core that it had.
    if (!enable) leaveOtherCores(batch, sppi, {});
    return batch;
  }

  const Vorn::SystemResourceInstance core(place.fapId(), place.localCoreId());
  leaveOtherCores(batch, sppi, core);
  if (enable) {
    DUOLOG(5, "Adding the interface for ({}, {})", core.fapId(), core.localCoreId());
    internalRecircMapping_->recircIntfIs(core, sppi);
  } else {
    DUOLOG(5, "Deleting the interface for ({}, {})", core.fapId(), core.localCoreId());
    // That of another port, which took the core after this one moved, stays.
    if (internalRecircMapping_->recircIntf(core) == sppi) internalRecircMapping_->recircIntfDel(core);
  }
  enqueueAction(batch, {0, snoopCmdVxlanBudNode}, {place.fapId().toQuillix()});
  return batch;
}

// A port lies on one core: one that has moved, to another FAP as well, or lost its place, is no longer the
// interface of the core it left, whose copies would cross the fabric to it.
void SnoopTable::leaveOtherCores(const Ptr<SchanCmds>& batch, Vorn::SystemPhyPortId sppi,
                                 const Vorn::SystemResourceInstance& core) {
  for (const auto& [left, port] : internalRecircMapping_->recircIntf()) {
    if (port != sppi || left == core) continue;
    DUOLOG(5, "Deleting the interface for ({}, {}), which it has left", left.fapId(), left.localCoreId());
    internalRecircMapping_->recircIntfDel(left);
    enqueueAction(batch, {0, snoopCmdVxlanBudNode}, {left.fapId().toQuillix()});
  }
}

}  // namespace Hardware::VornTunnel
