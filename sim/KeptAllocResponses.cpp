#include "sim/KeptAllocResponses.h"

#include <bit>

#include "base/zel/HashMap2018.h"
#include "platform/memory/StateDirectory.h"

namespace Sim {

using Hardware::Vorn::Outlif;
using Hardware::VornTunnel::GlobalOutlifAllocStatus;
using Hardware::VornTunnel::GlobalOutlifReqKey;

namespace {

constexpr char fileName[] = "global-outlif-responses.mem";
constexpr U32 formatted = 0x474f5233;  // "GOR3"

// More than the four classes have out-LIFs.
constexpr U32 records = 65536;

// A record's state: the out-LIF in the low half, and whether the record is taken above it.
constexpr U64 vacant = 0;  // as a new file reads
constexpr U64 taken = U64{1} << 32;

using Keys = Zel::KeyStore<GlobalOutlifReqKey>;
constexpr U32 none = ~U32{0};  // no record

}  // namespace

KeptAllocResponses::KeptAllocResponses(const Tolvane::StateDirectory& directory,
                                       Ptr<GlobalOutlifAllocStatus> status)
    : file_(directory, fileName, formatted, records), status_(std::move(status)) {
  static_assert(std::is_trivially_copyable_v<GlobalOutlifReqKey> && sizeof(Outlif) == sizeof(U32));
  static_assert(sizeof(GlobalOutlifReqKey) == sizeof(Record::key), "a key fills a line");
  ZEL_ASSERT(status_->response().empty() && !status_->response().watched());
  readBack();
  watch(status_->response(), &KeptAllocResponses::handleResponse);
}

KeptAllocResponses::~KeptAllocResponses() {
  for (U32 key = 0; key < records_.size(); ++key) {
    if (records_[key] != none) Keys::instance().release(key);
  }
}

// A record of a key that an earlier one holds, which only a damaged file has, is given back.
void KeptAllocResponses::readBack() {
  for (U32 record = 0; record < file_.used(); ++record) {
    const Record& stored = file_.at(record);
    const auto reqKey = std::bit_cast<GlobalOutlifReqKey>(stored.key);
    if ((stored.state & ~U64{0xffffffff}) != taken) {
      giveBack(record);
      continue;
    }
    const U32 key = Keys::instance().hold(reqKey, Zel::keptTag(reqKey));
    U32& held = recordOf(key);
    if (held != none) {
      Keys::instance().release(key);
      giveBack(record);
      continue;
    }
    held = record;
    ++taken_;
    status_->responseIs(reqKey, Outlif(U32(stored.state)));
  }
  if (taken_ == 0) emptied();
}

// A change of the status, which the file follows at once. Nothing here throws, and nothing is told of the
// change before this, so the file holds exactly the keys that the status holds. The status's map has just
// hashed the key, and so the store knows it.
void KeptAllocResponses::handleResponse(const GlobalOutlifReqKey& reqKey) {
  Keys& keys = Keys::instance();
  const Outlif* const outlif = status_->response().find(reqKey);
  if (!outlif) {
    const U32 key = keys.hold(reqKey, Zel::keptTag(reqKey));
    const U32 record = std::exchange(recordOf(key), none);
    keys.release(key);
    if (record == none) return;
    keys.release(key);
    giveBack(record);
    if (--taken_ == 0) emptied();
    return;
  }
  const U64 state = taken | outlif->value();
  const U32 key = keys.holdLastHashed(reqKey, Zel::keptTag(reqKey));
  U32& record = recordOf(key);
  if (record != none) {
    keys.release(key);
    if (file_.at(record).state != state) file_.store(&file_.at(record).state, state);
    return;
  }
  if (free_.empty()) {
    record = file_.use();
    ZEL_SASSERT(record != file_.full, "no record left for the response of ", reqKey);
  } else {
    record = free_.back();
    free_.pop_back();
  }
  Record& stored = file_.at(record);
  file_.copy(&stored.key, &reqKey, sizeof stored.key);
  file_.store(&stored.state, state);
  ++taken_;
}

U32& KeptAllocResponses::recordOf(U32 key) {
  if (key >= records_.size()) records_.resize(key + 1, none);
  return records_[key];
}

// An emptied file is filled again from its first record, and keeps its storage for that.
void KeptAllocResponses::emptied() {
  free_.clear();
  file_.empty(records);
}

void KeptAllocResponses::giveBack(U32 record) {
  if (file_.at(record).state != vacant) file_.store(&file_.at(record).state, vacant);
  free_.push_back(record);
}

}  // namespace Sim
