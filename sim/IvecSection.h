// Ingress VLAN editing: its three shadows, the LLVP requester, the IVE profile allocator and the IVEC
// manager. None of this is in local memory. After a kill everything is allocated anew, and the download
// replaces what the chips hold.
#pragma once

#include "sim/Section.h"
#include "vlanedit/IveProfileSm.h"
#include "vlanedit/IvecSm.h"
#include "vlanedit/LlvpIvecSm.h"

namespace Sim {

class IvecSection : public Section {
 public:
  explicit IvecSection(Agent& agent, bool withLlvp = true);

  // As an application does: asks for a dynamic profile, then has it apply the edits. Null if there is no free
  // profile; whether there were enough IVECs is in `status`.
  Hardware::Vorn::IveProfile request(Hardware::Vorn::VtAppId app,
                                     const Hardware::VornTunnel::IvecFormatSet& edits);
  void withdraw(Hardware::Vorn::VtAppId app, const Hardware::VornTunnel::IvecFormatSet& edits);

  // These outlast a restart.
  const Ptr<Hardware::VornTunnel::IvecConfig> config;
  const Ptr<Hardware::VornTunnel::IvecDirectConfig> directConfig;
  const Ptr<Hardware::VornTunnel::IvecStatus> status;
  const Ptr<Hardware::Vorn::IvecDirectStatus> directStatus;
  const Ptr<Hardware::VornTunnel::IvecMapping> mapping;
  const Ptr<Hardware::VornTunnel::IvecEntries> ivecEntries;
  const Ptr<Hardware::VornTunnel::IvectEntries> ivectEntries;
  const Ptr<Hardware::VornTunnel::FheiIveSizeRegEntries> fheiIveSizes;
  const Ptr<Hardware::VornTunnel::IveProfileConfig> profileConfig;
  const Ptr<Hardware::VornTunnel::IveProfileStatus> profileStatus;
  const Ptr<Hardware::VornTunnel::IveProfileInfo> profileInfo;

  // Made anew by each start.
  Ptr<Hardware::VornTunnel::IvecTable> ivecShadow;
  Ptr<Hardware::VornTunnel::IvectTable> ivectShadow;
  Ptr<Hardware::VornTunnel::FheiIveSizeTable> fheiIveSizeShadow;
  Ptr<Hardware::VornTunnel::LlvpIvecSm> llvpSm;
  Ptr<Hardware::VornTunnel::IveProfileSm> profileSm;
  Ptr<Hardware::VornTunnel::IvecSm> ivecSm;

 private:
  void registerShadows() override;
  void startMachines() override;
  void stop() override;

  bool withLlvp_;
};

}  // namespace Sim
