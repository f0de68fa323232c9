#include "base/zel/Module.h"
#include "sem/SemShadow.h"
#include "tables/AradEpniIsidTable.h"
#include "tables/AradEvecTable.h"
#include "tables/FheiIveSizeTable.h"
#include "tables/HwTableAccess.h"
#include "tables/IvecTables.h"
#include "tables/J2EedbAcTable.h"
#include "tables/LifHwDownloaderSm.h"
#include "tables/LifTableCacheFiller.h"
#include "tables/OutAcHwDownloaderSm.h"
#include "tables/OutAcTableCacheFiller.h"
#include "tables/OutAcWriteCmd.h"
#include "tables/PortTables.h"
#include "tables/SnoopTable.h"
#include "tables/TpidTable.h"
#include "tables/VornTunnelTrapTable.h"
#include "types/InLifCapacity.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(HwTableBase, HwTableBase)
ZEL_MODULE(HwTableAccess, HwTableAccess, DefaultPortLifTable, IngressVlanDomainTable, PrtVirtualPortTcamTable,
           LifProfileAttributesTable, AradIhpLifTable, AradEvecTable, AradEpniIsidTable, IvecTable,
           IvectTable, FheiIveSizeTable, TpidTable, VornEedbAcTable, JerichoEedbAcTable, OffsetMap,
           J2EedbAcTable)
ZEL_MODULE(VlanDomainStatus, PortMapToVlanDomainStatus)
ZEL_MODULE(VornTunnelSnoopTable, SnoopCodeToCmdWriteCmd, SnifActionHwTable, SnoopActProbabilityHwTable,
           SnoopTable)
ZEL_MODULE(VornTunnelTrapTable, VornTunnelTrapTable)
ZEL_MODULE(TableDownload, LifDownloadQueue, OutAcDownloadQueue)
ZEL_MODULE(TableDownloadSm, PacedDownloaderSm, LifHwDownloaderSm, OutAcHwDownloaderSm)
ZEL_MODULE(VornTunnelMdbTypes, LifTableCacheFiller, OutAcTableCacheFiller)
ZEL_MODULE(OutAcSchanCmdTypes, OutAcWriteCmd)
ZEL_MODULE(OutAcShadowInfo, EedbAcInfoEntry, EedbAcInfo)

}  // namespace Hardware::VornTunnel
