#include "base/zel/Module.h"
#include "tables/AradEpniIsidTable.h"
#include "tables/LifHwDownloaderSm.h"
#include "tables/LifTableCacheFiller.h"
#include "types/InLifCapacity.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(HwTableBase, HwTableBase)
ZEL_MODULE(HwTableAccess, AradIhpLifTable, AradEpniIsidTable)
ZEL_MODULE(TableDownload, LifDownloadQueue, OutAcDownloadQueue)
ZEL_MODULE(TableDownloadSm, PacedDownloaderSm, LifHwDownloaderSm)
ZEL_MODULE(VornTunnelMdbTypes, LifTableCacheFiller)

}  // namespace Hardware::VornTunnel
