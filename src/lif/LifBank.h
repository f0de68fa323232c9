// The free indices of one in-LIF bank. Every search gives the lowest free index of its range: the well-known
// entries rely on that order.
#pragma once

#include "base/ulo/HBitmap.h"
#include "platform/agent/AradLifEntry.h"
#include "types/InLifCapacity.h"

namespace Hardware::VornTunnel {

class LifBank : public Pilko::Node {
  ZEL_TYPE(LifBank)
  ZEL_CONSTRUCTOR(LifBank, AradLifBank bankId, U32 size, Ptr<InLifCapacity> inLifCapacity);
  ZEL_INPUT(bankId, AradLifBank)
  ZEL_INPUT(size, U32)
  ZEL_INPUT(inLifCapacity, Ptr<InLifCapacity>)
  ZEL_OWNED(freeBmp, Ulo::HBitmap)
  // Free for a new entry in startup mode: neither in use nor held by an entry that survived the restart. Bank
  // 0 is not shadowed, so nothing survives in it and it has none.
  ZEL_OWNED(startupFreeBmp, Ulo::HBitmap)
  ZEL_ATTR(initialized, bool, false)

  static constexpr U32 noIndex = Ulo::HBitmap::null();

  // A free index or noIndex; from startupFreeBmp if `hitless`.
  [[gnu::hot]] virtual U32 preferredIndex(LifType type, bool noHitlessFlag, bool hitless) const;
  [[gnu::hot]] virtual void mark(const VornLifIndex& lifIndex, LifType type, bool updateStartupFreeBmp);
  [[gnu::hot]] virtual void free(const VornLifIndex& lifIndex, bool updateStartupFreeBmp);
  void handleInitialized();
  ZEL_FUNCTIONS(preferredIndex, mark, free, handleInitialized)

 protected:
  const Ulo::HBitmap& searchedBmp(bool hitless) const;
};
ZEL_FACTORY(lifBankFactory, LifBank)

// The bank that keeps VTEP entries in a range at its top, and all others below it, for as long as both fit.
class LifBankVtep : public LifBank {
  ZEL_TYPE(LifBankVtep)
  ZEL_CONSTRUCTOR(LifBankVtep, AradLifBank bankId, U32 size, Ptr<InLifCapacity> inLifCapacity,
                  U16 vxlanReservedNumVtep);
  ZEL_INPUT(vxlanReservedNumVtep, U16)
  // Whether an entry whose range is full may take any free index, and those that did.
  ZEL_ATTR(looseAlloc, bool, true)
  ZEL_MAP(looseAllocEntry, VornLifIndex, LifType)

  U32 vtepStartIndex() const { return size() - std::min<U32>(size(), vxlanReservedNumVtep_); }
  ZEL_FUNCTIONS(vtepStartIndex)

  U32 preferredIndex(LifType type, bool noHitlessFlag, bool hitless) const override;
  void mark(const VornLifIndex& lifIndex, LifType type, bool updateStartupFreeBmp) override;
  void free(const VornLifIndex& lifIndex, bool updateStartupFreeBmp) override;
};
ZEL_FACTORY(lifBankVtepFactory, LifBankVtep)

}  // namespace Hardware::VornTunnel
