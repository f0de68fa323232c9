#include "base/zel/Module.h"
#include "platform/glem/GlemCmds.h"
#include "platform/glem/GlemTable.h"
#include "platform/glem/GlobalOutlifAlloc.h"
#include "platform/schan/HwTableBase.h"

namespace Hardware::Vorn {

ZEL_MODULE(VornGlem, GlemTable, GlemFlushRequest, GlemWriteCmd, GlemDeleteCmd,
           VornTunnel::GlobalOutlifAllocConfig, VornTunnel::GlobalOutlifAllocStatus)

}  // namespace Hardware::Vorn
