// Which FAPs forward normally and which aggregate taps. The writer sets the masks and then raises the
// version, which is what readers watch.
#pragma once

#include "base/zel/Members.h"
#include "platform/chip/Fapmask.h"

namespace Hardware::VornTunnel {

class TapAggFapmask : public Pilko::Node {
  ZEL_TYPE(TapAggFapmask)
  ZEL_CONSTRUCTOR(TapAggFapmask) = default;
  ZEL_ATTR(normalFapmask, Quillix::Fapmask, Quillix::Fapmask())
  ZEL_ATTR(tapAggFapmask, Quillix::Fapmask, Quillix::Fapmask())
  ZEL_ATTR(fapmaskVersion, U64, 0)
};

}  // namespace Hardware::VornTunnel
