/*
 * Lists the types of five modules for the Zel module macro and holds no logic of its own. The
 * first argument names the module and the rest its types, so a type that shares its module's name
 * appears twice in that list.
 */
#include "base/zel/Module.h"
#include "sem/LemTableSm.h"
#include "sem/SemShadowAudit.h"
#include "sem/SemShadowConstants.h"
#include "sem/SemShadowHelper.h"
#include "sem/SemTableMapper.h"
#include "sem/SemTableSm.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(SemShadow, SemShadowConstants, SemShadowHelper, SemShadowTable, SemShadowTableReader, SemShadow,
           SemShadowAudit)
ZEL_MODULE(SemTableMapper, SemTableAddStatus, SemTableStatusEntry, SemTableConfig, SemTableStatus,
           GreIsemMergeConfig, GreIsemMergeStatus, ISemEntryType, SemTableMapper)
ZEL_MODULE(Gen3SemTracker, SemKeyInUse, Gen3SemTracker)
ZEL_MODULE(SemTableSm, SemTableSm, PendingSemConfigEntry)
ZEL_MODULE(LemTableSm, LemTableConfig, LemTableStatus, LemTableStatusEntry, LemTableAddStatus,
           PendingLemConfigEntry, LemConstants, LemTableSm, LemTable)

}  // namespace Hardware::VornTunnel
