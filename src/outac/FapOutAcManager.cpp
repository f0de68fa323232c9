/*
 * Hands out and takes back out-AC indices for each FAP. The constructor checks the reserved set
 * and fills the bitmaps through handleInitialized(); from then on allocIndex, free and isFree
 * reach them through available(). Allocating clears a bit and freeing sets it, so the bitmaps
 * themselves are the record of what is in use. FapOutAcManagerSet keeps one manager per FAP and
 * gives it to later callers that name equal values.
 */
#include "outac/FapOutAcManager.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("OutAcSm")
ZEL_TRACE_FACILITY("OutAcSm")

namespace Hardware::VornTunnel {

using enum OutAcPool;

FapOutAcManager::FapOutAcManager(Vorn::FapId fapId, U32 nAcs, OutAcIndexSet reservedAcs)
    : fapId_(fapId), nAcs_(nAcs), reservedAcs_(std::move(reservedAcs)) {
  // The allocation machine and a caller by name hand these in alike.
  const auto& reserved = reservedAcs_.acIndex();
  // Zero is tested first because acTop() subtracts one from nAcs. Looking at the last reserved
  // index covers the whole set, as it is kept in ascending order: with nAcs 4096 the top is 4095,
  // so a set ending in 4096 is refused.
  if (nAcs_ == 0 || (!reserved.empty() && !isMine(reserved.back().first))) {
    Zel::raise<Zel::RangeError>(*this, " nAcs ", nAcs_, " does not hold reservedAcs ", reservedAcs_);
  }
  handleInitialized();
}

// The bitmaps are made once: made again, they would hand out what is in use.
void FapOutAcManager::handleInitialized() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__, " fapId ", fapId_);
  // A repeated call ends here, before any bit is touched and before `initialized` is set again.
  if (made_.front()) return;
  // If the top index equalled the invalid one, a caller of allocIndex could not tell that index
  // from a failure.
  ZEL_ASSERT_AS(acTop() != OutAcIndex::invalid(), "!!acTop()");
  // The L3 sub-interface pool starts with nothing free and gets its indices from the reserved set
  // below.
  for (const OutAcPool pool : {poolCommon, poolL3Subinterface, poolSviEgress}) {
    made_[static_cast<size_t>(pool)] = bitmapIs(pool)->availableIs(
        fapId_.value(), nAcs_, pool == poolL3Subinterface ? Ulo::BitState::allClear : Ulo::BitState::allSet);
  }
  Ulo::HBitmap& common = available(poolCommon);
  Ulo::HBitmap& l3Subintf = available(poolL3Subinterface);
  // The pool is a run of thousands of indices: each run is moved at once.
  const auto& reserved = reservedAcs_.acIndex();
  // Reserved indices 5, 6, 7 and 10 make the runs [5, 8) and [10, 11). Each run is cleared in one
  // pool and set in the other, so at the start an index is free in exactly one of the two.
  for (auto run = reserved.begin(); run != reserved.end();) {
    auto next = run + 1;
    while (next != reserved.end() && next->first.value() == std::prev(next)->first.value() + 1) ++next;
    const U32 begin = run->first.value(), end = std::prev(next)->first.value() + 1;
    common.clearBits(begin, end);
    l3Subintf.setBits(begin, end);
    run = next;
  }
  initializedIs(true);
}

// Only a call by name can remove or replace a bitmap that the manager made.
Ulo::HBitmap& FapOutAcManager::available(OutAcPool pool) const {
  const Ptr<OutAcFreeBmp>* freeBmp = bitmap_.find(pool);
  const Ptr<Ulo::HBitmap>& made = made_[static_cast<size_t>(pool)];
  // A replacement bitmap would not know which indices are in use, so it is refused even if its
  // size is right.
  if (!made || !freeBmp || (*freeBmp)->available() != made) {
    Zel::raise<Zel::RangeError>(*this, " Invalid pool ", pool);
  }
  return *made;
}

OutAcIndex FapOutAcManager::allocIndex(OutAcPool pool, OutAcIndex index) {
  ZEL_TRACE(8, "FapOutAcManager::", __func__, ": fapId ", fapId_, " pool ", pool, " index ", index);
  Ulo::HBitmap& bits = available(pool);
  if (index == OutAcIndex::anyIndex()) {
    index = bits.findBitInSetState(Ulo::IndexPreference::lowest);
    if (index == Ulo::HBitmap::null()) {
      ZEL_TRACE(7, "no outACs available in the bitmap");
      return OutAcIndex::invalid();
    }
  } else if (!isMine(index) || !bits.isBitSet(index.value())) {
    // The range is checked before the bit, so the bitmap is not asked about an index beyond its
    // end. A reserved index asked of poolCommon is refused too, since its bit there is clear from
    // the start.
    ZEL_TRACE(7, "outAC ", index, isMine(index) ? " is already in use" : " is not within range");
    return OutAcIndex::invalid();
  }
  bits.clearBit(index.value());
  return index;
}

void FapOutAcManager::free(OutAcPool pool, OutAcIndex index) {
  ZEL_TRACE(8, *this, __func__, " ", index);
  // isFree() raises for an index out of range, so the bit is set only after both checks. A clear
  // bit can also mean that the index belongs to the other pool, so the caller has to name the pool
  // it came from.
  if (isFree(pool, index))
    Zel::raise<Zel::RangeError>(*this, "free ", pool, " outAC ", index, " is not in use");
  available(pool).setBit(index.value());
}

bool FapOutAcManager::isFree(OutAcPool pool, OutAcIndex index) const {
  if (!isMine(index)) Zel::raise<Zel::RangeError>(*this, "outAC ", index, " is not within range");
  return available(pool).isBitSet(index.value());
}

std::ostream& operator<<(std::ostream& out, const FapOutAcManager& manager) {
  return out << "FapOutAcManager(" << manager.fapId() << ")::";
}

Ptr<FapOutAcManager> FapOutAcManagerSet::managerIs(Vorn::FapId fapId, U32 nAcs,
                                                   const OutAcIndexSet& reservedAcs) {
  if (!managerHas(fapId)) {
    manager_.is(*this, fapId, FapOutAcManager::FapOutAcManagerIs(fapId, nAcs, reservedAcs));
  }
  Ptr<FapOutAcManager> held = manager(fapId);
  // A manager just made passes this check trivially; it is there for one that was found. If both
  // values differ, the error names nAcs.
  if (held->nAcs() != nAcs || held->reservedAcs() != reservedAcs) {
    Zel::raise<Zel::ReinstantiationError>(held->typeData().name, " already exists for ", fapId,
                                          " with other ", held->nAcs() != nAcs ? "nAcs" : "reservedAcs");
  }
  return held;
}

}  // namespace Hardware::VornTunnel
