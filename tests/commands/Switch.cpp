/*
 * Runs a command against a ring in plain memory and returns what came off it, as messages or as
 * lines of text. A test builds a Switch, makes a command over its status and calls sent(), which
 * formats what messages() gathers. A call makes its own ring and recorder, so one command can be
 * sent again after the status has changed.
 */
#include "tests/commands/Switch.h"

#include "platform/schan/QuillixCmdRing.h"

namespace CommandTest {
namespace {

using Quillix::SchanCmdletBuf;

struct Recorder : Quillix::SchanDevice {
  void execute(const Quillix::Route& route, const SchanCmdletBuf& cmdlet) override {
    messages.push_back({route, cmdlet});
  }

  std::vector<Message> messages;
};

}  // namespace

Switch::Switch(std::initializer_list<U8> chipTypes) {
  for (const U8 chipType : chipTypes) {
    // maxFaps() serves as the next free id, so {4, 10} puts chip type 4 at FAP 0 and 10 at FAP 1.
    status->fapIs(status->maxFaps(), Hardware::Vorn::FapRevision::of(Hardware::ChipType{chipType}));
  }
}

std::vector<Message> Switch::messages(const Ptr<const Quillix::SchanCmd>& cmd) const {
  std::vector<SchanCmdletBuf> slots(status->maxFaps() * Hardware::Vorn::maxCoresPerFap);
  for (SchanCmdletBuf& slot : slots) std::ranges::fill(slot.words, ~U32{0});
  // The ring works on the vector's memory by address, so the slots must outlive it and must not be
  // resized.
  const auto ring = Quillix::QuillixCmdRing::QuillixCmdRingIs("ring", slots.size() * sizeof(SchanCmdletBuf),
                                                              std::bit_cast<U64>(slots.data()), 0);
  const auto recorder = Zel::create<Recorder>();
  cmd->fillCmdletsIntoBuf(*ring);
  ring->drainTo(*recorder);
  return recorder->messages;
}

std::vector<std::string> Switch::sent(const Ptr<const Quillix::SchanCmd>& cmd) const {
  std::vector<std::string> lines;
  for (const auto& [route, cmdlet] : messages(cmd)) {
    const auto [opcode, accType, dstBlk, dataLen] = cmdlet.header();
    std::string line = Zel::format("{}.{} {}/{}/{}/{} @{}", {route.fap, route.core, opcode, accType, dstBlk,
                                                             dataLen, Zel::Hex{cmdlet.address()}});
    for (U32 n = SchanCmdletBuf::dataWord; n < route.wordCount; ++n) {
      line += Zel::join({' ', Zel::Hex{cmdlet.words[n]}});
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<U32> numbersOf(const Ptr<const Hardware::Vorn::FapMaskTypeList>& maskTypes) {
  std::vector<U32> numbers;
  for (const auto type : *maskTypes) numbers.push_back(Zel::valueOf(type));
  return numbers;
}

}  // namespace CommandTest
