// Tunnel destination prefixes: the in-LIF that each is configured to terminate into, and the TCAM index at
// which it was placed. These are data only; the agent fills and reads them.
#pragma once

#include "base/ulo/TcamIndex.h"
#include "base/zel/Entity.h"
#include "platform/agent/VornLifIndex.h"
#include "types/TcamTypes.h"

namespace Hardware::VornTunnel {

ZEL_ENUM(HwStatus, U8, hwOk, hwFull)

class PlatformIp6DgStatus : public Zel::Entity {
  ZEL_TYPE(PlatformIp6DgStatus)
  ZEL_CONSTRUCTOR(PlatformIp6DgStatus, Pilko::String name) : Entity(std::move(name)) {}
  // A state of the agent's decap-group model.
  ZEL_ATTR(processedState, U8, 0)
  ZEL_ATTR(hwState, HwStatus, HwStatus::hwOk)
};

// IPv4 has one configuration and one status, with the entry type in the key.
class IpTunnelDipEntry {
  ZEL_VALUE(IpTunnelDipEntry)
  ZEL_FIELD(prefix, Qenet::Prefix)
  ZEL_FIELD(vrf, U16)
  ZEL_FIELD(entryType, TcamEntryType)
  ZEL_FIELD(tunnelType, Tunnel::Decap::TunnelType)

  constexpr IpTunnelDipEntry(const Qenet::Prefix& prefix, U16 vrf, TcamEntryType entryType,
                             Tunnel::Decap::TunnelType tunnelType)
      : prefix_(prefix), vrf_(vrf), entryType_(entryType), tunnelType_(tunnelType) {}
};

class IpTunnelDipConfig : public Pilko::Node {
  ZEL_TYPE(IpTunnelDipConfig)
  ZEL_CONSTRUCTOR(IpTunnelDipConfig) = default;
  ZEL_MAP(dipConfig, IpTunnelDipEntry, VornLifIndex)
};

class IpTunnelDipStatus : public Pilko::Node {
  ZEL_TYPE(IpTunnelDipStatus)
  ZEL_CONSTRUCTOR(IpTunnelDipStatus) = default;
  ZEL_MAP(dipStatus, IpTunnelDipEntry, Ulo::TcamIndexMgr::TcamIndex)
  ZEL_ATTR(hwStatus, HwStatus, HwStatus::hwOk)
};

// IPv6 has a configuration and a status for each entry type, gathered in two directories.
class Ip6TunnelDipEntry {
  ZEL_VALUE(Ip6TunnelDipEntry)
  ZEL_FIELD(ip6Prefix, Qenet::Ip6Prefix)
  ZEL_FIELD(vrf, U16)
  ZEL_FIELD(v6VxlanHollo, bool)

  constexpr Ip6TunnelDipEntry(const Qenet::Ip6Prefix& ip6Prefix, U16 vrf)
      : ip6Prefix_(ip6Prefix), vrf_(vrf) {}
};

class Ip6TunnelDipEntryWithType : public Ip6TunnelDipEntry {
  ZEL_VALUE(Ip6TunnelDipEntryWithType)
  ZEL_FIELD(entryType, TcamEntryType)

  constexpr Ip6TunnelDipEntryWithType(const Qenet::Ip6Prefix& ip6Prefix, U16 vrf, TcamEntryType entryType)
      : Ip6TunnelDipEntry(ip6Prefix, vrf), entryType_(entryType) {}
};

class Ip6TunnelDipConfig : public Pilko::Node {
  ZEL_TYPE(Ip6TunnelDipConfig)
  ZEL_CONSTRUCTOR(Ip6TunnelDipConfig, TcamEntryType entryType) : entryType_(entryType) {}
  ZEL_INPUT(entryType, TcamEntryType)
  ZEL_MAP(dipEntryConfig, Ip6TunnelDipEntry, VornLifIndex)
};
ZEL_FACTORY(ip6TunnelDipConfigFactory, Ip6TunnelDipConfig)

class Ip6TunnelDipConfigDir : public Pilko::Node {
  ZEL_TYPE(Ip6TunnelDipConfigDir)
  ZEL_CONSTRUCTOR(Ip6TunnelDipConfigDir) = default;
  ZEL_KEYED_MAP(dipConfig, TcamEntryType, Ptr<Ip6TunnelDipConfig>, entryType)
};
ZEL_FACTORY(ip6TunnelDipConfigDirFactory, Ip6TunnelDipConfigDir)

class Ip6TunnelDipStatus : public Pilko::Node {
  ZEL_TYPE(Ip6TunnelDipStatus)
  ZEL_CONSTRUCTOR(Ip6TunnelDipStatus, TcamEntryType entryType) : entryType_(entryType) {}
  ZEL_INPUT(entryType, TcamEntryType)
  ZEL_MAP(dipEntryStatus, Ip6TunnelDipEntry, Ulo::TcamIndexMgr::TcamIndex)
};
ZEL_FACTORY(ip6TunnelDipStatusFactory, Ip6TunnelDipStatus)

class Ip6TunnelDipStatusDir : public Pilko::Node {
  ZEL_TYPE(Ip6TunnelDipStatusDir)
  ZEL_CONSTRUCTOR(Ip6TunnelDipStatusDir) = default;
  ZEL_KEYED_MAP(dipStatus, TcamEntryType, Ptr<Ip6TunnelDipStatus>, entryType)
  ZEL_ATTR(hwStatus, HwStatus, HwStatus::hwOk)
};
ZEL_FACTORY(ip6TunnelDipStatusDirFactory, Ip6TunnelDipStatusDir)

}  // namespace Hardware::VornTunnel
