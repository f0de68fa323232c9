/*
 * Names the types of this layer to ZEL_MODULE under Quillix; the two from Hardware::Vorn are
 * qualified because the list stands in another namespace.
 */
#include "base/zel/Module.h"
#include "platform/chip/Status.h"
#include "platform/schan/CmdRingSmWrapper.h"
#include "platform/schan/LightDownloadSm.h"
#include "platform/schan/VornStatusCopStatusFilter.h"

namespace Quillix {

ZEL_MODULE(Quillix, SchanCmds, SchanCmdBatches, CmdRingConfig, CmdRingStatus, CmdRingConfigStatusPairs,
           HwShadow, QuillixCmdRing, CoprocessorStatus, LightDownloadSm, Hardware::Vorn::CmdRingSmWrapper,
           Hardware::Vorn::VornStatusCopStatusFilter)

}  // namespace Quillix
