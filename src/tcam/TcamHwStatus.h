// Which TCAM banks the agent has allocated to whom. The agent writes these; a shadow reads `inuseTcamBankMap`
// afresh at each download, and nothing else.
#pragma once

#include "platform/chip/TcamDatabase.h"
#include "tcam/TunnelDipModel.h"

namespace Hardware::VornTunnel {

constexpr bool hasBank(VornTcam::TcamBankMap bankMap, U8 bank) { return bankMap >> bank & 1; }

// The banks of the tunnel-termination databases.
class AradTcamHwStatus : public Zel::Entity {
  ZEL_TYPE(AradTcamHwStatus)
  ZEL_CONSTRUCTOR(AradTcamHwStatus, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_ATTR(inuseTcamBankMap, VornTcam::TcamBankMap, 0)
  ZEL_MAP(bankDb, U8, VornTcam::Database)

  // For each bank of the map. Neither changes `inuseTcamBankMap`.
  void setBankDb(VornTcam::TcamBankMap bankMap, VornTcam::Database db);
  void clearBankDb(VornTcam::TcamBankMap bankMap);
  ZEL_FUNCTIONS(setBankDb, clearBankDb)
};
ZEL_FACTORY(aradTcamHwStatusFactory, AradTcamHwStatus)

// The banks of IPv6 VRF selection. An even bank in use must have the odd one after it in use too.
class Ip6VrfSelectionTcamHwStatus : public Zel::Entity {
  ZEL_TYPE(Ip6VrfSelectionTcamHwStatus)
  ZEL_CONSTRUCTOR(Ip6VrfSelectionTcamHwStatus, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_ATTR(inuseTcamBankMap, VornTcam::TcamBankMap, 0)
  ZEL_ATTR(hwStatus, HwStatus, HwStatus::hwOk)
};
ZEL_FACTORY(ip6VrfSelectionTcamHwStatusFactory, Ip6VrfSelectionTcamHwStatus)

}  // namespace Hardware::VornTunnel
