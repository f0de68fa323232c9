// Runs of bits in word arrays, and the form in which a TCAM stores a key and its care mask. Bit n of an array
// is bit n % 32 of word n / 32.
//
// A key K with the care mask M is stored as the data X = K & M and the mask Y = ~K & M: a bit that is not
// compared is clear in both. A revision of neither Jericho generation ends the process.
#pragma once

#include "platform/chip/FapRevision.h"

namespace Hardware::VornTunnel {

// One trace line for each word.
void dumpU32Array(const U32* words, U32 count);
// The same under the heading `name` and `text`.
void dumpU32Array(const char* name, const char* text, const U32* words, U32 count);

// The `numBits` bits from `startBit` on. Both count modulo 32.
U32 bitsValue32(U32 value, U16 startBit, U16 numBits);

// ORs a run of `src` into `dst`. It never clears a bit.
void doSetBitStreamInU32Array(U32* dst, U16 dstBitOffset, const U32* src, U16 srcBitOffset, U16 numBits);

// The command code that makes a row a write.
U32 fapRevCpuCmdWrValue(const Vorn::FapRevision& fapRev);

// Y from K and M, and M from X and Y.
U32 tcamMaskEncodingForFapRev(const Vorn::FapRevision& fapRev, U32 data, U32 mask);
U32 tcamMaskDecodingForFapRev(const Vorn::FapRevision& fapRev, U32 storedData, U32 storedMask);

// In place: K and M become X and Y, and back. Key bits that are not compared come back as 0.
void encodeTcamWords(const Vorn::FapRevision& fapRev, U32* data, U32* mask, U32 count);
void decodeTcamWords(const Vorn::FapRevision& fapRev, U32* data, U32* mask, U32 count);

}  // namespace Hardware::VornTunnel
