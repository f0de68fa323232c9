// The global out-LIF allocator's responses, kept in a file of the state directory as the platform keeps them
// in its shared memory, so that the process that follows a kill finds every response that the killed one had
// given, and no other. The file is records in turn, each a key and a state that holds its out-LIF and says
// whether the record is taken; a new key takes a record that a withdrawn one left, or else the next one, so
// that a filling writes its records one after another. A record is written as its response changes: the key
// first, then the state that makes it taken; a changed out-LIF is that one store, and a withdrawn key is
// given back by it too. So a kill at any store leaves every response in the file once. Where each key's
// record lies is known to this process alone, and found again from the file by the next. Only this build
// reads the file; one of another format starts empty.
#pragma once

#include <array>
#include <vector>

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
  ~KeptAllocResponses() override;

 private:
  // A stored format: the key's bytes, then the state.
  struct Record {
    std::array<U64, 8> key;
    U64 state;
  };

  void readBack();
  void handleResponse(const Hardware::VornTunnel::GlobalOutlifReqKey& reqKey);
  U32& recordOf(U32 key);
  void giveBack(U32 record);
  void emptied();

  ShadowLib::SlotFile<Record> file_;
  const Ptr<Hardware::VornTunnel::GlobalOutlifAllocStatus> status_;
  // The record of each key by its number in the store, which holds the key once for each record; and the
  // records below the file's count that no key holds.
  std::vector<U32> records_;
  std::vector<U32> free_;
  U32 taken_ = 0;
};

}  // namespace Sim
