// The counter indices of sub-interfaces: the pool that they come from, and who holds which.
#pragma once

#include "base/ulo/HBitmap.h"
#include "models/VlanTagToVsiMapperKey.h"

namespace Hardware::VornTunnel {

// A sub-interface's index, and the mapper keys that refer to it.
class CounterIndexWithRefCount : public Pilko::Node {
  ZEL_TYPE(CounterIndexWithRefCount, .index = 20)
  ZEL_CONSTRUCTOR(CounterIndexWithRefCount, Qenet::IntfId subIntf) : subIntf_(subIntf) {}
  ZEL_INPUT(subIntf, Qenet::IntfId)
  ZEL_ATTR(counterIndex, U16, 0, .silent = true)
  ZEL_SET(mapperKey, VlanTagToVsiMapperKey, .silent = true)
};

class SubIntfToCounterIndexMap : public Pilko::Node {
  ZEL_TYPE(SubIntfToCounterIndexMap, .index = 21)
  ZEL_CONSTRUCTOR(SubIntfToCounterIndexMap) = default;
  ZEL_OWNED_MAP(subIntfIdToCounterIndex, Qenet::IntfId, CounterIndexWithRefCount, .id = 130, .silent = true)
};
ZEL_FACTORY(subIntfToCounterIndexMapFactory, SubIntfToCounterIndexMap)

class SubIntfCounterIndexManager : public Pilko::Node {
  ZEL_TYPE(SubIntfCounterIndexManager, .index = 22)
  ZEL_CONSTRUCTOR(SubIntfCounterIndexManager) { handleInitialized(); }
  // A set bit is a free index. Made again, the pool would hand out what is in use, so a host that asks for
  // one of other arguments gets the range error; one that drops it by name forgets every allocation.
  ZEL_OWNED(bitmap, Ulo::HBitmap, .silent = true, .once = true)
  ZEL_ATTR(initialized, bool, false, .silent = true)

  static constexpr U16 size() { return 4096; }
  static constexpr U16 nullCounterIndex() { return 0xffff; }

  // Both raise the range error while `initialized` is clear.
  // The lowest free index, or nullCounterIndex() when there is none.
  U16 allocIndex();
  // An index that is not allocated, nullCounterIndex() among them, raises the range error.
  void free(U16 counterIndex);
  // Makes the pool unless it is there, so no allocation is lost.
  void handleInitialized();
  ZEL_FUNCTIONS(size, nullCounterIndex, allocIndex, free, handleInitialized)
};

}  // namespace Hardware::VornTunnel
