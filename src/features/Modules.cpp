/*
 * Declares the feature modules to the Zel framework, each as a module name followed by the types
 * that belong to it. A module may share its name with one of its types, which is why some names
 * appear twice in a line.
 */
#include "base/zel/Module.h"
#include "features/EvpnMplsBumFilterSm.h"
#include "features/SubIntfToEvpnInfoMap.h"
#include "features/VornTunnelArpHelpers.h"
#include "features/VornTunnelPortMapHelper.h"
#include "features/VornTunnelVlanEtreeRoleSm.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(VornTunnelPortMapHelper, VornTunnelFapHelper, VornTunnelFapPortMapHelper, VornTunnelPortMapHelper)
ZEL_MODULE(EvpnSubIntfInfo, EvpnSubIntfContext, SubIntfToEvpnInfo, EvpnSubIntfRefCount, SubIntfToEvpnInfoMap)
ZEL_MODULE(VornTunnelArpFeatureHelper, VornTunnelArpFeatureInLifLabelSm, VornTunnelArpSuppressionHelper,
           VornTunnelArpInspectionHelper)
ZEL_MODULE(VornTunnelVlanEtreeRoleSm, VornTunnelVlanEtreeRoleSm)
ZEL_MODULE(EvpnMplsBumFilterSm, EvpnMplsBumFilterSm)

}  // namespace Hardware::VornTunnel
