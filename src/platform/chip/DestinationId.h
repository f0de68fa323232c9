// Where a packet is sent: nowhere (the default), a system port, the flow of a system port, or a destination
// code with its snoop and forwarding strengths. The 21-bit packing is this layer's own, and the same on every
// FAP type:
//
//   bit 20 set     bits 17-19 forwarding strength, 15-16 snoop strength, 0-14 destination code
//   bit 20 clear   bit 19 a flow, or bit 18 a port; bits 0-14 the system port
//
// A number that does not fit raises the range error.
#pragma once

#include "platform/chip/FapId.h"
#include "platform/chip/FapRevision.h"

namespace Hardware::Vorn {

class DestinationId {
  ZEL_VALUE(DestinationId)
  ZEL_FIELD(word, U32)

  constexpr bool empty() const { return word_ == 0; }
  constexpr U32 encodedDestId(FapType) const { return word_; }

  constexpr void systemPortIs(SystemPhyPortId port) { word_ = portTag | number.placed(port.value()); }
  constexpr void destinationFlowFromSysportIs(SystemPhyPortId port) {
    word_ = flowTag | number.placed(port.value());
  }

  constexpr void destinationIs(U32 code) { codeFieldIs(number, code); }
  constexpr void snsIs(U32 strength) { codeFieldIs(snoopStrength, strength); }
  constexpr void fwsIs(U32 strength) { codeFieldIs(forwardingStrength, strength); }

 private:
  struct Field {
    unsigned offset;
    U32 max;

    constexpr U32 placed(U32 value) const {
      return Zel::inRange(value, 0, max, "Hardware::Vorn::DestinationId: value too wide for its field")
             << offset;
    }
  };

  static constexpr Field number{0, 0x7fff}, snoopStrength{15, 3}, forwardingStrength{17, 7};
  static constexpr U32 portTag = 1 << 18, flowTag = 1 << 19, codeTag = 1 << 20;

  constexpr void codeFieldIs(const Field& field, U32 value) {
    const U32 others = word_ & codeTag ? word_ & ~field.placed(field.max) : codeTag;
    word_ = others | field.placed(value);
  }
};

}  // namespace Hardware::Vorn
