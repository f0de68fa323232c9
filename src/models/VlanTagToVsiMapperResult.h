// What a requester wants the VLAN-tag-to-VSI mapper to map a key to, and what the mapper answers.
#pragma once

#include "models/PwxTypes.h"
#include "platform/agent/GlobalInLif.h"
#include "platform/chip/Jericho2LifProfiles.h"
#include "platform/chip/Vsi.h"

namespace Hardware::VornTunnel {

// Describes the mapper's side of an exchange: a requester fills a VlanTagToVsiMapperResult, with
// its switches and profiles in VlanTagToVsiMapperFeatures, and the answer comes as a
// VlanTagToVsiMapperStatusType, which pairs an error code with a result. The constructors take
// just the main fields, so what a caller leaves unset stays at its default. For the profiles that
// default matters, since the ...Valid() checks read a null profile as none chosen.
ZEL_ENUM(VlanTagToVsiMapperErrorType, U8, vlanTagToVsiMapInvalid, vlanTagToVsiMapLifFailed,
         vlanTagToVsiMapOutAcFailed, vlanTagToVsiMapIsemFailed, vlanTagToVsiMapEsemFailed,
         vlanTagToVsiMapGlemFailed, vlanTagToVsiMapNotReady, vlanTagToVsiMapInvalidOperation,
         vlanTagToVsiMapLagMismatch, vlanTagToVsiMapResolverInactive, vlanTagToVsiMapSuccess)

class VlanTagToVsiMapperFeatures {
  ZEL_VALUE(VlanTagToVsiMapperFeatures)
  ZEL_FIELD(learningEnabled, bool)
  ZEL_FIELD(dot1qTunnel, bool)
  ZEL_FIELD(tapVlanMembership, bool)
  ZEL_FIELD(bump, U32)  // raised to make an otherwise equal request count as new
  ZEL_FIELD(pwxSwitching, bool)
  ZEL_FIELD(pwxAcRxTxInfo, PwxAcRxTxInfo)
  ZEL_FIELD(macsecProxy, bool)
  ZEL_FIELD(evpnRemoveOuter, bool)
  ZEL_FIELD(useEvpnIvecEvecForL2SubIntf, bool)
  ZEL_FIELD(iveProfileForSubIntf, Vorn::IveProfile)
  ZEL_FIELD(eveProfileForSubIntf, Vorn::EveProfile)
  ZEL_FIELD(egressSflowEnabled, bool)
  ZEL_FIELD(subIntfInEvpnMode, bool)
  ZEL_FIELD(portVlanOam, bool)

  VlanTagToVsiMapperFeatures(bool learningEnabled, bool dot1qTunnel, bool tapVlanMembership)
      : learningEnabled_(learningEnabled), dot1qTunnel_(dot1qTunnel), tapVlanMembership_(tapVlanMembership) {}

  // Returns the new value, not the old one. The counter is unsigned and wraps, so 0xffffffff
  // raised by 1 gives 0, which still differs from the value before; an amount of 0 leaves the
  // request equal to the last.
  U32 bumpInc(U32 amount = 1) { return bump_ += amount; }
  bool iveProfileForSubIntfValid() const { return iveProfileForSubIntf_ != Vorn::IveProfile::null; }
  bool eveProfileForSubIntfValid() const { return eveProfileForSubIntf_ != Vorn::EveProfile::null; }
};

// The constructor takes four of the twelve fields; the profiles, TPIDs, global in-LIF and the rest
// are set one by one afterwards.
class VlanTagToVsiMapperResult {
  // Neither hashable nor ordered, so a result can be the value of a map but not its key.
  ZEL_VALUE(VlanTagToVsiMapperResult, .hashable = false, .ordered = false)
  ZEL_FIELD(vsiOrTag, Vorn::Vsi)
  ZEL_FIELD(innerTag, Bridging::VlanIdOrNone)
  ZEL_FIELD(features, VlanTagToVsiMapperFeatures)
  ZEL_FIELD(additionalData, U64)
  ZEL_FIELD(hasExternalInLifData, bool)
  ZEL_FIELD(outLifProfile, U8)
  ZEL_FIELD(inLifProfile, Vorn::Jericho2LifProfiles)
  ZEL_FIELD(subIntfId, Qenet::IntfId)
  ZEL_FIELD(outerTpid, Bridging::VlanTpid)
  ZEL_FIELD(innerTpid, Bridging::VlanTpid)
  ZEL_FIELD(globalInLif, Vorn::GlobalInLif)
  ZEL_FIELD(evpnPayloadVlanTag, Bridging::VlanIdOrNone)

  VlanTagToVsiMapperResult(Vorn::Vsi vsiOrTag, Bridging::VlanIdOrNone innerTag,
                           const VlanTagToVsiMapperFeatures& features, Qenet::IntfId subIntfId)
      : vsiOrTag_(vsiOrTag), innerTag_(innerTag), features_(features), subIntfId_(subIntfId) {}

  // Meant for a result whose vsiOrTag holds a tag. The cast keeps the low 16 bits, so the outcome
  // says nothing of whether the number was a tag or a VSI.
  Qenet::Dot1qEncap dot1qEncap() const { return {static_cast<U16>(vsiOrTag_.value()), innerTag_}; }
  bool inLifProfileValid() const { return inLifProfile_ != Vorn::Jericho2LifProfiles::null(); }
};

// The result stands beside the error whatever the error is, so a reader has to look at the error
// first.
class VlanTagToVsiMapperStatusType {
  ZEL_VALUE(VlanTagToVsiMapperStatusType, .hashable = false, .ordered = false)
  ZEL_FIELD(error, VlanTagToVsiMapperErrorType)
  ZEL_FIELD(result, VlanTagToVsiMapperResult)

  VlanTagToVsiMapperStatusType(VlanTagToVsiMapperErrorType error, const VlanTagToVsiMapperResult& result)
      : error_(error), result_(result) {}

  // An inactive resolver counts as good here along with success; the other codes,
  // vlanTagToVsiMapNotReady among them, do not. Code that needs a finished mapping has to compare
  // with vlanTagToVsiMapSuccess itself.
  bool isSuccessOrResolverInactive() const {
    return error_ == VlanTagToVsiMapperErrorType::vlanTagToVsiMapSuccess ||
           error_ == VlanTagToVsiMapperErrorType::vlanTagToVsiMapResolverInactive;
  }
};

}  // namespace Hardware::VornTunnel
