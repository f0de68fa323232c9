// Small values that the agent and its other libraries compute from the chip status. No function keeps state.
#pragma once

#include "base/net/EtreeRole.h"
#include "platform/agent/AradLifEntry.h"
#include "platform/agent/GlobalInLif.h"
#include "platform/agent/RouteStatus.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/chip/PpmcTable.h"
#include "platform/chip/TcamDatabase.h"
#include "platform/chip/VidToFidMap.h"
#include "platform/chip/Vsi.h"
#include "types/FapIds.h"

namespace Hardware::VornTunnel {

// The in-LIF of an EVPN service. Only the low 12 bits of the VSI are kept, and only in a system with
// first-generation FAPs; only the low 16 of the global in-LIF, and only in a system without. With `flag`
// clear, word 0 is the same for every role.
AradLifAcMp getEvpnInLifForVsi(U32 vsi, Bridging::EtreeRole role, bool flag, Vorn::GlobalInLif globalInLif,
                               const Ptr<const Vorn::Status>& vornStatus);

// The in-LIF of a private VLAN; the empty entry if the VLAN has no FID. A VSI that is no VLAN id raises the
// range error.
AradLifEntry getPvlanInLifForVsi(Vorn::Vsi vsi, const Ptr<const Vorn::VidToFidMap>& vidToFidMap);

// The default CoreMap for a port that no interface uses.
Vorn::CoreMap portMapToCoreMap(const Vorn::PortMap& portMap, const Ptr<const Vorn::Status>& vornStatus);

// The default CoreMap names no core, and ends the process.
Vorn::CoreInfo localCoreIdToCoreInfo(const Vorn::CoreMap& coreMap, const Ptr<const Vorn::Status>& vornStatus);

// The ids of the mask that lie below the switch's FAP count (Vorn::Status::fapCount), all live. Null if there
// is none.
Ptr<FapIds> fapmaskToFapIds(const Quillix::Fapmask& fapmask, const Ptr<const Vorn::Status>& vornStatus);

// Whether a display of the in-LIF feature TCAM should leave the entry out, because it is that of the other of
// two features that share a key bit.
bool skipInlifEntryDisplay(VornTcam::InLifFeatureType featureType, U16 value);

// The shortest prefix length that is stored as itself and is no multiple of 4. It is 0 if there is none, and
// in a system that is laid out without the first generation (Vorn::Status::layoutFapType), so that a
// first-generation FAP out at a start changes nothing.
U8 nonNibbleAlignedRemPrefixLength(const Ptr<const Routing::Hardware::RouteStatus>& routeStatus,
                                   const Ptr<const Vorn::Status>& vornStatus);

// The system must have a Jericho2 FAP. The size is that of the oldest FAP type that it is laid out for, so
// that a FAP out at a start changes nothing.
Ptr<Vorn::PpmcTable> createPpmcTable(const Ptr<const Vorn::Status>& vornStatus,
                                     const Ptr<const FapRevProperties>& fapRevProperties);

}  // namespace Hardware::VornTunnel
