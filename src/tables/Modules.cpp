#include "base/zel/Module.h"
#include "tables/DownloadQueue.h"
#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(HwTableBase, HwTableBase)
ZEL_MODULE(TableDownload, LifDownloadQueue, OutAcDownloadQueue)

}  // namespace Hardware::VornTunnel
