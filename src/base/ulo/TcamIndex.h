// The place of an entry in a TCAM, counted over all banks.
#pragma once

#include "base/zel/Integer.h"

namespace Ulo::TcamIndexMgr {

struct TcamIndex : Zel::Integer<TcamIndex, U32> {
  using Integer::Integer;
  static constexpr U32 null = 0xffffffff;
  static constexpr U32 initial = null;
};

}  // namespace Ulo::TcamIndexMgr
