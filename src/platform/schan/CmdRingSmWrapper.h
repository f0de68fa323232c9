// Moves the batches of several command rings through one DMA ring to the chips, in the order in which they
// were queued, and reports their completion. It works on a later turn of the loop, never inside a writer's
// call, and never counts: a version is complete when all that was queued before it was reached has been
// taken.
//
// `attachedCoprocessor` follows the host's coprocessor while `accessHardware` is set, and the null one
// otherwise. Without a device batches complete and reach no chip.
#pragma once

#include <vector>

#include "base/zel/Clock.h"
#include "platform/schan/CmdRing.h"
#include "platform/schan/CoprocessorStatus.h"
#include "platform/schan/QuillixCmdRing.h"

namespace Hardware::Vorn {

class CmdRingSmWrapper : public Zel::Reactor {
  ZEL_TYPE(CmdRingSmWrapper)
  // The pairs are read once, here.
  ZEL_CONSTRUCTOR(CmdRingSmWrapper, Pilko::String name, Ptr<const Quillix::CmdRingConfigStatusPairs> pairs,
                  Ptr<const Quillix::CoprocessorStatus> coprocessorStatus,
                  Ptr<Quillix::CoprocessorStatus> attachedCoprocessor,
                  Ptr<Quillix::CoprocessorStatus> nullCoprocessor, Ptr<Quillix::QuillixCmdRing> cmdRing,
                  U32 ringNumber, bool accessHardware);
  ZEL_INPUT(name, Pilko::String)
  ZEL_INPUT(pairs, Ptr<const Quillix::CmdRingConfigStatusPairs>)
  ZEL_INPUT(coprocessorStatus, Ptr<const Quillix::CoprocessorStatus>)
  ZEL_INPUT(attachedCoprocessor, Ptr<Quillix::CoprocessorStatus>)
  ZEL_INPUT(nullCoprocessor, Ptr<Quillix::CoprocessorStatus>)
  ZEL_INPUT(cmdRing, Ptr<Quillix::QuillixCmdRing>)
  ZEL_INPUT(ringNumber, U32)  // only a label
  ZEL_ATTR(accessHardware, bool, false)

 private:
  struct Pair {
    Ptr<Quillix::CmdRingConfig> config;
    Ptr<Quillix::CmdRingStatus> status;
  };

  void handleCoprocessor();
  void wake();
  void drain();
  Quillix::CmdRingConfig* oldestConfig() const;
  bool deliver(const Quillix::CmdRingConfig::Queued& queued);
  void publishCompletion();

  std::vector<Pair> served_;
  Zel::Timer timer_{*this, &CmdRingSmWrapper::drain};

  // How far the ring has come in the batch at hand.
  U64 batchSerial_ = 0;
  U32 cmdsFilled_ = 0;
};

}  // namespace Hardware::Vorn
