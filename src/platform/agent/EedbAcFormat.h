// The data of one out-AC as applications describe it: the format of its EEDB entry and three words, whose
// meaning the views of types/OutAcFormat.h give.
#pragma once

#include "base/zel/Enum.h"
#include "base/zel/Value.h"
#include "platform/chip/FapRevision.h"

namespace Hardware::VornTunnel {

// On Jericho2 also the variant of the entry's layout. The first generation has only etpsAc.
ZEL_ENUM(EedbArrFormat, U32, etpsAc, arpAcTapAggDest, arpAcTapAggDestAndSrc, etpsAcAlternate,
         etpsAcWithNextOutlif)

class EedbAcFormat {
  ZEL_VALUE(EedbAcFormat)
  ZEL_FIELD(eedbArrFormat, EedbArrFormat)
  ZEL_FIELD(word0, U32)
  ZEL_FIELD(word1, U32)
  ZEL_FIELD(word2, U32)

  constexpr explicit EedbAcFormat(EedbArrFormat eedbArrFormat) : eedbArrFormat_(eedbArrFormat) {}
  constexpr EedbAcFormat(EedbArrFormat eedbArrFormat, U32 word0, U32 word1, U32 word2)
      : eedbArrFormat_(eedbArrFormat), word0_(word0), word1_(word1), word2_(word2) {}
};

struct EedbAcConstants {
  // The first generation leaves its lowest out-LIFs, a bank's worth, to the router interfaces.
  static constexpr U32 jerichoAcBaseIndex = 8192;

  // The local out-LIF of out-AC 0. On Jericho2 the table manager's entry index is the out-LIF.
  static constexpr U32 acBaseIndex(Vorn::FapType fapType) {
    return fapType < Vorn::fapTypeJericho2 ? jerichoAcBaseIndex : 0;
  }
};

}  // namespace Hardware::VornTunnel
