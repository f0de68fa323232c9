// The root of out-AC management. It makes the merged configuration and the three machines that take a request
// from an application to the chips and its index back, and does nothing more by itself.
//
// The bank of the common pool must be in eedbAcInfo beforehand, and on Jericho2 startupStatus recovered.
#pragma once

#include "outac/OutAcAllocSm.h"
#include "outac/OutAcConfigSm.h"
#include "outac/OutAcStatusSm.h"

namespace Hardware::VornTunnel {

class OutAcSm : public Zel::Reactor {
  ZEL_TYPE(OutAcSm)
  ZEL_CONSTRUCTOR(OutAcSm, Ptr<const OutAcAppConfigDir> appConfigDir, Ptr<OutAcAppStatusDir> appStatusDir,
                  Ptr<const Vorn::Status> vornStatus, Ptr<EedbAcInfo> eedbAcInfo,
                  Ptr<Quillix::CmdRingConfig> cmdRingConfig, Ptr<OutAcReservedConfig> reservedConfig,
                  Ptr<VornMdb::TableManager> mdbTableManager,
                  Ptr<VornMdb::EedbBlockAllocStatus> mdbEedbBlockAllocStatus,
                  Ptr<VornMdb::EedbBlockAllocConfig> mdbEedbBlockAllocConfig,
                  Ptr<const OutAcStatus> startupStatus, Ptr<OutAcStatus> status);
  ~OutAcSm() override;
  ZEL_INPUT(appConfigDir, Ptr<const OutAcAppConfigDir>)
  ZEL_INPUT(appStatusDir, Ptr<OutAcAppStatusDir>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(eedbAcInfo, Ptr<EedbAcInfo>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)
  ZEL_INPUT(reservedConfig, Ptr<OutAcReservedConfig>)  // may be null on Jericho2
  ZEL_INPUT(mdbTableManager, Ptr<VornMdb::TableManager>)
  ZEL_INPUT(mdbEedbBlockAllocStatus, Ptr<VornMdb::EedbBlockAllocStatus>)
  ZEL_INPUT(mdbEedbBlockAllocConfig, Ptr<VornMdb::EedbBlockAllocConfig>)
  ZEL_INPUT(startupStatus, Ptr<const OutAcStatus>)
  ZEL_INPUT(status, Ptr<OutAcStatus>)

  ZEL_OWNED(config, OutAcConfig, .silent = true)
  ZEL_ATTR(indexNullOutAc, U16, 0)
  ZEL_ATTR(indexDefL3PortOutAc, U16, 0)  // only a convention: the index is not reserved
  ZEL_OWNED(configSm, OutAcConfigSm)
  ZEL_OWNED(statusSm, OutAcStatusSm)
  ZEL_OWNED(allocSm, OutAcAllocSm)
  ZEL_ATTR(initialized, bool, false)  // the host's; the root never sets it

  // Reserves the null out-AC where the generation has one. Returns the pool of the L3 sub-interfaces.
  OutAcIndexSet reserveOutAc();
  void handleInitialized();
  ZEL_FUNCTIONS(reserveOutAc, handleInitialized)
};
ZEL_FACTORY(outAcSmFactory, OutAcSm)

}  // namespace Hardware::VornTunnel
