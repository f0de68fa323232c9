#include "base/ulo/BitStream.h"

#include "base/asic/Bits.h"
#include "base/zel/Assert.h"

namespace Ulo {

void bitStreamStore(std::span<std::byte> stream, U32 start, U32 len, U64 value) {
  const S64 startSlice = start / AsicUtils::byteBits;
  const S64 endSlice = (S64{start} + len - 1) / AsicUtils::byteBits;
  ZEL_ASSERT(startSlice >= endSlice - 8);
  ZEL_ASSERT(len < 64);
  AsicUtils::Detail::copyBits(reinterpret_cast<U8*>(stream.data()), std::ssize(stream),
                              reinterpret_cast<const U8*>(&value), sizeof value, len, start, 0);
}

}  // namespace Ulo
