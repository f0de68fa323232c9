// Times a shadow's download from its own construction, and words the end of the trace line that closes it.
#pragma once

#include "base/zel/Clock.h"
#include "platform/schan/SchanCmds.h"

namespace Hardware::VornTunnel {

class DownloadTimer {
 public:
  Pilko::String took() const {
    return Zel::join({", took ", Zel::System::currentTime() - start_, " seconds"});
  }

  Pilko::String issued(const Quillix::SchanCmds& batch) const {
    return Zel::join({" issued ", batch.cmdCount(), " commands", took()});
  }

  Pilko::String enqueued(const Quillix::SchanCmds& batch, const Pilko::String& chipName) const {
    return Zel::join({"(): Enqueued ", batch.cmdCount(), " cmds for fapType=", chipName, took()});
  }

 private:
  Zel::Seconds start_ = Zel::System::currentTime();
};

}  // namespace Hardware::VornTunnel
