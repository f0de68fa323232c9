// The TCAM shadows. They have no machine: the agent allocates the banks, places the entries and writes them.
#pragma once

#include "platform/agent/VornLifIndex.h"
#include "sim/Section.h"
#include "tcam/Ip6VrfSelectionTables.h"
#include "tcam/TcamZeroTable.h"
#include "tcam/TunnelTerminationActionTable.h"

namespace Sim {

class TcamSection : public Section {
 public:
  using VxlanType = Hardware::VornTunnel::TunnelTerminationVxlanTunnelType;

  explicit TcamSection(Agent& agent) : Section(agent) {}

  // Writes a tunnel-termination entry and its actions to the shadows and to all FAPs. An invalid one deletes.
  void entryIs(U8 bank, U32 index, const Hardware::VornTunnel::TcamHwShadowEntry& entry,
               Hardware::VornTunnel::VornLifIndex inLif = {},
               VxlanType vxlanType = VxlanType::v6VxlanTunnelNone);
  // The same for an IPv6 VRF-selection entry in `bank` and the next, on a switch of the second generation.
  void vrfSelectionIs(U8 bank, U32 index, bool valid,
                      const Hardware::VornTunnel::Ip6VrfSelectionTcamHwEntryInfo& entry = {},
                      Hardware::VornTunnel::Ip6VrfSelectionActionInfo vrfs = {});
  // Invalidates the banks' entries on all FAPs, but for the zero table's synced ones. No shadow changes.
  void wipe(VornTcam::TcamBankMap bankMap);

  // The banks that downloads replay.
  const Ptr<Hardware::VornTunnel::AradTcamHwStatus> banks =
      Hardware::VornTunnel::aradTcamHwStatusFactory("banks");
  const Ptr<Hardware::VornTunnel::Ip6VrfSelectionTcamHwStatus> vrfBanks =
      Hardware::VornTunnel::ip6VrfSelectionTcamHwStatusFactory("vrfBanks");

  // Made anew by each start.
  Ptr<Hardware::VornTunnel::TunnelTerminationTcamTable> rows;
  Ptr<Hardware::VornTunnel::TunnelTerminationActionTable> actions;
  Ptr<Hardware::VornTunnel::TcamZeroTable> zeros;
  Ptr<Hardware::VornTunnel::Ip6VrfSelectionTcamTable> vrfRows;
  Ptr<Hardware::VornTunnel::Ip6VrfSelectionActionTable> vrfActions;

 private:
  void registerShadows() override;
  void recover() override { zeros->doInitShadow(); }
  void stop() override;

  // In such an order that no packet matches a key whose action is missing.
  void send(bool valid, const Ptr<Quillix::SchanCmds>& rowWrites,
            const Ptr<Quillix::SchanCmds>& actionWrites);
};

}  // namespace Sim
