#include "sim/KeptAllocResponses.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/memory/StateDirectory.h"

namespace Sim {

using Hardware::Vorn::Outlif;
using Hardware::VornTunnel::GlobalOutlifAllocStatus;
using Hardware::VornTunnel::GlobalOutlifReqKey;

namespace {

constexpr char fileName[] = "global-outlif-responses.mem";
constexpr U32 formatted = 0x474f5231;  // "GOR1"

}  // namespace

// A slot of the file. A key is kept as the bytes of its value, which this build alone reads back.
struct KeptAllocResponses::Slot {
  static constexpr U32 held = 0x52535031;  // "RSP1"

  U32 taken = 0;  // `held` only once the rest is in
  U32 outlif = 0;
  std::array<U8, sizeof(GlobalOutlifReqKey)> key{};
};

KeptAllocResponses::KeptAllocResponses(const Tolvane::StateDirectory& directory,
                                       Ptr<GlobalOutlifAllocStatus> status)
    : file_(directory, fileName, formatted, slots), status_(std::move(status)) {
  static_assert(std::is_trivially_copyable_v<GlobalOutlifReqKey> && sizeof(Outlif) == sizeof(U32));
  static_assert(sizeof(Slot) % alignof(U32) == 0);
  readBack();
  watch(status_->response(), &KeptAllocResponses::handleResponse);
}

// The first slot of a key holds it; another of the same key, which no store makes, is given back.
void KeptAllocResponses::readBack() {
  for (U32 slot = 0; slot < file_.used(); ++slot) {
    Slot& found = file_.at(slot);
    const auto reqKey = std::bit_cast<GlobalOutlifReqKey>(found.key);
    if (found.taken == Slot::held && slotOf_.tryEmplace(reqKey, slot).second) {
      status_->responseIs(reqKey, Outlif(found.outlif));
      continue;
    }
    file_.store(&found.taken, U32{0});
    vacant_.push_back(slot);
  }
}

void KeptAllocResponses::handleResponse(const GlobalOutlifReqKey& reqKey) {
  const Outlif* const outlif = status_->response().find(reqKey);
  U32* const kept = slotOf_.find(reqKey);
  if (!outlif) {
    if (!kept) return;
    file_.store(&file_.at(*kept).taken, U32{0});
    vacant_.push_back(*kept);
    slotOf_.erase(reqKey);
    return;
  }
  if (kept) return file_.store(&file_.at(*kept).outlif, outlif->value());
  // The file has room for every out-LIF that the classes hold, and each key holds at most one.
  U32 slot = file_.full;
  if (vacant_.empty()) {
    slot = file_.use();
  } else {
    slot = vacant_.back();
    vacant_.pop_back();
  }
  ZEL_SASSERT(slot != file_.full, "no slot left for the response of ", reqKey);
  Slot& taken = file_.at(slot);
  file_.store(&taken.outlif, outlif->value());
  file_.copy(&taken.key, &reqKey, sizeof reqKey);
  file_.store(&taken.taken, Slot::held);
  slotOf_.tryEmplace(reqKey, slot);
}

}  // namespace Sim
