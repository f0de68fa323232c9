// The record in which the Jericho2 out-AC shadow keeps one out-AC across a restart. It lies in local memory,
// so no bit of it may move, and a setter leaves every bit but its own as it is.
//
// Of a key it keeps neither the FAP mask, the wanted index, the pool nor isL3SubIntf.
#pragma once

#include "types/OutAcKey.h"

namespace Hardware::VornTunnel {

class J2OutAcShadowEntry {
  ZEL_VALUE(J2OutAcShadowEntry, .hashable = false)
  ZEL_FIELD(dword0, U64)  // the format's word0 and word1
  ZEL_FIELD(dword1, U64)  // the interface
  ZEL_FIELD(dword2, U64)
  ZEL_FIELD(dword3, U64)
  ZEL_BITS(dword2Lsb, U32, dword2, 0, 32)  // the inner out-LIF
  ZEL_BITS(isL2SubIntf, bool, dword2, 32, 1)
  ZEL_BITS(dword2AppId, U8, dword2, 33, 5)
  ZEL_BITS(dword2AcIndex, U32, dword2, 38, 20)
  ZEL_BITS(dword2EedbArrFormat, U8, dword2, 58, 3)
  ZEL_BITS(dword3Lsb, U32, dword3, 0, 32)  // the format's word2
  ZEL_BITS(dword3vlanId, U16, dword3, 32, 16)

  EedbAcFormat acFormat() const;
  void acFormatIs(const EedbAcFormat& format);

  Qenet::IntfId intfId() const { return Qenet::IntfId::fromValue(dword1_); }
  void intfIdIs(Qenet::IntfId intfId) { dword1_ = intfId.value(); }

  Bridging::VlanIdOrNone vlanId() const { return dword3vlanId(); }
  void vlanIdIs(Bridging::VlanIdOrNone vlanId) { dword3vlanIdIs(vlanId.value()); }

  Vorn::VtAppId appId() const { return dword2AppId(); }
  void appIdIs(Vorn::VtAppId appId) { dword2AppIdIs(appId.value()); }

  // Whether the record can hold what it keeps of a key: a VLAN id, an inner out-LIF that fits, and an
  // application that its five bits can hold.
  static bool holds(const OutAcKey& key);
  // Whether the record can keep the index of an entry: all ones stands for none.
  static bool holdsIndex(OutAcIndex acIndex);
  // Whether the record could have been stored from a key: what local memory hands back may not be. Its entry
  // format is one of the enumeration, its VLAN id and inner out-LIF are in range, it has an index, and the
  // bits that belong to no field are clear.
  bool intact() const;

  // Both have 20 bits, and all ones stands for none. A wider value ends the process.
  OutAcIndex acIndex() const;
  void acIndexIs(OutAcIndex acIndex);
  Vorn::Outlif innerOutlif() const;
  void innerOutlifIs(Vorn::Outlif innerOutlif);

  // The key for `fap` alone, from the common pool, asking for any index.
  OutAcKey acKey(Quillix::FapId fap) const;
  // Leaves acIndex alone.
  void acKeyIs(const OutAcKey& key);
};

static_assert(sizeof(J2OutAcShadowEntry) == 32 && std::is_trivially_copyable_v<J2OutAcShadowEntry>);

}  // namespace Hardware::VornTunnel
