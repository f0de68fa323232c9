#include "tables/HwTableAccess.h"

#include <cstdlib>

#include "base/zel/Trace.h"
#include "platform/memory/DmaMemory.h"
#include "platform/memory/HwTableBase.h"
#include "tables/VornTunnelTrapTable.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {
namespace {

// What the platform knows this agent's ring by.
constexpr U32 agentRingNumber = 9;

[[maybe_unused]] const bool agentNamed = [] {
  if (const char* name = std::getenv("AGENT_PROCESS_NAME")) Vorn::dmamemAgentNameIs(name);
  return true;
}();

}  // namespace

HwTableAccess::HwTableAccess(
    Pilko::String name, Ptr<Quillix::HwShadow> hwShadow, Ptr<const Quillix::CoprocessorStatus> bcmaccelStatus,
    Pilko::String cmdRingDmaName, Ptr<Tolvane::TolvaneChunk> tolvaneChunk, RingConfig vxlanCmdRingConfig,
    RingStatus vxlanCmdRingStatus, RingConfig decapGroupCmdRingConfig, RingStatus decapGroupCmdRingStatus,
    RingConfig greCmdRingConfig, RingStatus greCmdRingStatus, RingConfig ipsecCmdRingConfig,
    RingStatus ipsecCmdRingStatus, RingConfig vtCmdRingConfig, RingStatus vtCmdRingStatus,
    RingConfig vlanTagToVsiCmdRingConfig, RingStatus vlanTagToVsiCmdRingStatus,
    RingConfig ipv4TtCmdRingConfig, RingStatus ipv4TtCmdRingStatus, bool accessHardware,
    Ptr<const Vorn::Status> vornStatus, Ptr<ShadowLib::TableManager> tableManager, Ptr<SemShadow> semShadow,
    Ptr<const FapRevProperties> fapRevProperties)
    : Entity(std::move(name)),
      hwShadow_(std::move(hwShadow)),
      bcmaccelStatus_(std::move(bcmaccelStatus)),
      cmdRingDmaName_(std::move(cmdRingDmaName)),
      tolvaneChunk_(std::move(tolvaneChunk)),
      vxlanCmdRingConfig_(std::move(vxlanCmdRingConfig)),
      vxlanCmdRingStatus_(std::move(vxlanCmdRingStatus)),
      decapGroupCmdRingConfig_(std::move(decapGroupCmdRingConfig)),
      decapGroupCmdRingStatus_(std::move(decapGroupCmdRingStatus)),
      greCmdRingConfig_(std::move(greCmdRingConfig)),
      greCmdRingStatus_(std::move(greCmdRingStatus)),
      ipsecCmdRingConfig_(std::move(ipsecCmdRingConfig)),
      ipsecCmdRingStatus_(std::move(ipsecCmdRingStatus)),
      vtCmdRingConfig_(std::move(vtCmdRingConfig)),
      vtCmdRingStatus_(std::move(vtCmdRingStatus)),
      vlanTagToVsiCmdRingConfig_(std::move(vlanTagToVsiCmdRingConfig)),
      vlanTagToVsiCmdRingStatus_(std::move(vlanTagToVsiCmdRingStatus)),
      ipv4TtCmdRingConfig_(std::move(ipv4TtCmdRingConfig)),
      ipv4TtCmdRingStatus_(std::move(ipv4TtCmdRingStatus)),
      accessHardware_(accessHardware),
      vornStatus_(std::move(vornStatus)),
      tableManager_(std::move(tableManager)),
      semShadow_(std::move(semShadow)),
      fapRevProperties_(std::move(fapRevProperties)) {
  handleInitialized();
}

HwTableAccess::~HwTableAccess() {
  cmdRingDel();
  attachedCoprocessorDel();
  nullCoprocessorDel();
  filteredCoprocessorDel();
  cmdRingSmWrapperDel();
  vornStatusCopStatusFilterDel();
  downloadSmDel();
}

