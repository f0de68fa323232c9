/*
 * Fills and empties the slots of the mapped memory, with a route kept beside each slot under the
 * same index. A writer takes tailSlot, fills it and then calls push, which makes it visible to
 * drainTo.
 */
#include "platform/schan/QuillixCmdRing.h"

#include <bit>

namespace Quillix {

QuillixCmdRing::QuillixCmdRing(Pilko::String name, U32 size, U64 mappedAddress, U64 dmaAddress)
    : Entity(std::move(name)),
      size_(size),
      mappedAddress_(mappedAddress),
      dmaAddress_(dmaAddress),
      slots_(std::bit_cast<SchanCmdletBuf*>(mappedAddress)),
      routes_(size / sizeof(SchanCmdletBuf)) {}

SchanCmdletBuf* QuillixCmdRing::tailSlot() {
  // With 1024 bytes there are 8 slots: head 6 and tail 14 mean full, and position 14 falls on slot
  // 6.
  ZEL_SASSERT(tail() - head() < routes_.size(), "the ring ", name(), " is full");
  return &slots_[indexOf(tail())];
}

void QuillixCmdRing::push(const Route& route) {
  routes_[indexOf(tail())] = route;
  tailInc();
}

void QuillixCmdRing::drainTo(SchanDevice& device) {
  for (; !empty() && !device.busy(); headInc()) {
    const size_t index = indexOf(head());
    device.execute(routes_[index], slots_[index]);
  }
}

}  // namespace Quillix
