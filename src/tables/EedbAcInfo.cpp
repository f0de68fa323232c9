/*
 * Ties each out-AC pool to its bank's shadow and download queue, and finds the shadow quickly for
 * writes. acInfoIs fills an entry of the map, Follower mirrors the map into a plain array, and
 * shadowOf reads that array.
 */
#include "tables/EedbAcInfo.h"

#include <iterator>

#include "base/zel/Reactor.h"

ZEL_SOURCE("OutAcShadowInfo")

namespace Hardware::VornTunnel {

// It hears the map before any other reactor, so that none finds the copy behind it.
class EedbAcInfo::Follower : public Zel::Reactor {
 public:
  explicit Follower(EedbAcInfo& owner) : owner_(owner) { watch(owner.entry(), &Follower::handleEntry); }

 private:
  void handleEntry(OutAcPool pool) {
    if (Zel::valueOf(pool) >= std::size(owner_.copies_)) return;  // no pool's bank: never asked for
    const Ptr<EedbAcInfoEntry>* info = owner_.entry_.find(pool);
    // The copy does not own the entry. Setting it to null on removal keeps shadowOf from following
    // a stale pointer.
    owner_.copies_[Zel::valueOf(pool)] = info ? info->get() : nullptr;
  }

  EedbAcInfo& owner_;
};

EedbAcInfo::EedbAcInfo() : follower_(Zel::create<Follower>(*this)) {}

EedbAcInfo::~EedbAcInfo() = default;

Ptr<EedbAcInfoEntry> EedbAcInfo::acInfoIs(OutAcPool pool, Vorn::EedbBank bank,
                                          const Ptr<VornEedbAcTable>& shadow) {
  // bankPool leads lookups for this pool to the common one, so an entry filed under it would never
  // be found.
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
  // The shadow is read from the entry at each call, so replacing it there needs no new copy.
  const EedbAcInfoEntry* info = copies_[Zel::valueOf(bankPool(pool))];
  VornEedbAcTable* shadow = info ? info->shadow().get() : nullptr;
  ZEL_SASSERT(shadow, "No EEDB bank serves ", pool);
  return *shadow;
}

}  // namespace Hardware::VornTunnel