void HwTableAccess::handleInitialized() {
  ZEL_TRACE(8, "HwTableAccess::", __func__);
  requireUnlaidOut();
  attachedCoprocessorIs("bcmaccel");
  nullCoprocessorIs("nullCoprocessor");
  filteredCoprocessorIs("byVornStatus");
  Vorn::tolvaneWriteBoundsCheckIs(true);
  createHwShadow();
  // Only now, so that it takes no block and no place in the stored layout.
  trapHwTableIs(vornTunnelTrapTableFactory("VornTunnelTrapTable", Vorn::appVornTunnel, vornStatus_));
  hwShadow_->tableIs(trapHwTable());
}

Ptr<const Quillix::SchanCmds> HwTableAccess::downloadTrapTable(const Quillix::Fapmask& fapmask) const {
  ZEL_TRACE(8, "HwTableAccess::", __func__);
  return trapHwTable()->download("jericho2", fapmask);
}

void HwTableAccess::startSms() {
  ZEL_TRACE(8, "HwTableAccess::", __func__);
  const auto pairs = Quillix::cmdRingConfigStatusPairsFactory("dummy");
  const auto serve = [&pairs](const RingConfig& config, const RingStatus& status) {
    pairs->configEnq(config);
    pairs->statusIs(config, status);
  };
  serve(vxlanCmdRingConfig_, vxlanCmdRingStatus_);
  serve(decapGroupCmdRingConfig_, decapGroupCmdRingStatus_);
  serve(greCmdRingConfig_, greCmdRingStatus_);
  serve(ipsecCmdRingConfig_, ipsecCmdRingStatus_);
  serve(vtCmdRingConfig_, vtCmdRingStatus_);
  serve(ipv4TtCmdRingConfig_, ipv4TtCmdRingStatus_);

  ZEL_TRACE(8, "HwTableAccess::", __func__, " accessHardware = ", accessHardware_);
  cmdRingSmWrapperIs(name(), pairs, bcmaccelStatus_, attachedCoprocessor(), nullCoprocessor(), cmdRing(),
                     agentRingNumber, accessHardware_);
  vornStatusCopStatusFilterIs(attachedCoprocessor(), vornStatus_, filteredCoprocessor());
  downloadSmIs("lightDownloadSm", "jericho", filteredCoprocessor(), hwShadow_, downloadCmdRingConfig(),
               clock_);
}

void HwTableAccess::accessHardwareIs(bool accessHardware) {
  if (std::exchange(accessHardware_, accessHardware) != accessHardware) handleAccessHardware();
}

void HwTableAccess::handleAccessHardware() {
  ZEL_TRACE(8, "HwTableAccess::", __func__);
  if (cmdRingSmWrapper_) cmdRingSmWrapper_->accessHardwareIs(accessHardware_);
}

Ptr<Vorn::CmdRingSmWrapper> HwTableAccess::cmdRingSmWrapperIs(
    const Pilko::String& name, const Ptr<const Quillix::CmdRingConfigStatusPairs>& pairs,
    const Ptr<const Quillix::CoprocessorStatus>& coprocessorStatus,
    const Ptr<Quillix::CoprocessorStatus>& attachedCoprocessor,
    const Ptr<Quillix::CoprocessorStatus>& nullCoprocessor, const Ptr<Quillix::QuillixCmdRing>& cmdRing,
    U32 ringNumber, bool accessHardware) {
  if (const auto& held = cmdRingSmWrapper_) {
    held->accessHardwareIs(accessHardware);
    if (held->name() == name && held->pairs() == pairs && held->coprocessorStatus() == coprocessorStatus &&
        held->attachedCoprocessor() == attachedCoprocessor && held->nullCoprocessor() == nullCoprocessor &&
        held->cmdRing() == cmdRing && held->ringNumber() == ringNumber) {
      return held;
    }
  }
  return cmdRingSmWrapper_ =
             Vorn::CmdRingSmWrapper::CmdRingSmWrapperIs(name, pairs, coprocessorStatus, attachedCoprocessor,
                                                        nullCoprocessor, cmdRing, ringNumber, accessHardware);
}

Ptr<Vorn::CmdRingSmWrapper> HwTableAccess::cmdRingSmWrapperDel() {
  if (cmdRingSmWrapper_) cmdRingSmWrapper_->hasNotificationActiveIs(false);
  return std::move(cmdRingSmWrapper_);
}

}  // namespace Hardware::VornTunnel
