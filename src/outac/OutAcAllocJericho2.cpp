// OutAcAllocSm on Jericho2.
#include <utility>

#include "base/zel/Trace.h"
#include "outac/OutAcAllocSm.h"
#include "tables/J2EedbAcTable.h"
#include "types/J2OutAcShadowEntry.h"

ZEL_SOURCE("OutAcSm")
ZEL_TRACE_FACILITY("OutAcSm")

namespace Hardware::VornTunnel {

using VornMdb::EedbEntryAllocFreeData;
using VornMdb::EedbRequestType;

namespace {

// An entry that points to another must be read a phase before it.
constexpr VornMdb::EedbPhase linkedAcPhase = 6;
constexpr VornMdb::EedbPhase plainAcPhase = 7;

// The steps of a handler trace under its name.
constexpr const char* requestHandler = "OutAcAllocSm::handleAcRequestMdb";
constexpr const char* responseHandler = "OutAcAllocSm::handleMdbEedbResponse";

}  // namespace

VornMdb::EedbPhase phaseForOutAcKey(const OutAcKey& acKey) {
  return acKey.acFormat().eedbArrFormat() == EedbArrFormat::etpsAcWithNextOutlif ? linkedAcPhase
                                                                                 : plainAcPhase;
}

void OutAcAllocSm::doStartJericho2() {
  mdbEedbEntryAllocSmIs(mdbEedbBlockAllocConfig_, mdbEedbBlockAllocStatus_, mdbTableManager_,
                        mdbEedbEntryConfig(), mdbEedbEntryStatus_);
  for (const auto& [acKey, entry] : startupStatus_->acEntry()) {
    mdbEedbEntryAllocSm()->markUsed(fapOf(acKey), entry.acIndex().value(), true);
  }
}

void OutAcAllocSm::mdbEedbEntryStatusIs(const Ptr<VornMdb::EedbEntryResponseStatus>& responses) {
  if (mdbEedbEntryStatus_) unwatch(mdbEedbEntryStatus_->entryResponse());
  mdbEedbEntryStatus_ = responses;
  if (!responses) return;
  // The handler's own removals, which it does not hear, must not run it again, or later answers would
  // overtake the one in hand; nor may others' removals.
  watch(responses->entryResponse(), [this](U32 position) {
    if (mdbEedbEntryStatus_->entryResponseHas(position)) handleMdbEedbResponse();
  });
}

void OutAcAllocSm::startupModeIs(bool on) {
  if (std::exchange(startupMode_, on) != on) handleStartupMode();
}

// The leftovers are freed ahead of the requests that waited for their room. Each keeps its record until a key
// takes its index, so that every start holds the same room through its startup mode: one killed after this
// gives the next start no index that this one did not give.
void OutAcAllocSm::handleStartupMode() {
  ZEL_TRACE(8, "OutAcAllocSm::", __func__, " startupMode = ", startupMode_);
  if (startupMode_) return;
  if (!allRecovered()) {
    for (const auto& [acKey, entry] : startupStatus_->acEntry()) {
      if (!claimant(acKey)) doFreeMdb(fapOf(acKey), acKey, entry.acIndex());
    }
  }
  for (const auto& [fapId, record] : std::exchange(staleRecords_, {})) doDropRecord(fapId, record);
  for (const OutAcKey& acKey : std::exchange(waiting_, {})) handleAcRequestMdb(acKey);
}

bool OutAcAllocSm::inRecordedForm(const OutAcKey& acKey) {
  return acKey.acIndex() == OutAcIndex::anyIndex() && !acKey.isL3SubIntf();
}

// What the record keeps of a key: the form in which a start finds it. Most keys are in it already.
OutAcKey OutAcAllocSm::recordedForm(const OutAcKey& acKey) {
  if (inRecordedForm(acKey)) return acKey;
  J2OutAcShadowEntry record;
  record.acKeyIs(acKey);
  return record.acKey(fapOf(acKey).toQuillix());
}

// A survivor is recognised by what its record keeps, as the wanted index is not heeded here. Of two keys that
// one record stands for, the first to ask holds its index and the next is served anew.
const OutAcEntry* OutAcAllocSm::heldFromStartup(const OutAcKey& acKey, bool unserved) const {
  if (!startupMode_) return nullptr;
  const OutAcKey recorded = recordedForm(acKey);
  const OutAcEntry* survivor = startupStatus_->acEntry().find(recorded);
  if (!survivor) return nullptr;
  const OutAcKey* holder = claimant(recorded, unserved && inRecordedForm(acKey));
  return !holder || *holder == acKey ? survivor : nullptr;
}

// The key that holds the index of a record of the start's status, if one does: the record's own form, else
// one that it stands for, served from it.
const OutAcKey* OutAcAllocSm::claimant(const OutAcKey& recorded, bool unserved) const {
  if (!unserved && status_->acEntryHas(recorded)) return &recorded;
  const auto claim = claims_.find(recorded);
  return claim != claims_.end() && status_->acEntryHas(claim->second) ? &claim->second : nullptr;
}

// Each survivor served back was held by none before, and only the withdrawal of its key lets it go again.
bool OutAcAllocSm::allRecovered() const {
  return !released_ && recovered_ == startupStatus_->acEntry().size();
}

// The checks at the door are for a request: a key that holds an index can always let it go. A key that
// passes them names a single FAP.
void OutAcAllocSm::doServeMdb(const OutAcKey& acKey, bool requested) {
  const OutAcEntry* entry = status_->acEntry().find(acKey);
  if (!entry) {
    if (requested && !refuses(acKey)) doAcquire(acKey.fapMask().firstFapId(), acKey);
  } else if (!requested) {
    doWithdraw(fapOf(acKey), acKey, entry->acIndex());
  }
}

[[gnu::always_inline]] inline void OutAcAllocSm::doAcquire(Vorn::FapId fapId, const OutAcKey& acKey) {
  ZEL_ASSERT_AS(acKey.pool() == OutAcPool::poolCommon, "acKey.pool() == poolCommon_");
  ZEL_TRACE(8, requestHandler, " acKey: ", acKey, " fapId: ", fapId);
  ZEL_SASSERT_AS(acKey.appId() != Vorn::vtAppInvalid, "acKey.appId() != Vorn::vtAppInvalid()",
                 "acKey.appId() cannot be Vorn::vtAppInvalid()");
  if (const OutAcEntry* survivor = startupMode_ ? heldFromStartup(acKey, /*unserved=*/true) : nullptr) {
    const OutAcIndex index = survivor->acIndex();
    if (survivor->acKey() != acKey) claims_.insert_or_assign(survivor->acKey(), acKey);
    ZEL_TRACE(8, requestHandler, " recovered acIndex: ", index);
    doInstall(fapId, acKey, index);
    ++recovered_;
    return;
  }
  ZEL_TRACE(8, requestHandler, " Request MDB EEDB entry for fapId: ", fapId, " enqueueing a request");
  // The key passed `refuses` against the chip status as it is now.
  const U64 version = vornStatus_->copyVersion();
  const bool alike = pendingRequestIdToOutAcKey().empty() || checkedVersion_ == version;
  fapRequestMdb(fapId, acKey, EedbRequestType::allocate, phaseForOutAcKey(acKey), OutAcIndex::anyIndex());
  checkedVersion_ = alike ? version : 0;
}

// The chip keeps the entry. A survivor may come back for its index until startup mode ends, and keeps its
// record as a leftover does. A failure has no index to release. The shadow lets go of the key even on a FAP
// that is now known to lack the table, since it kept the key while the FAP was unknown.
void OutAcAllocSm::doReleaseMdb(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index) {
  ZEL_TRACE(8, requestHandler, " acKey: ", acKey, " fapId: ", fapId);
  if (index == OutAcIndex::invalid()) return;
  if (heldFromStartup(acKey)) {
    released_ = true;
    return;
  }
  if (writeToHardwareAndShadow_) {
    eedbAcInfo_->shadowOf(acKey.pool())
        .acKeyIs(fapId.toQuillix(), index, J2EedbAcTable::emptyKey(fapId.toQuillix()));
  }
  doFreeMdb(fapId, acKey, index);
}

void OutAcAllocSm::doFreeMdb(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index) {
  fapRequestMdb(fapId, OutAcKey(), EedbRequestType::free, phaseForOutAcKey(acKey), index);
}

// A key served at another index than its leftover record (asked again after startup mode) lets go of that
// record, or the next start would find the key twice; not where another key that the record stands for holds
// it. In startup mode the record goes at its end, with the leftovers' room, so that a start killed before
// then leaves the next one that room as well.
void OutAcAllocSm::doForgetLeftover(Vorn::FapId fapId, const OutAcKey& acKey, OutAcIndex index) {
  if (!writeToHardwareAndShadow_) return;
  const OutAcKey recorded = recordedForm(acKey);
  const OutAcEntry* leftover = startupStatus_->acEntry().find(recorded);
  if (!leftover || leftover->acIndex() == index) return;
  if (claimant(recorded)) return;
  J2OutAcShadowEntry record;
  record.acKeyIs(acKey);
  record.acIndexIs(leftover->acIndex());
  const Quillix::FapId fap = fapId.toQuillix();
  if (startupMode_) {
    staleRecords_.emplace_back(fap, record);
  } else {
    doDropRecord(fap, record);
  }
}

// A record that another key has overwritten since is that key's.
void OutAcAllocSm::doDropRecord(Quillix::FapId fapId, const J2OutAcShadowEntry& record) {
  VornEedbAcTable& shadow = eedbAcInfo_->shadowOf(OutAcPool::poolCommon);
  if (shadow.type() != TableType::j2EedbAc) return;
  auto& records = static_cast<J2EedbAcTable&>(shadow);
  if (records.keeps(fapId, record)) records.acKeyIs(fapId, record.acIndex(), J2EedbAcTable::emptyKey(fapId));
}

void OutAcAllocSm::fapRequestMdb(Vorn::FapId fapId, const OutAcKey& acKey, EedbRequestType type,
                                 VornMdb::EedbPhase phase, OutAcIndex index) {
  const U32 requestId = currentRequestIdInc();
  ZEL_TRACE(4, "OutAcAllocSm::", __func__, " enqueueing MDB entry request", " fapId: ", fapId,
            " reqId: ", requestId, " reqType: ", type, " phase: ", phase, " acIndex: ", index);
  if (type == EedbRequestType::allocate) {
    // A key that a caller by name asks for was not checked against the chip.
    checkedVersion_ = 0;
    pendingRequestIdToOutAcKeyIs(requestId, acKey);
    pendingOutAcKeyToRequestIdIs(acKey, requestId);
  }
  const EedbEntryAllocFreeData request(requestId, type, fapId, phase, /*flag=*/true, index.value());
  mdbEedbEntryConfig()->entryRequestEnq(request);
  ZEL_TRACE(8, "OutAcAllocSm::", __func__, " request enqueued: ", request);
}

void OutAcAllocSm::handleMdbEedbResponse() {
  ZEL_TRACE(4, responseHandler);
  while (!mdbEedbEntryStatus_->entryResponse().empty()) {
    const EedbEntryAllocFreeData answer = mdbEedbEntryStatus_->entryResponseDeqBy(*this);
    ZEL_TRACE(4, responseHandler, " eedbEntry.requestType: ", answer.requestType(),
              " requestId: ", answer.requestId());
    if (answer.requestType() == EedbRequestType::allocate) doAnswer(answer);
  }
}

// A key on its FAP passes as it did at its request.
inline bool OutAcAllocSm::checkedAsIs(Vorn::FapId fapId, const OutAcKey& acKey) const {
  return checkedVersion_ != 0 && checkedVersion_ == vornStatus_->copyVersion() &&
         fapId == acKey.fapMask().firstFapId();
}

// The FAP's chip may have become known while the answer was on its way.
bool OutAcAllocSm::refusesLate(Vorn::FapId fapId, const OutAcKey& acKey) const {
  const char* why = chipRefusal(fapId, acKey);
  if (!why) return false;
  ZEL_TRACE(0, responseHandler, " acKey: ", acKey, why, ": not served");
  return true;
}

// Each map is looked up once: what a removal hands back tells whether the pair was there. A pending key names
// a single FAP, so it is never the default key that an absent id gives; an absent key gives id 0, which only
// a request id that wrapped around can be.
[[gnu::always_inline]] inline OutAcKey OutAcAllocSm::takePending(U32 requestId) {
  const OutAcKey acKey = pendingRequestIdToOutAcKeyDel(requestId);
  ZEL_ASSERT_AS(!acKey.fapMask().empty(), "pendingRequestIdToOutAcKeyHas( mdbEedbEntry.requestId() )");
  const U32 idOfKey = pendingOutAcKeyToRequestIdDel(acKey);
  ZEL_ASSERT_AS(idOfKey != 0 || requestId == 0, "pendingOutAcKeyToRequestIdHas( acKey )");
  ZEL_ASSERT_AS(idOfKey == requestId, "pendingOutAcKeyToRequestId( acKey ) == mdbEedbEntry.requestId()");
  ZEL_ASSERT_AS(!status_->acEntryHas(acKey), "!status()->acEntryHas( acKey )");
  return acKey;
}

void OutAcAllocSm::doAnswer(const EedbEntryAllocFreeData& answer) {
  const OutAcKey acKey = takePending(answer.requestId());
  const OutAcIndex index = answer.entryIndex();
  ZEL_TRACE(4, responseHandler, " response not yet logged ", "address: ", index);
  const bool failed = answer.entryIndex() == EedbEntryAllocFreeData::noIndex;
  if (failed) ZEL_TRACE(4, responseHandler, " allocation failed");

  if (failed && startupMode_) {
    // The room may be a survivor's that nobody has asked for again yet. The key alone waits, unanswered, for
    // the end of startup mode, and every survivor of its FAP can still come back for its own index.
    ZEL_TRACE(4, responseHandler, " acKey: ", acKey, " waits for the end of startupMode");
    if (config_->acRequestHas(acKey)) waiting_.push_back(acKey);
  } else if (config_->acRequestHas(acKey) &&
             (checkedAsIs(answer.fapId(), acKey) || !refusesLate(answer.fapId(), acKey))) {
    ZEL_TRACE(4, responseHandler, " non-reserved Ac req");
    if (!failed) {
      doWrite(answer.fapId(), acKey.pool(), index, acKey);
      if (!startupStatus_->acEntry().empty()) doForgetLeftover(answer.fapId(), acKey, index);
    }
    status_->acEntryIs({acKey, index});
    ZEL_TRACE(4, responseHandler, " dequeuing response ");
  } else if (!failed) {
    ZEL_TRACE(4, responseHandler, " deleting redundant or orphaned outAc", " index: ", index,
              " fapId: ", answer.fapId(), ", requestId: ", answer.requestId());
    fapRequestMdb(answer.fapId(), OutAcKey(), EedbRequestType::free, answer.phase(), index);
  }
}

}  // namespace Hardware::VornTunnel
