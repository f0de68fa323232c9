#include "base/zel/Module.h"
#include "vlanedit/EvecSm.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(EvecSm, EvecSm)

}  // namespace Hardware::VornTunnel
