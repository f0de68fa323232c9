// Looking at commands without a chip: the messages that they turn into, and what waits on a ring.
#pragma once

#include <bit>

#include "platform/schan/CmdRing.h"
#include "platform/schan/QuillixCmdRing.h"

namespace Support {

struct Sent {
  // The words that the chip gets, header and address included.
  std::vector<U32> words() const { return {buf.words, buf.words + route.wordCount}; }
  std::vector<U32> data() const {
    return {buf.words + Quillix::SchanCmdletBuf::dataWord, buf.words + route.wordCount};
  }

  Quillix::Route route;
  Quillix::SchanCmdletBuf buf;
};

// In the ring's order: by FAP, then by core. The slots start dirty, as a real ring's do.
inline std::vector<Sent> cmdletsOf(const Quillix::SchanCmd& cmd) {
  struct Recorder : Quillix::SchanDevice {
    void execute(const Quillix::Route& route, const Quillix::SchanCmdletBuf& buf) override {
      sent.push_back({route, buf});
    }
    std::vector<Sent> sent;
  };

  Quillix::SchanCmdletBuf dirty;
  std::ranges::fill(dirty.words, 0xdeadbeef);
  std::vector slots(2 * Quillix::FapId::count, dirty);
  const auto ring = Quillix::QuillixCmdRing::QuillixCmdRingIs("test", slots.size() * sizeof dirty,
                                                              std::bit_cast<U64>(slots.data()), 0);
  cmd.fillCmdletsIntoBuf(*ring);
  const auto recorder = Zel::create<Recorder>();
  ring->drainTo(*recorder);
  return recorder->sent;
}

// Takes all waiting batches off a ring that nothing serves.
inline std::vector<Ptr<const Quillix::SchanCmds>> takeBatches(Quillix::CmdRingConfig& config) {
  std::vector<Ptr<const Quillix::SchanCmds>> batches;
  while (config.cmdBatchCount() != 0) batches.push_back(config.cmdBatchDeq());
  return batches;
}

inline Ptr<Quillix::SchanCmds> batchOf(std::initializer_list<Ptr<Quillix::SchanCmd>> cmds) {
  auto batch = Quillix::schanCmdsFactory();
  for (const auto& cmd : cmds) batch->cmdEnq(cmd);
  return batch;
}

}  // namespace Support
