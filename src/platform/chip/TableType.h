// The codes by which the chips' properties are asked whether a table exists.
#pragma once

#include "base/zel/Enum.h"

namespace Hardware::VornTunnel {

ZEL_ENUM(TableType, U8, none, inLif = 3, epniIsid = 4, ivec = 5, evec = 6, jerichoEedbAc = 7, ivect = 8,
         fheiIveSize = 9, tpid = 10, tunnelTerminationTcam = 11, tunnelTerminationAction = 12,
         ingressVlanDomain = 13, defaultPortLif = 14, lifProfileAttributes = 15, glem = 16, j2EedbAc = 18,
         ip6VrfSelectionTcam = 20, ip6VrfSelectionAction = 21, prtVirtualPortTcam = 22, snoop = 23)

}  // namespace Hardware::VornTunnel
