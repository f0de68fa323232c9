#include "platform/mdb/EedbEntryAllocSm.h"

#include "base/ulo/HBitmap.h"
#include "platform/mdb/TableManager.h"

namespace VornMdb {

using Hardware::Vorn::FapId;

// The bitmap is made at the FAP's first use.
inline Ulo::HBitmap& EedbEntryAllocSm::usedOn(FapId fapId) {
  if (fapId.value() < used_.size() && used_[fapId.value()]) [[likely]]
    return *used_[fapId.value()];
  return doMakeUsed(fapId);
}

EedbEntryAllocSm::EedbEntryAllocSm(Ptr<const EedbBlockAllocConfig> blockConfig,
                                   Ptr<EedbBlockAllocStatus> blockStatus, Ptr<TableManager> tableManager,
                                   Ptr<EedbEntryRequestConfig> requests,
                                   Ptr<EedbEntryResponseStatus> responses)
    : blockConfig_(std::move(blockConfig)),
      blockStatus_(std::move(blockStatus)),
      tableManager_(std::move(tableManager)),
      requests_(std::move(requests)),
      responses_(std::move(responses)) {
  ZEL_ASSERT(blockConfig_ && blockStatus_ && requests_ && responses_);
  blockStatus_->entriesInUseDelAll();
  listen();
  wake();
}

void EedbEntryAllocSm::markUsed(FapId fapId, U32 entryIndex, bool used) {
  Ulo::HBitmap& bitmap = usedOn(fapId);
  if (entryIndex >= bitmap.size() || bitmap.isBitSet(entryIndex) == used) return;
  if (used) {
    bitmap.setBit(entryIndex);
    blockStatus_->entriesInUseInc(fapId);
  } else {
    bitmap.clearBit(entryIndex);
    blockStatus_->entriesInUseDec(fapId);
  }
}

void EedbEntryAllocSm::wake() {
  if (!timer_.pending()) timer_.timeMinIs(Zel::System::currentTime());
}

// Only a request that is added wakes the allocator.
void EedbEntryAllocSm::listen() {
  watch(requests_->entryRequest(), [this](U32 position) {
    if (requests_->entryRequestHas(position)) wake();
  });
}

// The allocator does not hear itself take the requests: it listens again once it has answered. Those that
// came meanwhile, which the answers gave rise to, wait for the next turn; after an error, for the next
// request, as they would have had it listened all along.
void EedbEntryAllocSm::answer() {
  unwatch(requests_->entryRequest());
  try {
    doAnswer();
  } catch (...) {
    listen();
    throw;
  }
  listen();
  if (!requests_->entryRequest().empty()) wake();
}

void EedbEntryAllocSm::doAnswer() {
  for (U32 left = requests_->entryRequest().size(); left > 0 && !requests_->entryRequest().empty(); --left) {
    EedbEntryAllocFreeData record = requests_->entryRequestDeq();
    if (record.requestType() == EedbRequestType::allocate) record.entryIndexIs(allocate(record.fapId()));
    if (record.requestType() == EedbRequestType::free) release(record.fapId(), record.entryIndex());
    responses_->entryResponseEnq(record);
  }
}

void EedbEntryAllocSm::release(FapId fapId, U32 entryIndex) {
  markUsed(fapId, entryIndex, false);
  if (tableManager_)
    tableManager_->table(ManagedTableId::managedTableEedb).uncache(fapId.toQuillix(), entryIndex);
}

// The bit that was found clear lies within the bitmap.
[[gnu::always_inline]] inline U32 EedbEntryAllocSm::allocate(FapId fapId) {
  Ulo::HBitmap& bitmap = usedOn(fapId);
  const U32 index = bitmap.findBitInClearState(Ulo::IndexPreference::lowest);
  if (index == Ulo::HBitmap::null() || index >= blockConfig_->capacity()) {
    return EedbEntryAllocFreeData::noIndex;
  }
  bitmap.setBit(index);
  blockStatus_->entriesInUseInc(fapId);
  return index;
}

Ulo::HBitmap& EedbEntryAllocSm::doMakeUsed(FapId fapId) {
  if (fapId.value() >= used_.size()) used_.resize(fapId.value() + 1);
  Ptr<Ulo::HBitmap>& bitmap = used_[fapId.value()];
  if (!bitmap) {
    bitmap = Ulo::hBitmapFactory(fapId.value(), EedbBlockAllocConfig::maxCapacity, Ulo::BitState::allClear);
  }
  return *bitmap;
}

}  // namespace VornMdb
