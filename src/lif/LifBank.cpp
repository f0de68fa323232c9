/*
 * Tracks a bank's indices in bitmaps where a set bit means free. A search only proposes an index:
 * mark takes it by clearing its bit and free gives it back, each also moving the bank's in-use
 * count in the shared InLifCapacity. The VTEP variant splits the search range in two and remembers
 * entries placed outside their own part.
 */
#include "lif/LifBank.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("LifMgrSm")
ZEL_TRACE_FACILITY("LifMgrSm")

namespace Hardware::VornTunnel {

LifBank::LifBank(AradLifBank bankId, U32 size, Ptr<InLifCapacity> inLifCapacity)
    : bankId_(bankId), size_(size), inLifCapacity_(std::move(inLifCapacity)) {
  handleInitialized();
}

void LifBank::handleInitialized() {
  ZEL_TRACE(8, __func__, " bankId: ", bankId_, " size: ", size_);
  freeBmpIs(bankId_.value(), size_, Ulo::BitState::allSet);
  if (bankId_ != AradLifBank::lifBankPortDefault()) {
    startupFreeBmpIs(bankId_.value(), size_, Ulo::BitState::allSet);
  }
  initializedIs(true);
}

const Ulo::HBitmap& LifBank::searchedBmp(bool hitless) const {
  // A bank without a startup bitmap searches freeBmp even when hitless is set.
  return hitless && startupFreeBmp() ? *startupFreeBmp() : *freeBmp();
}

U32 LifBank::preferredIndex(LifType, bool, bool hitless) const {
  ZEL_TRACE(8, __func__);
  return searchedBmp(hitless).findBitInSetState(Ulo::IndexPreference::lowest);
}

void LifBank::mark(const VornLifIndex& lifIndex, LifType, bool updateStartupFreeBmp) {
  ZEL_TRACE(8, __func__, " Index: ", lifIndex, " updateStartupFreeBmp: ", updateStartupFreeBmp);
  ZEL_ASSERT(lifIndex.index() < size());
  freeBmp()->clearBit(lifIndex.index());
  // A survivor's index that its entry takes again was withheld at the start.
  const auto& startup = startupFreeBmp();
  if (updateStartupFreeBmp && startup && startup->isBitSet(lifIndex.index()))
    startup->clearBit(lifIndex.index());
  // This counts every call, whether or not the bit was still set, so an index must be marked only
  // once until it is freed.
  inLifCapacity_->numEntriesInUseInc(bankId_);
}

void LifBank::free(const VornLifIndex& lifIndex, bool updateStartupFreeBmp) {
  ZEL_TRACE(8, __func__, " index: ", lifIndex, " updateStartupFreeBmp: ", updateStartupFreeBmp);
  ZEL_ASSERT(lifIndex.index() < size());
  ZEL_ASSERT_AS(!freeBmp()->isBitSet(lifIndex.index()), "!freeBmp()->isBitSet( lifIndex.index() )");
  freeBmp()->setBit(lifIndex.index());
  if (updateStartupFreeBmp && startupFreeBmp()) startupFreeBmp()->setBit(lifIndex.index());
  inLifCapacity_->numEntriesInUseDec(bankId_);
}

LifBankVtep::LifBankVtep(AradLifBank bankId, U32 size, Ptr<InLifCapacity> inLifCapacity,
                         U16 vxlanReservedNumVtep)
    : LifBank(bankId, size, std::move(inLifCapacity)), vxlanReservedNumVtep_(vxlanReservedNumVtep) {}

U32 LifBankVtep::preferredIndex(LifType type, bool noHitlessFlag, bool hitless) const {
  const bool top = type == LifType::vxlanVtep && !noHitlessFlag;
  // With size 100 and 20 reserved, VTEPs search from 80 up and other types below 80. A VTEP with
  // noHitlessFlag searches the lower part too.
  U32 index = searchedBmp(hitless).findBitInSetStateInRange(
      Ulo::IndexPreference::lowest, top ? vtepStartIndex() : 0, top ? size() : vtepStartIndex());
  // The base search covers the whole bank, so an entry whose part is full can borrow from the
  // other.
  if (index == noIndex && looseAlloc()) index = LifBank::preferredIndex(type, noHitlessFlag, hitless);
  ZEL_TRACE(8, __func__, " LifType: ", type, " hitless: ", hitless, " Index.", index);
  return index;
}

void LifBankVtep::mark(const VornLifIndex& lifIndex, LifType type, bool updateStartupFreeBmp) {
  LifBank::mark(lifIndex, type, updateStartupFreeBmp);
  // With a start of 80, a VTEP at 12 or another type at 85 is out of range and gets recorded,
  // unless the index is well known.
  const bool inItsRange = (type == LifType::vxlanVtep) == (lifIndex.index() >= vtepStartIndex());
  if (inItsRange || lifIndex.isWellKnownIndex()) return;
  ZEL_TRACE(8, __func__, " Index.", lifIndex, " is allocated for ", type,
            ", which is not in its predefined range.");
  looseAllocEntryIs(lifIndex, type);
}

void LifBankVtep::free(const VornLifIndex& lifIndex, bool updateStartupFreeBmp) {
  ZEL_TRACE(8, __func__);
  LifBank::free(lifIndex, updateStartupFreeBmp);
  looseAllocEntryDel(lifIndex);
}

}  // namespace Hardware::VornTunnel
