#include "base/zel/Module.h"
#include "sem/SemShadowAudit.h"
#include "sem/SemShadowConstants.h"
#include "sem/SemShadowHelper.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(SemShadow, SemShadowConstants, SemShadowHelper, SemShadowTable, SemShadowTableReader, SemShadow,
           SemShadowAudit)

}  // namespace Hardware::VornTunnel
