// The fixed catalogue of the edits that link-layer VLAN processing applies, each with the packets that get
// it.
#pragma once

#include "base/zel/Members.h"
#include "platform/agent/Ivec.h"

namespace Hardware::Vorn {

// Bit n stands for packets with n tags.
struct LlvpIvecFormatKeySet : Zel::Integer<LlvpIvecFormatKeySet, U8> {
  using Integer::Integer;
};

class LlvpIvecFormats : public Pilko::Node {
  ZEL_TYPE(LlvpIvecFormats)
  ZEL_CONSTRUCTOR(LlvpIvecFormats);
  // For ports that strip the tags which they know.
  ZEL_MAP(ivecFormatKeySetDefault, IvecFormat, LlvpIvecFormatKeySet)
  // For ports that put the LIF's VID in their place.
  ZEL_MAP(ivecFormatKeySetTagPopPush, IvecFormat, LlvpIvecFormatKeySet)
};

}  // namespace Hardware::Vorn
