#include "base/zel/Module.h"
#include "glem/GlemSm.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(GlemTypes, GlemConfig, GlemStatus)
ZEL_MODULE(GlemSm, GlobalOutlifBitmap, GlobalOutlifAllocSm, GlobalOutlifMappingL2SubIntf,
           GlobalOutlifMappingPwxSubIntf, GlobalOutlifMappingTapAgg, GlobalOutlifMappingOamPortVlanIntf,
           GlemSm)

}  // namespace Hardware::VornTunnel
