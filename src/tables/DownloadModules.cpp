/*
 * Groups the types of the table downloads into modules: the queues with their range commands, the
 * paced downloaders, the cache fillers, the out-AC write command, and the registry of out-AC
 * banks.
 */
#include "base/zel/Module.h"
#include "tables/LifHwDownloaderSm.h"
#include "tables/LifTableCacheFiller.h"
#include "tables/OutAcHwDownloaderSm.h"
#include "tables/OutAcTableCacheFiller.h"
#include "tables/OutAcWriteCmd.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(TableDownload, LifDownloadCmd, OutAcDownloadCmd, LifDownloadQueue, OutAcDownloadQueue)
ZEL_MODULE(TableDownloadSm, PacedDownloaderSm, LifHwDownloaderSm, OutAcHwDownloaderSm)
ZEL_MODULE(VornTunnelMdbTypes, LifTableCacheFiller, OutAcTableCacheFiller)
ZEL_MODULE(OutAcSchanCmdTypes, OutAcWriteCmd)
ZEL_MODULE(OutAcShadowInfo, EedbAcInfoEntry, EedbAcInfo)

}  // namespace Hardware::VornTunnel
