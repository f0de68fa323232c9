#include "sim/KeptAllocResponses.h"

#include <array>
#include <bit>

#include "base/zel/HashMap2018.h"
#include "platform/memory/StateDirectory.h"

namespace Sim {

using Hardware::Vorn::Outlif;
using Hardware::VornTunnel::GlobalOutlifAllocStatus;
using Hardware::VornTunnel::GlobalOutlifReqKey;

namespace {

constexpr char fileName[] = "global-outlif-responses.mem";
constexpr U32 formatted = 0x474f5232;  // "GOR2"

// More than the four classes have out-LIFs, so that the table stays less than half full.
constexpr U32 slots = 65536;
constexpr U32 lastSlot = slots - 1;

// A slot's state, one word: the out-LIF in the low half, 30 bits of the key's hash above it, of which the low
// ones name the slot where the key's probe begins, and what the slot holds in the top two bits.
constexpr U64 vacant = 0;  // as a new file reads
constexpr U64 taken = U64{1} << 62;
constexpr U64 givenBack = U64{2} << 62;  // to be filled from the slots that follow
constexpr U64 markBits = U64{3} << 62;
constexpr U64 hashBits = (U64{1} << 30) - 1;
constexpr U64 outlifBits = 0xffffffff;

// The tag that the status's map has just taken for the key, which is of its hash.
U64 hashOf(const GlobalOutlifReqKey& reqKey) { return Zel::keptTag(reqKey) & hashBits; }
U64 takenBy(U64 hash, Outlif outlif) { return taken | hash << 32 | outlif.value(); }
U32 homeOf(U64 state) { return U32(state >> 32) & lastSlot; }

// The file is lines: first the states, eight to a line, so that probes and withdrawals stay within a few
// pages, then the key of each slot, as the bytes of its value, a line each. A stored format.
constexpr U32 statesPerLine = 8;
constexpr U32 stateLines = slots / statesPerLine;

// Out of the probe's way: it reads a line of its own, and the hash in the state mostly tells already.
[[gnu::noinline]] bool holds(const std::array<U64, 8>& line, const GlobalOutlifReqKey& reqKey) {
  return std::bit_cast<GlobalOutlifReqKey>(line) == reqKey;
}

}  // namespace

KeptAllocResponses::KeptAllocResponses(const Tolvane::StateDirectory& directory,
                                       Ptr<GlobalOutlifAllocStatus> status)
    : file_(directory, fileName, formatted, stateLines + slots), status_(std::move(status)) {
  static_assert(std::is_trivially_copyable_v<GlobalOutlifReqKey> && sizeof(Outlif) == sizeof(U32));
  static_assert(sizeof(Line) == statesPerLine * sizeof(U64) && sizeof(GlobalOutlifReqKey) == sizeof(Line),
                "a key fills a line");
  ZEL_ASSERT(status_->response().empty() && !status_->response().watched());
  readBack();
  watch(status_->response(), &KeptAllocResponses::handleResponse);
}

U64& KeptAllocResponses::stateOf(U32 slot) const {
  return file_.at(slot / statesPerLine)[slot % statesPerLine];
}

KeptAllocResponses::Line& KeptAllocResponses::keyOf(U32 slot) const { return file_.at(stateLines + slot); }

void KeptAllocResponses::store(U32 slot, U64 state) const { file_.store(&stateOf(slot), state); }

// The first slot of a key holds it; another, which a kill as a slot moves leaves, is given back, as is one
// whose hash is not its key's. Then the slots given back are filled.
void KeptAllocResponses::readBack() {
  file_.useAll();
  for (U32 slot = 0; slot < slots; ++slot) {
    const U64 state = stateOf(slot);
    if (state == vacant) continue;
    const auto reqKey = std::bit_cast<GlobalOutlifReqKey>(keyOf(slot));
    if ((state & ~outlifBits) == (taken | hashOf(reqKey) << 32) && !status_->responseHas(reqKey)) {
      status_->responseIs(reqKey, Outlif(U32(state)));
      ++taken_;
    } else {
      store(slot, givenBack);
    }
  }
  for (U32 slot = 0; slot < slots; ++slot) {
    if ((stateOf(slot) & markBits) == givenBack) fill(slot);
  }
}

// A change of the status, which the file follows at once. Nothing here throws, and nothing is told of the
// change before this, so the file holds exactly the keys that the status holds.
void KeptAllocResponses::handleResponse(const GlobalOutlifReqKey& reqKey) {
  const Outlif* const outlif = status_->response().find(reqKey);
  const U64 hash = hashOf(reqKey);
  const U32 slot = slotOf(reqKey, hash, /*left=*/!outlif);
  const U64 state = stateOf(slot);
  if (!outlif) {
    if (state == vacant) return;
    --taken_;
    // With no slot after it to move up, the slot is vacant in one store.
    if (stateOf((slot + 1) & lastSlot) == vacant) return store(slot, vacant);
    store(slot, givenBack);
    return fill(slot);
  }
  if (state != vacant) {
    if (U32(state) != outlif->value()) store(slot, takenBy(hash, *outlif));
    return;
  }
  ZEL_SASSERT(taken_ < lastSlot, "no slot left for the response of ", reqKey);
  file_.copy(&keyOf(slot), &reqKey, sizeof(Line));
  store(slot, takenBy(hash, *outlif));
  ++taken_;
}

// The slot that holds the key, or else the vacant one that ends its probe, which the table always has. A key
// that has just left the status is in the file, so where only one slot of its probe bears its hash, that one
// holds it, and no key is read.
U32 KeptAllocResponses::slotOf(const GlobalOutlifReqKey& reqKey, U64 hash, bool left) const {
  const U64 bearing = taken | hash << 32;
  const U32 home = U32(hash) & lastSlot;
  if (left) {
    U32 bearer = 0, bearers = 0;
    for (U32 slot = home; stateOf(slot) != vacant; slot = (slot + 1) & lastSlot) {
      if ((stateOf(slot) & ~outlifBits) == bearing) bearer = slot, ++bearers;
    }
    if (bearers == 1) return bearer;
  }
  U32 slot = home;
  for (U64 state = stateOf(slot); state != vacant; state = stateOf(slot = (slot + 1) & lastSlot)) {
    if ((state & ~outlifBits) == bearing && holds(keyOf(slot), reqKey)) break;
  }
  return slot;
}

// Each slot up to the next vacant one whose probe begins at or before the hole moves up into it, so that no
// probe meets a vacant slot before its key. It is copied before it is given back.
void KeptAllocResponses::fill(U32 hole) {
  for (U32 next = (hole + 1) & lastSlot;; next = (next + 1) & lastSlot) {
    const U64 state = stateOf(next);
    if (state == vacant) break;
    if ((state & markBits) != taken || ((next - homeOf(state)) & lastSlot) < ((next - hole) & lastSlot))
      continue;
    file_.copy(&keyOf(hole), &keyOf(next), sizeof(Line));
    store(hole, state);
    store(next, givenBack);
    hole = next;
  }
  store(hole, vacant);
}

}  // namespace Sim
