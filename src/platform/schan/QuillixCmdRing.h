// The DMA ring: a block of memory cut into slots of one message each. Messages enter at the tail and leave at
// the head; both count slots without end.
#pragma once

#include <vector>

#include "base/zel/Entity.h"
#include "platform/schan/SchanDevice.h"

namespace Quillix {

class QuillixCmdRing : public Zel::Entity {
  ZEL_TYPE(QuillixCmdRing)
  ZEL_CONSTRUCTOR(QuillixCmdRing, Pilko::String name, U32 size, U64 mappedAddress, U64 dmaAddress);
  ZEL_INPUT(size, U32)  // in bytes
  ZEL_INPUT(mappedAddress, U64)
  ZEL_INPUT(dmaAddress, U64)
  ZEL_ATTR(head, U64, 0, .silent = true)
  ZEL_ATTR(tail, U64, 0, .silent = true)

  bool empty() const { return head() == tail(); }

  // The slot to fill next. A full ring ends the process: it must hold the messages of any one command.
  SchanCmdletBuf* tailSlot();
  // Adds the filled slot to the ring.
  void push(const Route& route);

  // Hands over messages until the ring is empty or the device busy.
  void drainTo(SchanDevice& device);

 private:
  size_t indexOf(U64 position) const { return position % routes_.size(); }

  SchanCmdletBuf* slots_;
  std::vector<Route> routes_;  // one for each slot
};

}  // namespace Quillix
