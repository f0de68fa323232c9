// In-LIF management: the applications' requests and status, the feature settings, and the machines.
#pragma once

#include "lif/AradLifSm.h"
#include "lif/LifHwWriterSm.h"
#include "lif/LifProfileSm.h"
#include "sim/LifTableSection.h"
#include "sim/Place.h"

namespace Sim {

class LifSection : public Section {
 public:
  explicit LifSection(Agent& agent);

  // An application's requests and answers. It is entered in both directories on first use.
  Ptr<Hardware::VornTunnel::LifAppConfig> config(Hardware::Vorn::VtAppId app) const;
  Ptr<Hardware::VornTunnel::LifAppStatus> status(Hardware::Vorn::VtAppId app) const;

  // Where a row of the in-LIF table lies on a FAP, and where an index's entry does.
  Place placeOf(Quillix::FapId fap, const Hardware::VornTunnel::VornHwLifIndex& row) const;
  Place placeOf(Quillix::FapId fap, const Hardware::VornTunnel::VornLifIndex& lifIndex) const;

  LifTableSection& table;

  const Ptr<Hardware::VornTunnel::LifAppConfigDir> appConfigDir =
      Hardware::VornTunnel::LifAppConfigDir::LifAppConfigDirIs();
  const Ptr<Hardware::VornTunnel::LifAppStatusDir> appStatusDir =
      Hardware::VornTunnel::LifAppStatusDir::LifAppStatusDirIs();
  const Ptr<Qos::HwStatus> qos = Qos::HwStatus::HwStatusIs();
  const Ptr<Mpls::Hardware::PropagationStatus> mplsPropagation =
      Mpls::Hardware::PropagationStatus::PropagationStatusIs();
  const Ptr<Vxlan::EcnConfig> vxlanEcn = Vxlan::EcnConfig::EcnConfigIs();
  const Ptr<Hardware::VornTunnel::VtepToVtepBridgingInfo> vtepBridging =
      Hardware::VornTunnel::VtepToVtepBridgingInfo::VtepToVtepBridgingInfoIs();
  const Ptr<Routing::Multicast::McastEvpnStatus> mcastEvpn =
      Routing::Multicast::McastEvpnStatus::McastEvpnStatusIs();
  const Ptr<Evpn::MplsConfig> evpnMpls = Evpn::MplsConfig::MplsConfigIs();

  // Made anew by each start.
  Ptr<Hardware::VornTunnel::LifHwWriterSm> writer;
  Ptr<Hardware::VornTunnel::AradLifSm> lifSm;
  Ptr<Hardware::VornTunnel::LifProfileSm> profileSm;

 private:
  void startMachines() override;
  void endStartupMode() override;
  void stop() override;
};

}  // namespace Sim
