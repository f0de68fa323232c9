// The out-AC indices of the first generation: for each FAP, a bitmap per pool in which a set bit is a free
// index. The common and the L3 sub-interface pool split one index space between them; the SVI egress pool has
// one of its own.
#pragma once

#include <array>

#include "base/ulo/HBitmap.h"
#include "types/OutAcKey.h"

namespace Hardware::VornTunnel {

class OutAcFreeBmp : public Pilko::Node {
  ZEL_TYPE(OutAcFreeBmp)
  ZEL_CONSTRUCTOR(OutAcFreeBmp, OutAcPool pool) : pool_(pool) {}
  ZEL_INPUT(pool, OutAcPool)
  ZEL_OWNED(available, Ulo::HBitmap)
};

class FapOutAcManager : public Pilko::Node {
  ZEL_TYPE(FapOutAcManager)
  ZEL_CONSTRUCTOR(FapOutAcManager, Vorn::FapId fapId, U32 nAcs, OutAcIndexSet reservedAcs);
  ZEL_INPUT(fapId, Vorn::FapId, .id = 130)
  ZEL_INPUT(nAcs, U32, .id = 131)
  ZEL_INPUT(reservedAcs, OutAcIndexSet, .id = 132)  // the indices of the L3 sub-interface pool
  ZEL_OWNED_MAP(bitmap, OutAcPool, OutAcFreeBmp)
  ZEL_ATTR(initialized, bool, false)

  OutAcIndex acTop() const { return nAcs_ - 1; }
  bool isMine(OutAcIndex index) const { return index <= acTop(); }
  // Takes the index, or the lowest free one for anyIndex(). Invalid if that cannot be had.
  OutAcIndex allocIndex(OutAcPool pool, OutAcIndex index);
  // Both raise the range error, and change nothing, for an index that is not the manager's; free also for
  // one that is free. The allocation machine asserts both of what it publishes before it frees.
  void free(OutAcPool pool, OutAcIndex index);
  bool isFree(OutAcPool pool, OutAcIndex index) const;
  void handleInitialized();
  ZEL_FUNCTIONS(acTop, isMine, allocIndex, free, isFree, handleInitialized)

  // A pool whose bitmap is not the one that the manager made raises the range error.
  Ulo::HBitmap& available(OutAcPool pool) const;

 private:
  std::array<Ptr<Ulo::HBitmap>, static_cast<size_t>(OutAcPool::poolSviEgress) + 1> made_;  // by pool
};

// The prefix of a manager's traces.
std::ostream& operator<<(std::ostream& out, const FapOutAcManager& manager);

class FapOutAcManagerSet : public Pilko::Node {
  Zel::Map<Vorn::FapId, Ptr<FapOutAcManager>, ZEL_MODE()> manager_;

  ZEL_TYPE(FapOutAcManagerSet)
  ZEL_CONSTRUCTOR(FapOutAcManagerSet) = default;
  ZEL_READERS(manager, Vorn::FapId, Ptr<FapOutAcManager>)
  ZEL_REMOVERS(manager, Vorn::FapId, Ptr<FapOutAcManager>)
  ZEL_LISTED(manager)

  // The FAP's manager, new if it had none. Other values than it was made with raise the re-instantiation
  // error, which names the attribute.
  Ptr<FapOutAcManager> managerIs(Vorn::FapId fapId, U32 nAcs, const OutAcIndexSet& reservedAcs);
  ZEL_FUNCTIONS(managerIs)
};
ZEL_FACTORY(fapOutAcManagerSetFactory, FapOutAcManagerSet)

}  // namespace Hardware::VornTunnel
