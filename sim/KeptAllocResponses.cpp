#include "sim/KeptAllocResponses.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/memory/StateDirectory.h"
#include "platform/shadow/Stored.h"

namespace Sim {

using Hardware::Vorn::Outlif;
using Hardware::VornTunnel::GlobalOutlifAllocStatus;
using Hardware::VornTunnel::GlobalOutlifReqKey;

namespace {

constexpr U64 slotsOffset = 4096;
constexpr char fileName[] = "global-outlif-responses.mem";

}  // namespace

// The file: Header at 0, the slots from slotsOffset. A key is kept as the bytes of its value, which this
// build alone reads back.
struct KeptAllocResponses::Header {
  static constexpr U32 formatted = 0x474f5231;  // "GOR1"

  U32 magic = 0;
  U32 slotsUsed = 0;  // what lies in later slots means nothing
};

struct KeptAllocResponses::Slot {
  static constexpr U32 held = 0x52535031;  // "RSP1"

  U32 taken = 0;  // `held` only once the rest is in
  U32 outlif = 0;
  std::array<U8, sizeof(GlobalOutlifReqKey)> key{};
};

KeptAllocResponses::KeptAllocResponses(const Tolvane::StateDirectory& directory,
                                       Ptr<GlobalOutlifAllocStatus> status)
    : file_(directory, fileName, slotsOffset + U64{slots} * sizeof(Slot),
            Tolvane::SharedMapping::Access::peer),
      status_(std::move(status)) {
  static_assert(std::is_trivially_copyable_v<GlobalOutlifReqKey> && sizeof(Outlif) == sizeof(U32));
  static_assert(sizeof(Header) <= slotsOffset && sizeof(Slot) % alignof(U32) == 0);
  readBack();
  watch(status_->response(), &KeptAllocResponses::handleResponse);
}

KeptAllocResponses::Header& KeptAllocResponses::header() const {
  return *static_cast<Header*>(static_cast<void*>(file_.bytes().data()));
}

KeptAllocResponses::Slot& KeptAllocResponses::slotAt(U32 slot) const {
  return *static_cast<Slot*>(static_cast<void*>(&file_.bytes()[slotsOffset + U64{slot} * sizeof(Slot)]));
}

// The first slot of a key holds it; another of the same key, which no store makes, is given back.
void KeptAllocResponses::readBack() {
  Header& stored = header();
  if (stored.magic != Header::formatted || stored.slotsUsed > slots) {
    file_.discardFrom(slotsOffset);
    ShadowLib::commit(reinterpret_cast<U8*>(&stored.slotsUsed), U32{0});
    ShadowLib::commit(reinterpret_cast<U8*>(&stored.magic), Header::formatted);
    return;
  }
  for (used_ = 0; used_ < stored.slotsUsed; ++used_) {
    Slot& found = slotAt(used_);
    const auto reqKey = std::bit_cast<GlobalOutlifReqKey>(found.key);
    if (found.taken == Slot::held && slotOf_.tryEmplace(reqKey, used_).second) {
      status_->responseIs(reqKey, Outlif(found.outlif));
      continue;
    }
    ShadowLib::commit(reinterpret_cast<U8*>(&found.taken), U32{0});
    vacant_.push_back(used_);
  }
}

void KeptAllocResponses::handleResponse(const GlobalOutlifReqKey& reqKey) {
  const Outlif* const outlif = status_->response().find(reqKey);
  U32* const kept = slotOf_.find(reqKey);
  if (!outlif) {
    if (!kept) return;
    ShadowLib::commit(reinterpret_cast<U8*>(&slotAt(*kept).taken), U32{0});
    vacant_.push_back(*kept);
    slotOf_.erase(reqKey);
    return;
  }
  if (kept) return ShadowLib::commit(reinterpret_cast<U8*>(&slotAt(*kept).outlif), outlif->value());
  // The file has room for every out-LIF that the classes hold, and each key holds at most one.
  ZEL_SASSERT(!vacant_.empty() || used_ < slots, "no slot left for the response of ", reqKey);
  U32 slot = used_;
  if (vacant_.empty()) {
    ShadowLib::commit(reinterpret_cast<U8*>(&header().slotsUsed), ++used_);
  } else {
    slot = vacant_.back();
    vacant_.pop_back();
  }
  Slot& taken = slotAt(slot);
  taken.outlif = outlif->value();
  taken.key = std::bit_cast<decltype(taken.key)>(reqKey);
  ShadowLib::commit(reinterpret_cast<U8*>(&taken.taken), Slot::held);
  slotOf_.tryEmplace(reqKey, slot);
}

}  // namespace Sim
