// Rewrites every shadowed table on each FAP that is up when the machine starts or that comes up later. This
// is what repairs a write that a crash cut off between shadow and chip. The work is done on a later turn of
// the loop: table by table in name order, with one download for each FAP type.
#pragma once

#include "base/zel/Clock.h"
#include "platform/schan/CmdRing.h"
#include "platform/schan/CoprocessorStatus.h"
#include "platform/schan/HwTableBase.h"

namespace Quillix {

class LightDownloadSm : public Zel::Reactor {
  ZEL_TYPE(LightDownloadSm)
  ZEL_CONSTRUCTOR(LightDownloadSm, Pilko::String name, Pilko::String chipName,
                  Ptr<const CoprocessorStatus> coprocessorStatus, Ptr<const HwShadow> hwShadow,
                  Ptr<CmdRingConfig> cmdRingConfig, Ptr<const Zel::Clock> clock);
  ZEL_INPUT(name, Pilko::String)
  ZEL_INPUT(chipName, Pilko::String)
  ZEL_INPUT(coprocessorStatus, Ptr<const CoprocessorStatus>)
  ZEL_INPUT(hwShadow, Ptr<const HwShadow>)
  ZEL_INPUT(cmdRingConfig, Ptr<CmdRingConfig>)

  const Ptr<const Zel::Clock>& clock() const { return timer_.notifier(); }

 private:
  void handleFapsUp();
  void download();

  Zel::Clock::NotifieeConst timer_;
  Fapmask downloaded_;  // since they last came up
};

}  // namespace Quillix
