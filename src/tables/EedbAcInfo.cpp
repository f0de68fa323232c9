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

OutAcPool EedbAcInfo::bankPool(OutAcPool pool) {
  switch (pool) {
    case OutAcPool::poolCommon:
    case OutAcPool::poolL3Subinterface: return OutAcPool::poolCommon;
    case OutAcPool::poolSviEgress: return pool;
  }
  ZEL_FAIL("false", "Invalid pool");
}

Ptr<EedbAcInfoEntry> EedbAcInfo::acInfo(OutAcPool pool) const { return entry(bankPool(pool)); }

// Every write asks: the entry is looked at where it lies.
VornEedbAcTable& EedbAcInfo::shadowOf(OutAcPool pool) const {
  const Ptr<EedbAcInfoEntry>* info = entry_.find(bankPool(pool));
  VornEedbAcTable* shadow = info ? (*info)->shadow().get() : nullptr;
  ZEL_SASSERT(shadow, "No EEDB bank serves ", pool);
  return *shadow;
}

}  // namespace Hardware::VornTunnel
