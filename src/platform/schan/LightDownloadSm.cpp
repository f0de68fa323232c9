/*
 * Keeps the set of FAPs already rewritten and, on a timer turn, sends downloads only for those
 * that are up and not in it. Each change of the up mask trims the set and arms the timer.
 */
#include "platform/schan/LightDownloadSm.h"

namespace Quillix {

LightDownloadSm::LightDownloadSm(Pilko::String name, Pilko::String chipName,
                                 Ptr<const CoprocessorStatus> coprocessorStatus, Ptr<const HwShadow> hwShadow,
                                 Ptr<CmdRingConfig> cmdRingConfig, Ptr<const Zel::Clock> clock)
    : name_(std::move(name)),
      chipName_(std::move(chipName)),
      coprocessorStatus_(std::move(coprocessorStatus)),
      hwShadow_(std::move(hwShadow)),
      cmdRingConfig_(std::move(cmdRingConfig)),
      timer_(std::move(clock), *this, &LightDownloadSm::download) {
  watch(coprocessorStatus_->fapsUpAttr(), &LightDownloadSm::handleFapsUp);
  handleFapsUp();
}

void LightDownloadSm::handleFapsUp() {
  // A FAP that goes down leaves the set, so it counts as fresh when it returns, even if both
  // changes precede the next turn.
  downloaded_ &= coprocessorStatus_->fapsUp();
  timer_.timeMinIs(Zel::System::currentTime());
}

void LightDownloadSm::download() {
  // With {0, 1} downloaded and {0, 1, 2} up, only FAP 2 is fresh.
  const Fapmask before = std::exchange(downloaded_, coprocessorStatus_->fapsUp());
  for (const auto& [tableName, table] : hwShadow_->table()) {
    for (const auto& [type, faps] : coprocessorStatus_->fapsOfType()) {
      if (const Fapmask fresh = faps - before) cmdRingConfig_->send(table->download(chipName_, fresh));
    }
  }
}

}  // namespace Quillix
