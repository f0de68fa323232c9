/*
 * Lists five modules; each line gives the module's name first and then the types that belong to
 * it, with the machine or root last.
 */
#include "base/zel/Module.h"
#include "vlanedit/EvecSm.h"
#include "vlanedit/IveProfileSm.h"
#include "vlanedit/IvecSm.h"
#include "vlanedit/LlvpIvecSm.h"
#include "vlanedit/VlanTrans.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(EvecSm, EvecSm)
ZEL_MODULE(IvecSm, ReferenceKey, IvecReferences, IveProfileReferences, IvecSm)
ZEL_MODULE(IveProfileSm, IveProfileConfig, IveProfileRequestReferences, IveProfileSm)
ZEL_MODULE(LlvpIvecSm, LlvpIvecSm)
ZEL_MODULE(VlanTrans, VlanTrans)

}  // namespace Hardware::VornTunnel
