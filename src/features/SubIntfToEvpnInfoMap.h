// The EVPN data of each sub-interface, merged from four users, the contexts. Each owns some fields of the
// record and counts its references; the record goes with the last reference of the last context. An add that
// brings another value than the context holds, or a delete without a reference, ends the process.
#pragma once

#include "base/net/IntfId.h"
#include "base/zel/Members.h"
#include "platform/agent/AradLifEntry.h"

namespace Hardware::VornTunnel {

ZEL_ENUM(EvpnSubIntfContext, U8, contextVlanToDot1Q, contextEsiData, contextNonDfPort, contextInLifProfile)

class SubIntfToEvpnInfo {
  ZEL_VALUE(SubIntfToEvpnInfo)
  ZEL_FIELD(evpnPayloadVlanTag, Bridging::VlanIdOrNone)
  ZEL_FIELD(outLifProfileOrOrientation, U8)
  ZEL_FIELD(additionalData, U64)
  ZEL_FIELD(hasExternalInLifData, bool)
  ZEL_FIELD(inLifProfileRequired, bool)
};

class EvpnSubIntfRefCount {
  ZEL_VALUE(EvpnSubIntfRefCount)
  ZEL_FIELD(vlanToDot1Q, U16)
  ZEL_FIELD(esiData, U16)
  ZEL_FIELD(nonDfPort, U16)
  ZEL_FIELD(inLifProfile, U16)

  U16 vlanToDot1QInc(U16 amount) { return vlanToDot1Q_ += amount; }
  U16 vlanToDot1QDec(U16 amount) { return vlanToDot1Q_ -= amount; }
  U16 esiDataInc(U16 amount) { return esiData_ += amount; }
  U16 esiDataDec(U16 amount) { return esiData_ -= amount; }
  U16 nonDfPortInc(U16 amount) { return nonDfPort_ += amount; }
  U16 nonDfPortDec(U16 amount) { return nonDfPort_ -= amount; }
  U16 inLifProfileInc(U16 amount) { return inLifProfile_ += amount; }
  U16 inLifProfileDec(U16 amount) { return inLifProfile_ -= amount; }
};

class SubIntfToEvpnInfoMap : public Pilko::Node {
  ZEL_TYPE(SubIntfToEvpnInfoMap)
  ZEL_CONSTRUCTOR(SubIntfToEvpnInfoMap) = default;
  ZEL_MAP(config, Qenet::IntfId, SubIntfToEvpnInfo)
  ZEL_MAP(subIntfToRefCount, Qenet::IntfId, EvpnSubIntfRefCount)

  void addDot1q(Qenet::IntfId intfId, Bridging::VlanIdOrNone dot1qTag);
  void addEsiData(Qenet::IntfId intfId, const InLifId& inLifId);
  void addNonDfPort(Qenet::IntfId intfId, U8 value);
  void addInLifProfileRequirement(Qenet::IntfId intfId);
  void deleteSubIntfToEvpnInfoMapping(Qenet::IntfId intfId, EvpnSubIntfContext context);
  ZEL_FUNCTIONS(addDot1q, addEsiData, addNonDfPort, addInLifProfileRequirement,
                deleteSubIntfToEvpnInfoMapping)

 private:
  void doAdd(Qenet::IntfId intfId, const SubIntfToEvpnInfo& info, U16 (EvpnSubIntfRefCount::*inc)(U16));
};
ZEL_FACTORY(subIntfToEvpnInfoMapFactory, SubIntfToEvpnInfoMap)

}  // namespace Hardware::VornTunnel
