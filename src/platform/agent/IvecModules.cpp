#include "base/zel/Module.h"
#include "platform/agent/IveProfileRecords.h"
#include "platform/agent/IvecEntries.h"
#include "platform/agent/IvecRecords.h"
#include "platform/agent/LlvpIvecFormats.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(IvecTypes, IvecEntries, IvectEntries, FheiIveSizeRegEntries, IvecAppRequestSet, IvecConfig,
           IvecAppResponseSet, IvecStatus, IvecDirectAppRequestSet, IvecDirectConfig,
           Vorn::IvecDirectAppResponseSet, Vorn::IvecDirectStatus, IvecMapping, IveProfileStatus,
           IveProfileInfo, Vorn::LlvpIvecFormats)

}  // namespace Hardware::VornTunnel
