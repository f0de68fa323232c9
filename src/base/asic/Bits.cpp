/*
 * Moves bits between buffers: maskBuf ANDs whole words, while copyBits carries a run between
 * unrelated bit offsets, one destination byte per step.
 */
#include "base/asic/Bits.h"

#include <algorithm>

#include "base/zel/Assert.h"

namespace AsicUtils {

void maskBuf(const U32* src, int srcWords, U32* dst, int dstWords, const U32* mask, int maskWords) {
  ZEL_ASSERT(srcWords == dstWords && maskWords == dstWords);
  for (int word = 0; word < dstWords; ++word) dst[word] = src[word] & mask[word];
}

void Detail::copyBits(U8* dst, int dstBytes, const U8* src, int srcBytes, int bits, int dstBitOffset,
                      int srcBitOffset) {
  ZEL_ASSERT(dstBitOffset >= 0 && dstBitOffset + bits <= dstBytes * byteBits);
  ZEL_ASSERT(srcBitOffset >= 0 && srcBitOffset + bits <= srcBytes * byteBits);
  // Each step fills what is left of one destination byte, from one source byte or two.
  while (bits > 0) {
    const int dstShift = dstBitOffset % byteBits;
    const int srcShift = srcBitOffset % byteBits;
    // A step never crosses a destination byte boundary, so it is 8 bits at most.
    const int step = std::min(bits, byteBits - dstShift);
    const U8* from = src + srcBitOffset / byteBits;
    // The next byte is read only when the step crosses into it, or a run at the buffer's end would
    // read past it: srcShift 6 and step 5 need it, 6 and 2 do not.
    const unsigned run = (from[0] | (srcShift + step > byteBits ? from[1] << byteBits : 0)) >> srcShift;
    const unsigned mask = ((1u << step) - 1) << dstShift;
    U8& to = dst[dstBitOffset / byteBits];
    to = static_cast<U8>((to & ~mask) | (run << dstShift & mask));
    bits -= step;
    dstBitOffset += step;
    srcBitOffset += step;
  }
}

}  // namespace AsicUtils
