// Commands whose messages a test spells out, for trying the platform and the chips on their own.
#pragma once

#include <functional>

#include "platform/mdb/Cmdlets.h"
#include "sim/Agent.h"
#include "tests/support/Cmdlets.h"

namespace Support {

using Fill = std::function<void(Quillix::SchanCmdletBuf&, Hardware::ChipType, U8 core)>;

// The message, the word count and optionally the mask types come from the object instead of from
// the base, so one template turns a command class into a test command. Trailing constructor
// arguments go to the base as they are.
template <class Base>
struct RawCmd : Base {
  RawCmd(Fill fill, U32 words, auto... baseArguments)
      : Base(baseArguments...), fill(std::move(fill)), words(words) {}

  U32 dwc_write() const override { return words; }
  Ptr<const Hardware::Vorn::FapMaskTypeList> fapMaskTypesList() const override {
    // Null means that the test has set no list, and the base's own answer stands.
    return maskTypes ? maskTypes : Base::fapMaskTypesList();
  }
  // Of the revision only the chip type is passed on, so a callback can vary its message by
  // generation and core.
  void fillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const Hardware::Vorn::FapRevision& revision,
                       U8 core) const override {
    fill(*buf, revision.chipType(), core);
  }

  Fill fill;
  U32 words;
  Ptr<const Hardware::Vorn::FapMaskTypeList> maskTypes;
};
using PlainCmd = RawCmd<Hardware::Vorn::VornSchanCmdlet>;

// The test table lies in this block; each core has its copy under its own access type.
inline constexpr U32 testBlock = 33;

inline Sim::Place testRow(Quillix::FapId fap, U32 address, U8 core = 0) {
  return Sim::Place::at(fap, Sim::Space::memory, testBlock, core, address);
}

// The callback runs long after this call has returned, so it captures by value. The header counts
// data in bytes: three words give 12.
inline Fill rowWrite(U32 address, Sim::Words data, Quillix::Opcode opcode = Quillix::Opcode::memoryWrite) {
  return [=](Quillix::SchanCmdletBuf& buf, Hardware::ChipType, U8 core) {
    Quillix::SchanCmdBase::fillCmdletHeader(&buf, opcode, core, testBlock, data.size() * sizeof(U32));
    buf.addressIs(address);
    std::ranges::copy(data, buf.words + Quillix::SchanCmdletBuf::dataWord);
  };
}

inline Ptr<PlainCmd> rawCmd(const Sim::Agent& agent, const Quillix::Fapmask& faps, Fill fill, U32 words = 0) {
  return Zel::create<PlainCmd>(std::move(fill), words, faps, agent.vornStatus);
}

inline Ptr<PlainCmd> downloadCmd(const Sim::Agent& agent, const Quillix::Fapmask& faps, U32 address,
                                 const Quillix::DmaDownload& download) {
  const auto fill = [=](Quillix::SchanCmdletBuf& buf, Hardware::ChipType chipType, U8 core) {
    // With no data this writes just the header, with length 0, and the address. It must come
    // before the descriptor.
    rowWrite(address, {}, Quillix::Opcode::dmaDownload)(buf, chipType, core);
    buf.dmaDownloadIs(download);
  };
  // Here dwc_write() reports the size of a DMA message instead of the default 0.
  return rawCmd(agent, faps, fill, Quillix::SchanCmdletBuf::dmaDownloadWords);
}

// Queues one command and lets the ring run.
inline void sendNow(Sim::Agent& agent, const Ptr<Quillix::SchanCmd>& cmd) {
  agent.rings.vt.config->send(batchOf({cmd}));
  agent.settle();
}

}  // namespace Support
