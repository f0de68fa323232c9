/*
 * Lists the GLEM's types in two modules, the requests and their results apart from the machines
 * and mappings, and makes the key code of three request kinds.
 */
#include "base/zel/Module.h"
#include "glem/GlemSm.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(GlemTypes, GlemRequestL2SubIntf, GlemRequestPwxSubIntf, GlemRequestTapAgg, GlemRequestOamPortVlan,
           GlemConfig, GlemStatus, GlemAllocationResult)
ZEL_MODULE(GlemSm, GlobalOutlifBitmap, GlobalOutlifAllocSm, PwxSubIntfEncap, GlobalOutlifMappingL2SubIntf,
           GlobalOutlifMappingPwxSubIntf, GlobalOutlifMappingTapAgg, GlobalOutlifMappingOamPortVlanIntf,
           GlemSm)

}  // namespace Hardware::VornTunnel

// Each line pairs with an extern one in GlemTypes.h.
ZEL_KEY_CODE(, Hardware::VornTunnel::GlemRequestPwxSubIntf)
ZEL_KEY_CODE(, Hardware::VornTunnel::GlemRequestTapAgg)
ZEL_KEY_CODE(, Hardware::VornTunnel::GlemRequestOamPortVlan)
