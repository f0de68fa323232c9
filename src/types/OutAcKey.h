// The key under which an application requests an out-AC, and the values that pair an out-AC with its index.
#pragma once

#include <array>

#include "base/net/IntfId.h"
#include "base/zel/Instances.h"
#include "platform/chip/AppId.h"
#include "platform/chip/FapId.h"
#include "types/OutAcFormat.h"
#include "types/OutAcIndex.h"

namespace Hardware::VornTunnel {

ZEL_ENUM(OutAcPool, U8, poolCommon, poolL3Subinterface, poolSviEgress)

class OutAcKey {
  ZEL_VALUE(OutAcKey)
  ZEL_FIELD(fapMask, Quillix::Fapmask)
  ZEL_FIELD(acFormat, EedbAcFormat)
  // The index that is wanted, or anyIndex().
  ZEL_FIELD(acIndex, OutAcIndex)
  ZEL_FIELD(pool, OutAcPool)
  ZEL_FIELD(appId, Vorn::VtAppId)
  ZEL_FIELD(intfId, Qenet::IntfId)
  ZEL_FIELD(vlanId, U16)
  // The out-LIF that the AC points to.
  ZEL_FIELD(innerOutlif, Vorn::Outlif)
  ZEL_FIELD(isL2SubIntf, bool)
  ZEL_FIELD(isL3SubIntf, bool)

  constexpr OutAcKey(const Quillix::Fapmask& fapMask, const EedbAcFormat& acFormat, OutAcPool pool,
                     Vorn::VtAppId appId)
      : fapMask_(fapMask), acFormat_(acFormat), pool_(pool), appId_(appId) {}
};

// An allocated out-AC.
class OutAcEntry {
  ZEL_VALUE(OutAcEntry, .hashable = false, .ordered = false)
  ZEL_FIELD(acKey, OutAcKey)
  ZEL_FIELD(acIndex, OutAcIndex)

  constexpr OutAcEntry(const OutAcKey& acKey, OutAcIndex acIndex) : acKey_(acKey), acIndex_(acIndex) {}
};

// An out-AC at a fixed index on every FAP.
class OutAcReservedEntry {
  ZEL_VALUE(OutAcReservedEntry, .ordered = false)
  ZEL_FIELD(index, OutAcIndex)
  ZEL_FIELD(format, OutAcFormat)

  constexpr OutAcReservedEntry(OutAcIndex index, const OutAcFormat& format)
      : index_(index), format_(format) {}
};

// A reserved out-AC whose index the table manager gives out.
class OutAcReservedMdbEntry {
  ZEL_VALUE(OutAcReservedMdbEntry)
  ZEL_FIELD(fapId, Vorn::FapId)
  ZEL_FIELD(format, OutAcFormat)
  ZEL_FIELD(requestAcIndex, OutAcIndex)
  ZEL_FIELD(responseAcIndex, OutAcIndex)
};

}  // namespace Hardware::VornTunnel

// Made in OutAcKey.cpp. A value of a map that is an out-AC key is nearly always one that the out-AC maps
// hold.
ZEL_STORED_KEY_CODE(extern, Hardware::VornTunnel::OutAcKey)
ZEL_STORED_VALUE(Hardware::VornTunnel::OutAcKey)
