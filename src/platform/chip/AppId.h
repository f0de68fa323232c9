// The applications that own requests and table entries. Most ids are the agent's to give out; those that the
// library itself uses are named here.
#pragma once

#include "base/zel/Integer.h"

namespace Hardware::Vorn {

// The requester of an in-LIF, an out-AC or a VLAN editing command.
struct VtAppId : Zel::Integer<VtAppId, U8> {
  using Integer::Integer;
};

inline constexpr VtAppId vtAppVttLlvp = 20;
inline constexpr VtAppId vtAppReservedIvec = 21;
// No application. Reserved out-ACs are published under it.
inline constexpr VtAppId vtAppInvalid = 31;

// The owner of entries of a hardware table that several agents share.
struct AppId : Zel::Integer<AppId, U8> {
  using Integer::Integer;
};

inline constexpr AppId appVornTunnel = 24;

}  // namespace Hardware::Vorn
