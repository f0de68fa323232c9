/*
 * Merges the queues of several rings into one DMA ring on a timer turn. A rise of an enqueue
 * version, a change of coprocessor or a change of the device's busy state arms the timer; the turn
 * then delivers the oldest batch again and again until the queues are empty or the device stops
 * taking messages. A batch leaves its queue only when it is delivered whole, so a turn that was
 * cut short resumes from the same batch. Every turn ends by publishing the completed versions.
 */
#include "platform/schan/CmdRingSmWrapper.h"

namespace Hardware::Vorn {

using Quillix::CmdRingConfig;
using Quillix::CoprocessorStatus;

CmdRingSmWrapper::CmdRingSmWrapper(Pilko::String name, Ptr<const Quillix::CmdRingConfigStatusPairs> pairs,
                                   Ptr<const CoprocessorStatus> coprocessorStatus,
                                   Ptr<CoprocessorStatus> attachedCoprocessor,
                                   Ptr<CoprocessorStatus> nullCoprocessor,
                                   Ptr<Quillix::QuillixCmdRing> cmdRing, U32 ringNumber, bool accessHardware)
    : name_(std::move(name)),
      pairs_(std::move(pairs)),
      coprocessorStatus_(std::move(coprocessorStatus)),
      attachedCoprocessor_(std::move(attachedCoprocessor)),
      nullCoprocessor_(std::move(nullCoprocessor)),
      cmdRing_(std::move(cmdRing)),
      ringNumber_(ringNumber) {
  // Each is used on a later turn, where a missing one could not be refused.
  if (!pairs_ || !coprocessorStatus_ || !attachedCoprocessor_ || !nullCoprocessor_ || !cmdRing_) {
    Zel::raise<Zel::NullArgumentError>(name_,
                                       " needs its ring pairs, both coprocessors and the command ring");
  }
  accessHardwareIs(accessHardware);
  for (const auto& config : pairs_->config()) {
    const auto status = pairs_->status(config);
    ZEL_SASSERT(config && status, "a ring pair of ", name_, " is incomplete");
    served_.push_back({config, status});
    watch(config->enqueueVersionAttr(), &CmdRingSmWrapper::wake);
  }
  watch(accessHardwareAttr(), &CmdRingSmWrapper::handleCoprocessor);
  watch(coprocessorStatus_->deviceAttr(), &CmdRingSmWrapper::handleCoprocessor);
  watch(coprocessorStatus_->fapsUpAttr(), &CmdRingSmWrapper::handleCoprocessor);
  // The first call attaches a device and arms the timer, which also covers batches that were
  // queued before the watches existed.
  handleCoprocessor();
}

void CmdRingSmWrapper::handleCoprocessor() {
  const CoprocessorStatus& source = accessHardware() ? *coprocessorStatus_ : *nullCoprocessor_;
  // The old device is known only through attachedCoprocessor_, so its watch has to go before
  // deviceIs replaces it.
  if (const auto& old = attachedCoprocessor_->device()) unwatch(old->busyAttr());
  if (source.device()) watch(source.device()->busyAttr(), &CmdRingSmWrapper::wake);
  attachedCoprocessor_->deviceIs(source.device());
  attachedCoprocessor_->fapsUpIs(source.fapsUp());
  wake();
}

void CmdRingSmWrapper::wake() {
  // Several wakes before the turn share one drain.
  if (!timer_.pending()) timer_.timeMinIs(Zel::System::currentTime());
}

void CmdRingSmWrapper::drain() {
  while (CmdRingConfig* config = oldestConfig()) {
    if (!deliver(config->queued().front())) break;
    config->cmdBatchDeq();
  }
  publishCompletion();
}

CmdRingConfig* CmdRingSmWrapper::oldestConfig() const {
  CmdRingConfig* oldest = nullptr;
  for (const auto& [config, status] : served_) {
    if (config->queued().empty()) continue;
    if (!oldest || config->queued().front().serial < oldest->queued().front().serial) oldest = config.get();
  }
  return oldest;
}

// Tells whether the device has taken the whole batch. A command is filled only once the one before it has
// been taken, so the ring cannot overflow and a fill sees the shadows as they are at that moment.
bool CmdRingSmWrapper::deliver(const CmdRingConfig::Queued& queued) {
  const Ptr<Quillix::SchanDevice> device = attachedCoprocessor_->device();
  if (!device) {
    // Messages left over from a batch that the departed device had begun are dropped, so that the
    // next device starts with an empty ring.
    cmdRing_->headIs(cmdRing_->tail());
    return true;
  }
  // A batch seen again after a break keeps its count and continues; another serial starts from
  // command 0. Serials begin at 1, so the initial 0 matches no batch.
  if (std::exchange(batchSerial_, queued.serial) != queued.serial) cmdsFilled_ = 0;
  const Quillix::SchanCmds& batch = *queued.batch;
  for (cmdRing_->drainTo(*device); cmdRing_->empty(); cmdRing_->drainTo(*device)) {
    // Tested before busy, so a batch whose last message made the device busy still counts as
    // taken. With two commands and a stop within the first, cmdsFilled_ stays 1, and the next call
    // drains the rest before it fills the second.
    if (cmdsFilled_ == batch.cmdCount()) return true;
    if (device->busy()) break;
    batch.cmd()[cmdsFilled_++]->fillCmdletsIntoBuf(*cmdRing_);
  }
  return false;
}

void CmdRingSmWrapper::publishCompletion() {
  for (const auto& [config, status] : served_) {
    const auto& waiting = config->queued();
    // If the front batch was stamped 4 while the enqueue version is already 7, this publishes 4;
    // once the queue is empty it publishes 7.
    status->completedVersionIs(waiting.empty() ? config->enqueueVersion() : waiting.front().versionBefore);
  }
}

}  // namespace Hardware::Vorn
