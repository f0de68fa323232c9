#include "base/zel/Module.h"
#include "vlanedit/EvecSm.h"
#include "vlanedit/IveProfileSm.h"
#include "vlanedit/IvecSm.h"
#include "vlanedit/LlvpIvecSm.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(EvecSm, EvecSm)
ZEL_MODULE(IvecSm, IvecReferences, IveProfileReferences, IvecSm)
ZEL_MODULE(IveProfileSm, IveProfileConfig, IveProfileRequestReferences, IveProfileSm)
ZEL_MODULE(LlvpIvecSm, LlvpIvecSm)

}  // namespace Hardware::VornTunnel
