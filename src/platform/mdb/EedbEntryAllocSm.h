// The table manager's allocator of EEDB entries. Each FAP has an index space of its own, from which the
// lowest free index is handed out. Every request is answered, in order, on a later turn of the loop.
#pragma once

#include <vector>

#include "base/zel/Clock.h"
#include "base/zel/Enum.h"
#include "base/zel/Integer.h"
#include "base/zel/Members.h"
#include "base/zel/Value.h"
#include "platform/chip/FapId.h"

namespace Ulo {
class HBitmap;
}

namespace VornMdb {

class TableManager;

ZEL_ENUM(EedbRequestType, U8, none, allocate, free)

// The stage of egress processing that reads an entry. All phases share a FAP's index space.
struct EedbPhase : Zel::Integer<EedbPhase, U8> {
  using Integer::Integer;
};

// A request, and its answer.
class EedbEntryAllocFreeData {
 public:
  // Any index, in a request; none was free, in an answer.
  static constexpr U32 noIndex = 0xffffffff;

  ZEL_VALUE(EedbEntryAllocFreeData)
  ZEL_FIELD(requestId, U32)
  ZEL_FIELD(requestType, EedbRequestType)
  ZEL_FIELD(fapId, Hardware::Vorn::FapId)
  ZEL_FIELD(phase, EedbPhase)
  ZEL_FIELD(flag, bool)  // only repeated in the answer
  ZEL_FIELD(entryIndex, U32, noIndex)

  EedbEntryAllocFreeData(U32 requestId, EedbRequestType requestType, Hardware::Vorn::FapId fapId,
                         EedbPhase phase, bool flag, U32 entryIndex)
      : requestId_(requestId),
        requestType_(requestType),
        fapId_(fapId),
        phase_(phase),
        flag_(flag),
        entryIndex_(entryIndex) {}
};

// Names a request for a whole block of entries.
class EedbBlockReqKey {
  ZEL_VALUE(EedbBlockReqKey)
  ZEL_FIELD(fapId, Hardware::Vorn::FapId)
  ZEL_FIELD(phase, EedbPhase)
};

class EedbEntryRequestConfig : public Pilko::Node {
  ZEL_TYPE(EedbEntryRequestConfig)
  ZEL_CONSTRUCTOR(EedbEntryRequestConfig) = default;
  ZEL_QUEUE(entryRequest, EedbEntryAllocFreeData)
};
ZEL_FACTORY(eedbEntryRequestConfigFactory, EedbEntryRequestConfig)

class EedbEntryResponseStatus : public Pilko::Node {
  ZEL_TYPE(EedbEntryResponseStatus)
  ZEL_CONSTRUCTOR(EedbEntryResponseStatus) = default;
  ZEL_QUEUE(entryResponse, EedbEntryAllocFreeData, .id = 131)

  // entryResponseDeq, unheard by the reader's own subscriptions.
  EedbEntryAllocFreeData entryResponseDeqBy(const Zel::Reactor& reader) {
    return entryResponse_.deqUnheardBy(*this, reader);
  }
};
ZEL_FACTORY(eedbEntryResponseStatusFactory, EedbEntryResponseStatus)

class EedbBlockAllocConfig : public Pilko::Node {
 public:
  // An out-LIF has 20 bits, and the highest value means none.
  static constexpr U32 maxCapacity = 0xfffff;

  ZEL_TYPE(EedbBlockAllocConfig)
  ZEL_CONSTRUCTOR(EedbBlockAllocConfig) = default;
  // Only indices below this are handed out.
  ZEL_ATTR(capacity, U32, maxCapacity)
};
ZEL_FACTORY(eedbBlockAllocConfigFactory, EedbBlockAllocConfig)

class EedbBlockAllocStatus : public Pilko::Node {
  ZEL_TYPE(EedbBlockAllocStatus)
  ZEL_CONSTRUCTOR(EedbBlockAllocStatus) = default;
  ZEL_MAP(entriesInUse, Hardware::Vorn::FapId, U32)
};
ZEL_FACTORY(eedbBlockAllocStatusFactory, EedbBlockAllocStatus)

// Starts with every index free.
class EedbEntryAllocSm : public Zel::Reactor {
  ZEL_TYPE(EedbEntryAllocSm)
  ZEL_CONSTRUCTOR(EedbEntryAllocSm, Ptr<const EedbBlockAllocConfig> blockConfig,
                  Ptr<EedbBlockAllocStatus> blockStatus, Ptr<TableManager> tableManager,
                  Ptr<EedbEntryRequestConfig> requests, Ptr<EedbEntryResponseStatus> responses);
  ZEL_INPUT(blockConfig, Ptr<const EedbBlockAllocConfig>)
  ZEL_INPUT(blockStatus, Ptr<EedbBlockAllocStatus>)
  ZEL_INPUT(tableManager, Ptr<TableManager>)
  ZEL_INPUT(requests, Ptr<EedbEntryRequestConfig>)
  ZEL_INPUT(responses, Ptr<EedbEntryResponseStatus>)

  // An index that is already so, or that is beyond the index space, changes nothing.
  void markUsed(Hardware::Vorn::FapId fapId, U32 entryIndex, bool used);
  ZEL_FUNCTIONS(markUsed)

 private:
  void listen();
  void wake();
  void answer();
  void doAnswer();
  U32 allocate(Hardware::Vorn::FapId fapId);
  // Frees the entry, and the table manager forgets what was written to it.
  void release(Hardware::Vorn::FapId fapId, U32 entryIndex);
  Ulo::HBitmap& usedOn(Hardware::Vorn::FapId fapId);
  // usedOn for a FAP that has no bitmap yet.
  Ulo::HBitmap& doMakeUsed(Hardware::Vorn::FapId fapId);

  // By FAP id: a switch's ids are few and small.
  std::vector<Ptr<Ulo::HBitmap>> used_;
  Zel::Timer timer_{*this, &EedbEntryAllocSm::answer};
};

}  // namespace VornMdb
