#include "outac/OutAcSm.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("OutAcSm")
ZEL_TRACE_FACILITY("OutAcSm")

namespace Hardware::VornTunnel {
namespace {

constexpr U16 nullOutAc = 0;
constexpr U16 defaultL3PortOutAc = 1;

}  // namespace

OutAcSm::OutAcSm(Ptr<const OutAcAppConfigDir> appConfigDir, Ptr<OutAcAppStatusDir> appStatusDir,
                 Ptr<const Vorn::Status> vornStatus, Ptr<EedbAcInfo> eedbAcInfo,
                 Ptr<Quillix::CmdRingConfig> cmdRingConfig, Ptr<OutAcReservedConfig> reservedConfig,
                 Ptr<VornMdb::TableManager> mdbTableManager,
                 Ptr<VornMdb::EedbBlockAllocStatus> mdbEedbBlockAllocStatus,
                 Ptr<VornMdb::EedbBlockAllocConfig> mdbEedbBlockAllocConfig,
                 Ptr<const OutAcStatus> startupStatus, Ptr<OutAcStatus> status)
    : appConfigDir_(std::move(appConfigDir)),
      appStatusDir_(std::move(appStatusDir)),
      vornStatus_(std::move(vornStatus)),
      eedbAcInfo_(std::move(eedbAcInfo)),
      cmdRingConfig_(std::move(cmdRingConfig)),
      reservedConfig_(std::move(reservedConfig)),
      mdbTableManager_(std::move(mdbTableManager)),
      mdbEedbBlockAllocStatus_(std::move(mdbEedbBlockAllocStatus)),
      mdbEedbBlockAllocConfig_(std::move(mdbEedbBlockAllocConfig)),
      startupStatus_(std::move(startupStatus)),
      status_(std::move(status)) {
  handleInitialized();
}

OutAcSm::~OutAcSm() {
  configDel();
  configSmDel();
  statusSmDel();
  allocSmDel();
}

void OutAcSm::handleInitialized() {
  ZEL_TRACE(8, "OutAcSm::", __func__);
  configIs("outAcConfig");
  configSmIs(appConfigDir_, config(), vornStatus_);
  for (const auto& [app, appStatus] : appStatusDir_->appStatus()) {
    for (const auto& [acKey, entry] : appStatus->acEntry()) status_->acEntryIs(entry);
  }
  statusSmIs(status_, config(), appStatusDir_);

  indexNullOutAcIs(nullOutAc);
  indexDefL3PortOutAcIs(defaultL3PortOutAc);
  const OutAcIndexSet reservedAcs = reserveOutAc();
  const U32 nAcs = OutAcIndex::acsPerEntry * eedbAcInfo_->shadowOf(OutAcPool::poolCommon).maxEntriesPerBank();
  allocSmIs(nAcs, reservedAcs, vornStatus_, config(), status_, startupStatus_, reservedConfig_, eedbAcInfo_,
            cmdRingConfig_, mdbTableManager_, mdbEedbBlockAllocStatus_, mdbEedbBlockAllocConfig_,
            /*writeToHardwareAndShadow=*/true);
}

OutAcIndexSet OutAcSm::reserveOutAc() {
  const bool jerichoMode = vornStatus_->layoutFapType() == Vorn::fapTypeJericho;
  const bool jericho2Mode = vornStatus_->layoutFapType() == Vorn::fapTypeJericho2;
  ZEL_TRACE(7, "OutAcSm::", __func__, ": jerichoMode ", jerichoMode, " jericho2Mode ", jericho2Mode);
  if (!jericho2Mode) reservedConfig_->entryIs({indexNullOutAc(), OutAcFormat()});

  OutAcIndexSet reservedAcs;
  if (jerichoMode) {
    for (U32 index = firstL3SubintfOutAc; index <= lastL3SubintfOutAc; ++index) {
      reservedAcs.acIndexIs(index, true);
    }
  }
  return reservedAcs;
}

}  // namespace Hardware::VornTunnel
