// VLAN tags, and the encapsulations that they make on an interface.
#pragma once

#include "base/net/IntfId.h"
#include "base/zel/Enum.h"
#include "base/zel/Value.h"

namespace Qenet {

class Dot1qEncap {
  ZEL_VALUE(Dot1qEncap)
  ZEL_FIELD(outerTag, U16)  // a VLAN id or a VSI
  ZEL_FIELD(innerTag, Bridging::VlanIdOrNone)

  Dot1qEncap(U16 outerTag, Bridging::VlanIdOrNone innerTag) : outerTag_(outerTag), innerTag_(innerTag) {}
};

}  // namespace Qenet

namespace Gondi {

struct Vid : Zel::Integer<Vid, U16> {
  using Integer::Integer;
  static constexpr U16 initial = 4095;
  static constexpr Zel::Bounds bounds{0, 4097, "Gondi::VlanTag::vid < 0 or > 4097 not allowed"};
};

class VlanTag {
  ZEL_VALUE(VlanTag)
  ZEL_FIELD(vid, Vid)
  ZEL_FIELD(tpid, Bridging::VlanTpid)
  ZEL_FIELD(flags, U8)

  explicit VlanTag(Vid vid, Bridging::VlanTpid tpid = {}) : vid_(vid), tpid_(tpid) {}
};

class VlanTagEncap {
  ZEL_VALUE(VlanTagEncap)
  ZEL_FIELD(outerTag, VlanTag)
  ZEL_FIELD(innerTag, VlanTag)

  explicit VlanTagEncap(VlanTag outerTag, VlanTag innerTag = {}) : outerTag_(outerTag), innerTag_(innerTag) {}
};

class IntfEncap {
  ZEL_VALUE(IntfEncap)
  ZEL_FIELD(intfId, Qenet::IntfId)
  ZEL_FIELD(encap, VlanTagEncap)

  explicit IntfEncap(Qenet::IntfId intfId, VlanTagEncap encap = {}) : intfId_(intfId), encap_(encap) {}
};

// The tags that a service's frames carry towards the client and towards the network. The library only stores
// and compares it.
class ServiceIntfFwdInfo {
  ZEL_VALUE(ServiceIntfFwdInfo)
  ZEL_FIELD(clientEncap, VlanTagEncap)
  ZEL_FIELD(networkEncap, VlanTagEncap)
};

// How far an encapsulation has come on its way into the hardware.
ZEL_ENUM(EncapHwStatus, U8, failed, pending, programmed)

}  // namespace Gondi
