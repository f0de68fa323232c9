#include "tables/EedbAcInfo.h"

ZEL_SOURCE("OutAcShadowInfo")

namespace Hardware::VornTunnel {

Ptr<EedbAcInfoEntry> EedbAcInfo::acInfoIs(OutAcPool pool, Vorn::EedbBank bank,
                                          const Ptr<VornEedbAcTable>& shadow) {
  ZEL_SASSERT_AS(pool != OutAcPool::poolL3Subinterface, "pool != poolL3Subinterface_",
                 "Invalid bank; use poolCommon");
  if (!shadow) Zel::raise<Zel::NullArgumentError>("null argument for attribute shadow");
  Ptr<EedbAcInfoEntry> info = entryIs(pool);
  shadow->downloadQueueIs(info->downloadQueueIs());
  info->shadowIs(shadow);
  shadow->bankIdIs(bank);
  return info;
}

Ptr<EedbAcInfoEntry> EedbAcInfo::acInfo(OutAcPool pool) const {
  switch (pool) {
    case OutAcPool::poolCommon:
    case OutAcPool::poolL3Subinterface: return entry(OutAcPool::poolCommon);
    case OutAcPool::poolSviEgress: return entry(pool);
  }
  ZEL_FAIL("false", "Invalid pool");
}

VornEedbAcTable& EedbAcInfo::shadowOf(OutAcPool pool) const {
  const Ptr<EedbAcInfoEntry> info = acInfo(pool);
  ZEL_SASSERT(info && info->shadow(), "No EEDB bank serves ", pool);
  return *info->shadow();
}

}  // namespace Hardware::VornTunnel
