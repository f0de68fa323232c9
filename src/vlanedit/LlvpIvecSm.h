// Requests an IVEC for every edit of the LLVP catalogue. It does so once, when it is made, and withdraws
// nothing, not even when it goes.
#pragma once

#include "platform/agent/IvecRecords.h"
#include "platform/agent/LlvpIvecFormats.h"

namespace Hardware::VornTunnel {

class LlvpIvecSm : public Zel::Reactor {
  ZEL_TYPE(LlvpIvecSm)
  // Another application's set raises the range error.
  ZEL_CONSTRUCTOR(LlvpIvecSm, Ptr<IvecDirectAppRequestSet> ivecDirectRequestSet);
  ZEL_INPUT(ivecDirectRequestSet, Ptr<IvecDirectAppRequestSet>)
  ZEL_OWNED(llvpIvecFormats, Vorn::LlvpIvecFormats)

  void handleInitialized();
  ZEL_FUNCTIONS(handleInitialized)
};
ZEL_FACTORY(llvpIvecSmFactory, LlvpIvecSm)

}  // namespace Hardware::VornTunnel
