#include "lif/LifProfileSm.h"

#include "base/zel/FastTrace.h"
#include "commands/LifProfileAttributesWriteCmd.h"
#include "tables/LifProfileRows.h"

ZEL_SOURCE("LifProfileSm")
ZEL_TRACE_FACILITY("LifProfileSm")

namespace Hardware::VornTunnel {

LifProfileSm::LifProfileSm(Ptr<const Vorn::Status> vornSystemStatus,
                           Ptr<Quillix::CmdRingConfig> cmdRingConfig)
    : vornSystemStatus_(std::move(vornSystemStatus)), cmdRingConfig_(std::move(cmdRingConfig)) {
  handleInitialized();
}

void LifProfileSm::handleInitialized() {
  ZEL_TRACE(8, "LifProfileSm::", __func__);
  for (const LifProfileRow& row : lifProfileRows()) {
    doProgramLifProfileAttributes(row.inLifProfile, row.daNotFoundDestinationProfile);
  }
}

void LifProfileSm::doProgramLifProfileAttributes(U16 inLifProfile, U8 daNotFoundDestinationProfile) {
  ZEL_TRACE(8, "LifProfileSm::", __func__, " inLifProfile ", inLifProfile, " daNotFoundDestinationProfile ",
            daNotFoundDestinationProfile);
  const auto cmd = lifProfileAttributesWriteCmdFactory(Quillix::Fapmask::allFaps(), vornSystemStatus_,
                                                       inLifProfile, daNotFoundDestinationProfile);
  cmd->coreInfoIs(Vorn::CoreInfo::allCores);
  ZEL_TRACE(5, "Enqueing hw write cmd for lif profile: ", inLifProfile, " for daNotFoundDestinationProfile ",
            daNotFoundDestinationProfile, " on all cores.");
  Blinklog::write("Enqueing hw write cmd for lif profile: {} for daNotFoundDestinationProfile {} on core {}",
                  inLifProfile, daNotFoundDestinationProfile, Zel::valueOf(cmd->coreInfo()));
  const auto batch = Quillix::schanCmdsFactory();
  batch->cmdEnq(cmd);
  cmdRingConfig_->send(batch);
}

}  // namespace Hardware::VornTunnel
