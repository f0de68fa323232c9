// Copying and masking runs of bits. Bit n of a buffer is bit n % 8 of byte n / 8, which makes it bit n % 32
// of the little-endian word n / 32 that a chip is sent.
#pragma once

#include <bit>

#include "base/pilko/Types.h"

static_assert(std::endian::native == std::endian::little,
              "values are copied to entries as they lie in memory");

namespace AsicUtils {

constexpr int byteBits = 8;
constexpr int wordBits = 32;
constexpr int wordBytes = sizeof(U32);

// Each word of `dst` becomes that of `src` ANDed with that of `mask`. The three counts must be equal.
void maskBuf(const U32* src, int srcWords, U32* dst, int dstWords, const U32* mask, int maskWords);

namespace Detail {

// Leaves every other bit of `dst` as it was. The run must lie within both buffers.
void copyBits(U8* dst, int dstBytes, const U8* src, int srcBytes, int bits, int dstBitOffset,
              int srcBitOffset);

}  // namespace Detail
}  // namespace AsicUtils
