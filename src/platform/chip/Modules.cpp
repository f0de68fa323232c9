#include "base/zel/Module.h"
#include "platform/chip/FapPortData.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/chip/PpmcTable.h"
#include "platform/chip/Status.h"
#include "platform/chip/VidToFidMap.h"

namespace Hardware::Vorn {
ZEL_MODULE(VornStatus, Status, PortList, FapPortData, PpmcTable, VidToFidMap)
}

namespace Hardware::VornTunnel {
ZEL_MODULE(FapRevProperties, FapRevProperties, FapRevProperties::Properties, FapRevProperties::Gen3Properties)
}
