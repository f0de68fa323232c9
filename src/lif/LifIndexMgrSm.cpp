#include "lif/LifIndexMgrSm.h"

#include "base/zel/FastTrace.h"
#include "platform/chip/Simulation.h"
#include "tables/AradIhpLifTable.h"

ZEL_SOURCE("LifMgrSm")
ZEL_TRACE_FACILITY("LifMgrSm")

namespace Hardware::VornTunnel {
namespace {

constexpr U16 vtepRangeSize = 4095;
constexpr U16 simulatedVtepRangeSize = 10;

// In the other banks the well-known entries must get the lowest indices, whatever held them before.
bool holdsOnlyRequests(AradLifBank bankId) { return bankId >= AradLifBank::lifBankAc(); }

// An entry is known by what its record keeps of it. The record of an entry that names its additional data by
// an InLifId holds the data that the id named when it was written, not the id. The data may have changed
// since, or be published again only after the request, so such an entry is known by the rest.
LifEntryAndUniqueKey survivorKey(const AradLifEntry& entry, LifUniqueKey uniqueKey) {
  AradLifEntry recorded = AradIhpLifTable::recorded(entry);
  if (recorded.hasExternalInLifData()) recorded.additionalDataIs(0);
  return {recorded, uniqueKey};
}

}  // namespace

LifIndexMgrSm::LifIndexMgrSm(Ptr<const Vorn::Status> vornStatus, Ptr<InLifCapacity> inLifCapacity,
                             Ptr<const LifIndexToEntry> startupLifIndexToEntry)
    : vornStatus_(std::move(vornStatus)),
      inLifCapacity_(std::move(inLifCapacity)),
      startupLifIndexToEntry_(std::move(startupLifIndexToEntry)) {
  if (!startupLifIndexToEntry_) {
    Zel::raise<Zel::NullArgumentError>("null argument for attribute startupLifIndexToEntry");
  }
  watch(startupModeAttr(), &LifIndexMgrSm::handleStartupMode);
  watch(lifBank(), &LifIndexMgrSm::handleLifBank);
  handleInitialized();
}

void LifIndexMgrSm::handleInitialized() {
  ZEL_TRACE(8, __func__);
  doCreateBanks();

  const auto withholdAtStartup = [this](const VornLifIndex& lifIndex) {
    if (const auto& bmp = bank(lifIndex.startingBank()).startupFreeBmp()) bmp->clearBit(lifIndex.index());
  };
  for (const VornLifIndex& lifIndex : inLifCapacity_->unusableEntry()) {
    bank(lifIndex.startingBank()).freeBmp()->clearBit(lifIndex.index());
    withholdAtStartup(lifIndex);
  }
  // A survivor stays free in freeBmp: it is not in use until its entry is requested again. Of two survivors
  // with one entry, the entry comes back to the lower index. Two applications that use one unique key leave
  // two; else only damage does if they may come back.
  startupLifEntryToIndexReserve(startupLifIndexToEntry_->lifEntryAndUniqueKey().size());
  for (const auto& [lifIndex, entryAndKey] : startupLifIndexToEntry_->lifEntryAndUniqueKey()) {
    ZEL_ASSERT_AS(!inLifCapacity_->unusableEntryHas(lifIndex),
                  "!inLifCapacity()->unusableEntryHas( lifIndex )");
    const LifEntryAndUniqueKey key = survivorKey(entryAndKey.entry(), entryAndKey.uniqueKey());
    const VornLifIndex* other = startupLifEntryToIndex().find(key);
    if (other && !key.uniqueKey() && !entryAndKey.entry().noHitlessFlag()) {
      ZEL_TRACE(0, "LifIndexMgrSm::", __func__, " ", lifIndex, " and ", *other, " hold one entry");
    }
    if (!other || lifIndex < *other) startupLifEntryToIndexIs(key, lifIndex);
    withholdAtStartup(lifIndex);
  }

  numEntriesReusedIs(0);
  startupModeIs(true);
  initializedIs(true);
}

void LifIndexMgrSm::doCreateBanks() {
  const AradLifBank vtepBank = vtepLifBank(inLifCapacity_->layoutFapType());
  for (U8 bankId = 0; bankId < AradLifBank::count; ++bankId) {
    inLifCapacity_->numEntriesInUseIs(bankId, 0);
    if (bankId != vtepBank) {
      lifBankIs(lifBankFactory(bankId, inLifCapacity_->logicalBankSize(bankId), inLifCapacity_));
    }
  }
  lifBankIs(lifBankVtepFactory(vtepBank, inLifCapacity_->logicalBankSize(vtepBank), inLifCapacity_,
                               Vorn::inSimulation() ? simulatedVtepRangeSize : vtepRangeSize));
}

LifBank& LifIndexMgrSm::bank(AradLifBank bankId) const {
  LifBank* const lb = banks_[bankId.value()];
  ZEL_SASSERT(lb, "Unknown lifBank ", bankId);
  return *lb;
}

void LifIndexMgrSm::handleLifBank(AradLifBank bankId) {
  const Ptr<LifBank>* lb = lifBank_.find(bankId);
  banks_[bankId.value()] = lb ? lb->get() : nullptr;
}

LifBank& LifIndexMgrSm::startingBank(const AradLifEntry& entry) const {
  return bank(entry.startingBank(inLifCapacity_->layoutFapType()));
}

VornLifIndex LifIndexMgrSm::alloc(const AradLifEntry& entry, bool byUniqueKey) {
  return allocate(entry, byUniqueKey, LifUniqueKey());
}

VornLifIndex LifIndexMgrSm::allocByUniqueKey(const AradLifEntry& entry, LifUniqueKey key) {
  return allocate(entry, /*byUniqueKey=*/true, key);
}

VornLifIndex LifIndexMgrSm::allocate(const AradLifEntry& entry, bool byUniqueKey, LifUniqueKey key) {
  ZEL_TRACE(8, "alloc");
  if (!initialized()) return {};

  LifBank& lb = startingBank(entry);
  const U32 index = chooseIndex(lb, entry, byUniqueKey, key);
  if (index == LifBank::noIndex) {
    DUOLOG(1, "LifIndexMgrSm::alloc() running out of lif entries");
    return {};
  }

  const VornLifIndex lifIndex(index, lb.bankId());
  ZEL_ASSERT(!!lifIndex);
  lb.mark(lifIndex, entry.lifType(), startupMode());
  ZEL_TRACE(8, "alloc", " index: ", lifIndex);
  return lifIndex;
}

// In startup mode no entry takes the index of a survivor, which may yet be requested again: one that finds
// none other waits, without an index, for the end of the mode. It costs that entry alone. A unique request
// without its key comes back to no survivor.
U32 LifIndexMgrSm::chooseIndex(const LifBank& lb, const AradLifEntry& entry, bool byUniqueKey,
                               LifUniqueKey key) {
  if (allocateHitless(entry) && (!byUniqueKey || key)) {
    if (const U32 index = survivingIndex(lb, entry, key); index != LifBank::noIndex) return index;
  }
  if (allocateHitless(entry) || (startupMode() && holdsOnlyRequests(lb.bankId()))) {
    return unclaimedIndex(lb, entry);
  }
  const U32 lowest = lb.preferredIndex(entry.lifType(), entry.noHitlessFlag(), /*hitless=*/false);
  if (!startupMode() || lowest == LifBank::noIndex) return lowest;

  // A VTEP that had overflowed its range may come back for this one.
  const AradLifEntry survivor = startupLifIndexToEntry_->lifEntryAndUniqueKey({lowest, lb.bankId()}).entry();
  if (!survivor || survivor.noHitlessFlag() || VornLifIndex(lowest, lb.bankId()).isWellKnownIndex()) {
    return lowest;
  }
  return unclaimedIndex(lb, entry);
}

// The index that the entry had before the restart, if any. One that it had in another bank is left to the
// end of startup mode, and the entry is served as a new one. So is one whose survivor an entry that its
// record cannot tell from it, as one that differs only in its InLifId, has taken. A unique key whose
// application's status a kill took knows its index only by its record: of two records of one key and entry,
// the second to ask takes the next one.
U32 LifIndexMgrSm::survivingIndex(const LifBank& lb, const AradLifEntry& entry, LifUniqueKey key) {
  const LifEntryAndUniqueKey survivor = survivorKey(entry, key);
  VornLifIndex old = startupLifEntryToIndex(survivor);
  if (!old) return LifBank::noIndex;
  if (old.startingBank() != lb.bankId()) {
    ZEL_TRACE(0,
              "A dynamic entry bank assignment is inconsistent. "
              "VornTunnel is unable to perform hitless InLif recovery for ",
              entry);
    return LifBank::noIndex;
  }
  if (key && !lb.freeBmp()->isBitSet(old.index())) old = freeCopy(lb, survivor);
  if (!old || (survivor.entry() != entry && !lb.freeBmp()->isBitSet(old.index()))) return LifBank::noIndex;
  numEntriesReusedInc();
  ZEL_SASSERT_AS(lb.freeBmp()->isBitSet(old.index()), "lb->freeBmp()->isBitSet( index )",
                 "lifIndex must be free at restart");
  return old.index();
}

// The lowest index of the bank that holds a survivor equal to this one and that no entry has taken, if any.
VornLifIndex LifIndexMgrSm::freeCopy(const LifBank& lb, const LifEntryAndUniqueKey& survivor) const {
  VornLifIndex lowest;
  for (const auto& [lifIndex, held] : startupLifIndexToEntry_->lifEntryAndUniqueKey()) {
    if (lifIndex.startingBank() == lb.bankId() && lb.freeBmp()->isBitSet(lifIndex.index()) &&
        (!lowest || lifIndex.index() < lowest.index()) &&
        survivorKey(held.entry(), held.uniqueKey()) == survivor) {
      lowest = lifIndex;
    }
  }
  return lowest;
}

// An index that no survivor can come back for, if any.
U32 LifIndexMgrSm::unclaimedIndex(const LifBank& lb, const AradLifEntry& entry) const {
  const U32 index = lb.preferredIndex(entry.lifType(), entry.noHitlessFlag(), /*hitless=*/true);
  if (index == LifBank::noIndex) {
    ZEL_TRACE(0, "VornTunnel is unable to perform hitless InLif recovery for ", entry);
    return index;
  }
  ZEL_SASSERT_AS(lb.freeBmp()->isBitSet(index), "lb->freeBmp()->isBitSet( index )",
                 "startupBmp must be a superset of freeBmp in startupMode");
  return index;
}

void LifIndexMgrSm::free(const VornLifIndex& lifIndex) {
  ZEL_TRACE(8, __func__, " index: ", lifIndex);
  if (!initialized()) return;
  ZEL_ASSERT(!!lifIndex);
  // A survivor's index stays withheld from new entries until startup mode ends.
  const bool updateStartupFreeBmp = startupMode() && holdsOnlyRequests(lifIndex.startingBank()) &&
                                    !startupLifIndexToEntry_->lifEntryAndUniqueKeyHas(lifIndex);
  bank(lifIndex.startingBank()).free(lifIndex, updateStartupFreeBmp);
}

void LifIndexMgrSm::mark(const VornLifIndex& lifIndex, LifType type) {
  ZEL_TRACE(8, __func__, " index: ", lifIndex);
  if (initialized()) bank(lifIndex.startingBank()).mark(lifIndex, type, startupMode());
}

bool LifIndexMgrSm::isFree(const VornLifIndex& lifIndex) const {
  const Ptr<LifBank>* lb = lifBank_.find(lifIndex.startingBank());
  return lb && lifIndex.index() < (*lb)->size() && (*lb)->freeBmp()->isBitSet(lifIndex.index()) &&
         !startupLifIndexToEntry_->lifEntryAndUniqueKeyHas(lifIndex);
}

void LifIndexMgrSm::handleStartupMode() {
  if (!startupMode()) DUOLOG(1, "LifIndexMgrSm::handleStartupMode() numEntriesReused={}", numEntriesReused());
}

}  // namespace Hardware::VornTunnel
