#include "commands/TcamBits.h"

#include <algorithm>

#include "base/asic/Bits.h"
#include "base/zel/Trace.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {
namespace {

constexpr U32 wordBits = AsicUtils::wordBits;
constexpr U32 allOnes = ~U32{0};
constexpr U32 cpuWriteCode = 3;

void assertSupported(const Vorn::FapRevision& fapRev) {
  const Vorn::FapType fapType = chipTypeToFapType(fapRev.chipType());
  ZEL_ASSERT_AS(fapType == Vorn::fapTypeJericho || fapType == Vorn::fapTypeJericho2,
                "false && \"Unsupported fapType\"");
}

}  // namespace

void dumpU32Array(const U32* words, U32 count) {
  for (U32 i = 0; i < count; ++i) ZEL_TRACE(9, "data[", i, "] = ", "0x", Zel::Hex{words[i], /*digits=*/8});
}

void dumpU32Array(const char* name, const char* text, const U32* words, U32 count) {
  if (!_defaultTraceHandle.enabled(9)) return;
  ZEL_TRACE(9, name, text);
  dumpU32Array(words, count);
}

U32 bitsValue32(U32 value, U16 startBit, U16 numBits) {
  return (value & allOnes >> (wordBits - numBits - startBit) % wordBits) >> startBit % wordBits;
}

void doSetBitStreamInU32Array(U32* dst, U16 dstBitOffset, const U32* src, U16 srcBitOffset, U16 numBits) {
  for (U32 done = 0; done < numBits;) {
    const U32 to = dstBitOffset + done;
    const U32 from = srcBitOffset + done;
    // A step stays within one word on either side.
    const U32 step = std::min(numBits - done, wordBits - std::max(to % wordBits, from % wordBits));
    dst[to / wordBits] |= bitsValue32(src[from / wordBits], from % wordBits, step) << to % wordBits;
    done += step;
  }
}

U32 fapRevCpuCmdWrValue(const Vorn::FapRevision& fapRev) {
  assertSupported(fapRev);
  return cpuWriteCode;
}

U32 tcamMaskEncodingForFapRev(const Vorn::FapRevision& fapRev, U32 data, U32 mask) {
  assertSupported(fapRev);
  return ~data & mask;
}

U32 tcamMaskDecodingForFapRev(const Vorn::FapRevision& fapRev, U32 storedData, U32 storedMask) {
  assertSupported(fapRev);
  return storedData ^ storedMask;
}

void encodeTcamWords(const Vorn::FapRevision& fapRev, U32* data, U32* mask, U32 count) {
  for (U32 i = 0; i < count; ++i) {
    const U32 care = mask[i];
    mask[i] = tcamMaskEncodingForFapRev(fapRev, data[i], care);
    data[i] &= care;
  }
}

void decodeTcamWords(const Vorn::FapRevision& fapRev, U32* data, U32* mask, U32 count) {
  for (U32 i = 0; i < count; ++i) {
    mask[i] = tcamMaskDecodingForFapRev(fapRev, data[i], mask[i]);
    data[i] &= mask[i];
  }
}

}  // namespace Hardware::VornTunnel
