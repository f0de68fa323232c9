// The global out-LIF allocator's responses, kept in a file of the state directory as the platform keeps them
// in its shared memory, so that the process that follows a kill finds every response that the killed one had
// given, and no other. The file is itself the table, with nothing of it in process memory: each key has one
// slot, found from its hash by linear probing; the states of eight slots share a line, and the states lie
// together ahead of the keys, so a change reads the line of its key's states and, where it adds a key, writes
// the key's line. A slot is written as its response changes: the key first, then the state that holds the
// out-LIF and makes the slot taken; a changed out-LIF is that one store, and a withdrawn key is given back by
// it too. The slots that follow a given-back one move up into its place, each copied before it is given back,
// so a kill at any store leaves every response in the file, at worst one of them in two slots, of which the
// next process keeps one. Only this build reads the file; one of another format starts empty.
#pragma once

#include <array>

#include "base/zel/Reactor.h"
#include "platform/glem/GlobalOutlifAlloc.h"
#include "platform/shadow/SlotFile.h"

namespace Sim {

class KeptAllocResponses : public Zel::Reactor {
 public:
  // Fills `status`, which is empty and watched by nothing else yet, with what the file holds, and then
  // follows its changes before anything else hears of them. A file that is new or damaged starts empty.
  KeptAllocResponses(const Tolvane::StateDirectory& directory,
                     Ptr<Hardware::VornTunnel::GlobalOutlifAllocStatus> status);

 private:
  using Line = std::array<U64, 8>;

  void readBack();
  void handleResponse(const Hardware::VornTunnel::GlobalOutlifReqKey& reqKey);
  U32 slotOf(const Hardware::VornTunnel::GlobalOutlifReqKey& reqKey, U64 hash, bool left) const;
  void fill(U32 hole);
  U64& stateOf(U32 slot) const;
  Line& keyOf(U32 slot) const;
  void store(U32 slot, U64 state) const;

  ShadowLib::SlotFile<Line> file_;
  const Ptr<Hardware::VornTunnel::GlobalOutlifAllocStatus> status_;
  U32 taken_ = 0;  // slots that hold a response
};

}  // namespace Sim
