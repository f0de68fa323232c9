// What the words of an EedbAcFormat mean, by its EEDB entry format. The views add no storage. In a MAC
// address, part 0 holds the first two bytes as written, the first of them in its high byte.
#pragma once

#include "platform/agent/EedbAcFormat.h"

namespace Hardware::VornTunnel {

// The formats etpsAc, etpsAcAlternate and etpsAcWithNextOutlif.
class OutAcFormat : public EedbAcFormat {
  ZEL_VALUE(OutAcFormat)
  ZEL_BITS(vid1, U16, word0, 0, 12)
  ZEL_BITS(vid2, U16, word0, 12, 12)
  ZEL_BITS(outLifProfile, U8, word0, 24, 6)
  ZEL_BITS(oamLifSet, bool, word0, 30, 1)
  ZEL_BITS(drop, bool, word0, 31, 1)
  ZEL_BITS(pcpDeiProfile, U8, word1, 0, 4)
  ZEL_BITS(vlanEditProfile, U8, word1, 4, 6)
  ZEL_BITS(statObjectId, U16, word1, 10, 12)
  ZEL_BITS(statObjectCmd, U8, word1, 22, 5)
  ZEL_BITS(actionProfile, U8, word1, 27, 2)

  constexpr explicit OutAcFormat(EedbArrFormat eedbArrFormat) : EedbAcFormat(eedbArrFormat) {}
  constexpr explicit OutAcFormat(const EedbAcFormat& format) : EedbAcFormat(format) {}
};

class ArpAcTapAggDestFormat : public EedbAcFormat {
  ZEL_VALUE(ArpAcTapAggDestFormat)
  ZEL_BITS(destMac0, U16, word1, 0, 16)
  ZEL_BITS(destMac1, U16, word1, 16, 16)
  ZEL_BITS(destMac2, U16, word2, 0, 16)

  constexpr ArpAcTapAggDestFormat() : EedbAcFormat(EedbArrFormat::arpAcTapAggDest) {}
  constexpr explicit ArpAcTapAggDestFormat(const EedbAcFormat& format) : EedbAcFormat(format) {}
};

class ArpAcTapAggDestAndSrcFormat : public EedbAcFormat {
  ZEL_VALUE(ArpAcTapAggDestAndSrcFormat)
  ZEL_BITS(destMac0, U16, word0, 0, 16)
  ZEL_BITS(destMac1, U16, word0, 16, 16)
  ZEL_BITS(destMac2, U16, word1, 0, 16)
  ZEL_BITS(srcMac0, U16, word1, 16, 16)
  ZEL_BITS(srcMac1, U16, word2, 0, 16)
  ZEL_BITS(srcMac2, U16, word2, 16, 16)

  constexpr ArpAcTapAggDestAndSrcFormat() : EedbAcFormat(EedbArrFormat::arpAcTapAggDestAndSrc) {}
  constexpr explicit ArpAcTapAggDestAndSrcFormat(const EedbAcFormat& format) : EedbAcFormat(format) {}
};

}  // namespace Hardware::VornTunnel
