// The global out-LIF allocator's responses, kept in a file of the state directory as the platform keeps them
// in its shared memory, so that the process that follows a kill finds every response that the killed one had
// given, and no other. Each response takes one slot, written as the response changes: the key and the out-LIF
// first, then the word that makes the slot taken; a slot is given back by that word alone, and a changed
// out-LIF is one store. A kill at any store leaves the slot as it was or as it is to be.
#pragma once

#include <optional>
#include <vector>

#include "base/zel/HashMap2018.h"
#include "base/zel/Reactor.h"
#include "platform/glem/GlobalOutlifAlloc.h"
#include "platform/shadow/SlotFile.h"

namespace Sim {

class KeptAllocResponses : public Zel::Reactor {
 public:
  // Fills `status`, which is empty, with what the file holds, and then follows its changes. A file that is
  // new or damaged starts empty.
  KeptAllocResponses(const Tolvane::StateDirectory& directory,
                     Ptr<Hardware::VornTunnel::GlobalOutlifAllocStatus> status);

 private:
  struct Slot;
  static constexpr U32 slots = 65536;  // more than the four classes have out-LIFs

  void handleResponse(const Hardware::VornTunnel::GlobalOutlifReqKey& reqKey);
  void readBack();

  ShadowLib::SlotFile<Slot> file_;
  const Ptr<Hardware::VornTunnel::GlobalOutlifAllocStatus> status_;
  Zel::HashMap2018<Hardware::VornTunnel::GlobalOutlifReqKey, U32> slotOf_;
  std::vector<U32> vacant_;
};

}  // namespace Sim
