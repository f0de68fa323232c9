// The action words of the TCAM. An entry has one in each of its bank's two action banks, and only action 0
// ever holds anything.
//
// A tunnel-termination action names an in-LIF. The first generation stores its offset as it is; the second
// stores the basic entry of the database in the top bits of the word. An IPv6 VRF-selection action names two
// VRFs, likewise in the top bits, and belongs to the entry's second bank.
#pragma once

#include "platform/agent/VornLifIndex.h"
#include "platform/chip/TcamDatabase.h"
#include "types/TcamTypes.h"

namespace Hardware::Vorn {
class Status;
}

namespace Hardware::VornTunnel {

// The bytes of one entry of an action bank.
U16 tcamActionEntrySize(ChipType chipType);

// Each replaces the word at `out` with a basic entry and returns the entry's width in bits.
U32 formatIpv4TtBasicEntry(ChipType chipType, U32 inLif, U32* out);
U32 formatIpv6MpTtBasicEntry(ChipType chipType, U32 inLif, bool v6VxlanTunnel,
                             TunnelTerminationVxlanTunnelType vxlanTunnelType, U32* out);
// Raises the range error on a revision that has no IPv6 VRF-selection action.
void checkIp6VrfSelectionAction(const Vorn::FapRevision& fapRev);

// The VRFs are cut to 12 bits.
U32 formatIp6VrfSelectionTcamAction(ChipType chipType, Ip6VrfSelectionActionInfo info, U32* out);

// The in-LIF is placed in the layout that the in-LIFs of the status's switch follow on every FAP
// (Vorn::Status::layoutFapType).
//
// Raises the range error for a valid action that the chip type cannot hold: of an in-LIF that it lacks,
// without the properties that place the in-LIF, or, on the second generation, of a database that terminates
// no tunnels.
void checkTcamAction(ChipType chipType, VornLifIndex lifIndex, const Ptr<const Vorn::Status>& status,
                     VornTcam::Database db, const Ptr<const FapRevProperties>& fapRevProperties);

// On the second generation a database that terminates no tunnels ends the process.
U32 formatTcamActionEntry(ChipType chipType, VornLifIndex lifIndex, const Ptr<const Vorn::Status>& status,
                          VornTcam::Database db, bool v6VxlanTunnel,
                          TunnelTerminationVxlanTunnelType vxlanTunnelType,
                          const Ptr<const FapRevProperties>& fapRevProperties);
U32 formatIp6VrfSelectionTcamActionEntry(ChipType chipType, Ip6VrfSelectionActionInfo info);

// Each writes one entry of an action bank at `buf`.
void tcamActionWriteEntryToBuf(const Vorn::FapRevision& fapRev, U8* buf, const VornLifIndex& lifIndex,
                               const Ptr<const Vorn::Status>& status,
                               const Ptr<const FapRevProperties>& fapRevProperties, VornTcam::Database db,
                               bool v6VxlanTunnel, TunnelTerminationVxlanTunnelType vxlanTunnelType,
                               bool valid, bool isAction0);
void ip6VrfSelectionTcamActionWriteEntryToBuf(const Vorn::FapRevision& fapRev, U8* buf,
                                              Ip6VrfSelectionActionInfo info,
                                              const Ptr<const Vorn::Status>& status,
                                              const Ptr<const FapRevProperties>& fapRevProperties, bool valid,
                                              bool isAction0, bool programSecondBank);

// On the second generation a database that terminates no tunnels reads as in-LIF 0.
TcamActionInfo tcamActionDecodeFromBuf(const Vorn::FapRevision& fapRev, const U8* buf, U16 len,
                                       VornTcam::Database db);
Ip6VrfSelectionActionInfo decodeIp6VrfSelectionTcamAction(ChipType chipType, U32 action);
Ip6VrfSelectionActionInfo ip6VrfSelectionActionDecodeFromBuf(const Vorn::FapRevision& fapRev, const U8* buf,
                                                             U16 len);

}  // namespace Hardware::VornTunnel
