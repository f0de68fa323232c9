/*
 * Merges the EVPN data of several users into one record per sub-interface, with the reference
 * counts in a second map under the same key. An add copies the record, checks and sets its own
 * fields, and leaves the counting and storing to doAdd. A delete works on copies of both entries,
 * lets release() adjust them, and then stores or removes the two together.
 */
#include "features/SubIntfToEvpnInfoMap.h"

namespace Hardware::VornTunnel {
namespace {

// Takes one reference of the context, and with its last the fields that it owns.
void release(EvpnSubIntfContext context, EvpnSubIntfRefCount& evpnSubIntfRefCount, SubIntfToEvpnInfo& info) {
  switch (context) {
    case EvpnSubIntfContext::contextVlanToDot1Q:
      // The count is unsigned, so taking one from 0 would wrap to 65535 and the context's fields
      // would never be cleared. The other cases check for the same reason.
      ZEL_ASSERT(evpnSubIntfRefCount.vlanToDot1Q() > 0);
      if (evpnSubIntfRefCount.vlanToDot1QDec(1) == 0) info.evpnPayloadVlanTagIs(Bridging::VlanIdOrNone::none);
      return;
    case EvpnSubIntfContext::contextEsiData:
      ZEL_ASSERT(evpnSubIntfRefCount.esiData() > 0);
      // addEsiData sets these two fields together, so they are also cleared together.
      if (evpnSubIntfRefCount.esiDataDec(1) == 0) {
        info.additionalDataIs(0);
        info.hasExternalInLifDataIs(false);
      }
      return;
    case EvpnSubIntfContext::contextNonDfPort:
      ZEL_ASSERT(evpnSubIntfRefCount.nonDfPort() > 0);
      if (evpnSubIntfRefCount.nonDfPortDec(1) == 0) info.outLifProfileOrOrientationIs(0);
      return;
    case EvpnSubIntfContext::contextInLifProfile:
      ZEL_ASSERT(evpnSubIntfRefCount.inLifProfile() > 0);
      if (evpnSubIntfRefCount.inLifProfileDec(1) == 0) info.inLifProfileRequiredIs(false);
      return;
  }
  // Every case above returns, so only a value outside the enumeration gets here.
  ZEL_FAIL("false", "Unhandled context ", context);
}

}  // namespace

void SubIntfToEvpnInfoMap::addDot1q(Qenet::IntfId intfId, Bridging::VlanIdOrNone dot1qTag) {
  // Works on a copy of the whole record, so the fields of the other contexts survive when it is
  // stored again.
  SubIntfToEvpnInfo subIntfToEvpnInfo = config(intfId);
  // The tag is compared only while references are held. At a count of 0 the context has no value
  // yet, and any tag may come.
  if (subIntfToRefCount(intfId).vlanToDot1Q() > 0) {
    ZEL_ASSERT(subIntfToEvpnInfo.evpnPayloadVlanTag() == dot1qTag.value());
  }
  subIntfToEvpnInfo.evpnPayloadVlanTagIs(dot1qTag);
  doAdd(intfId, subIntfToEvpnInfo, &EvpnSubIntfRefCount::vlanToDot1QInc);
}

void SubIntfToEvpnInfoMap::addEsiData(Qenet::IntfId intfId, const InLifId& inLifId) {
  SubIntfToEvpnInfo subIntfToEvpnInfo = config(intfId);
  if (subIntfToRefCount(intfId).esiData() > 0) {
    ZEL_ASSERT(subIntfToEvpnInfo.additionalData() == inLifId.value());
    ZEL_ASSERT(subIntfToEvpnInfo.hasExternalInLifData());
  }
  subIntfToEvpnInfo.additionalDataIs(inLifId.value());
  subIntfToEvpnInfo.hasExternalInLifDataIs(true);
  doAdd(intfId, subIntfToEvpnInfo, &EvpnSubIntfRefCount::esiDataInc);
}

void SubIntfToEvpnInfoMap::addNonDfPort(Qenet::IntfId intfId, U8 value) {
  SubIntfToEvpnInfo subIntfToEvpnInfo = config(intfId);
  if (subIntfToRefCount(intfId).nonDfPort() > 0) {
    ZEL_ASSERT(subIntfToEvpnInfo.outLifProfileOrOrientation() == value);
  }
  subIntfToEvpnInfo.outLifProfileOrOrientationIs(value);
  doAdd(intfId, subIntfToEvpnInfo, &EvpnSubIntfRefCount::nonDfPortInc);
}

// Has no value to compare, since an add can only ever set this flag to true.
void SubIntfToEvpnInfoMap::addInLifProfileRequirement(Qenet::IntfId intfId) {
  SubIntfToEvpnInfo subIntfToEvpnInfo = config(intfId);
  subIntfToEvpnInfo.inLifProfileRequiredIs(true);
  doAdd(intfId, subIntfToEvpnInfo, &EvpnSubIntfRefCount::inLifProfileInc);
}

// Only a context's first add changes the record, so only that one publishes it.
void SubIntfToEvpnInfoMap::doAdd(Qenet::IntfId intfId, const SubIntfToEvpnInfo& info,
                                 U16 (EvpnSubIntfRefCount::*inc)(U16)) {
  EvpnSubIntfRefCount counts = subIntfToRefCount(intfId);
  const U16 count = (counts.*inc)(1);
  // The 16-bit count wraps from 65535 to 0, which this catches before either map is written.
  ZEL_SASSERT(count > 0, "Too many references to the EVPN data of ", intfId);
  configIs(intfId, info);
  subIntfToRefCountIs(intfId, counts);
}

void SubIntfToEvpnInfoMap::deleteSubIntfToEvpnInfoMapping(Qenet::IntfId intfId, EvpnSubIntfContext context) {
  SubIntfToEvpnInfo info = config(intfId);
  EvpnSubIntfRefCount counts = subIntfToRefCount(intfId);
  release(context, counts, info);
  subIntfToRefCountIs(intfId, counts);
  // True only when all four counts are 0. With one VLAN tag reference and two ESI references,
  // deleting the tag's clears the tag but keeps the record, which goes after both ESI deletes.
  if (counts == EvpnSubIntfRefCount()) {
    configDel(intfId);
    subIntfToRefCountDel(intfId);
  } else {
    configIs(intfId, info);
  }
}

}  // namespace Hardware::VornTunnel
