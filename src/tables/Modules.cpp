#include "base/zel/Module.h"
#include "platform/agent/LifRecords.h"
#include "sem/SemShadow.h"
#include "tables/AradEpniIsidTable.h"
#include "tables/AradEvecTable.h"
#include "tables/AradIhpLifTable.h"
#include "tables/FheiIveSizeTable.h"
#include "tables/HwTableAccess.h"
#include "tables/IvecTables.h"
#include "tables/J2EedbAcTable.h"
#include "tables/JerichoEedbAcTable.h"
#include "tables/PortTables.h"
#include "tables/SnoopTable.h"
#include "tables/TpidTable.h"
#include "tables/VornTunnelTrapTable.h"
#include "types/InLifCapacity.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(HwTableBase, HwTableBase)
ZEL_MODULE(HwTableAccess, HwTableAccess, DefaultPortLifTable, IngressVlanDomainTable, PrtVirtualPortTcamTable,
           LifProfileAttributesTable, AradIhpLifTable, AradEvecTable, AradEpniIsidTable, IvecTable,
           IvectTable, FheiIveSizeTable, TpidTable, VornEedbAcTable, JerichoEedbAcTable, OutAcShadowOffset,
           OutAcShadowFapOffset, OffsetMap, J2EedbAcTable)
ZEL_MODULE(VlanDomainStatus, VlanDomainSet, PortMapToVlanDomainStatus)
ZEL_MODULE(VornTunnelSnoopTable, SnoopCodeToCmdWriteCmd, SnifActionHwTable, SnoopActProbabilityHwTable,
           SnoopTable)
ZEL_MODULE(VornTunnelTrapTable, VornTunnelTrapTable)

}  // namespace Hardware::VornTunnel
