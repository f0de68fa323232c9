// One S-channel message: word 0 is the header, word 1 the address, and the data starts at word 2.
#pragma once

#include <algorithm>

#include "base/pilko/Bits.h"

namespace Quillix {

enum class Opcode : U32 {
  dmaDownload = 6,
  memoryWrite = 9,
  registerWrite = 13,
  exactMatchRequest = 53,  // chips with a table manager
  exactMatchBulk = 57,
  exactMatchWrite = 58,  // first generation
};

// The fields of word 0. Only the place of the block's low seven bits is relied on elsewhere; the rest of the
// packing is this layer's own.
struct CmdletHeader {
  // Ends the process if a field does not fit.
  U32 encode() const;
  static CmdletHeader decode(U32 word);

  Opcode opcode;
  U32 accType;
  U32 dstBlk;
  U32 dataLen;  // in bytes
};

// What follows the address in a DMA download.
struct DmaDownload {
  U64 source;  // a bus address
  U32 entrySize;
  U32 count;
  bool skipOddRows = false;  // each entry takes two addresses
};

struct SchanCmdletBuf {
  static constexpr U32 wordCount = 32;
  static constexpr U32 headerWord = 0;
  static constexpr U32 addressWord = 1;
  static constexpr U32 dataWord = 2;
  static constexpr U32 requestWord = 7;  // where the request of an `exactMatchRequest` starts
  static constexpr U32 dmaDownloadWords = 8;

  // A slot of the ring holds whatever its last message left there.
  void clear(U32 count = wordCount) { std::fill_n(words, std::min(count, wordCount), 0); }

  CmdletHeader header() const { return CmdletHeader::decode(words[headerWord]); }
  U32 address() const { return words[addressWord]; }
  void addressIs(U32 address) { words[addressWord] = address; }

  // For laying an accessor over the message.
  U8* data(U32 firstWord = dataWord) { return reinterpret_cast<U8*>(words + firstWord); }
  const U8* data(U32 firstWord = dataWord) const { return reinterpret_cast<const U8*>(words + firstWord); }

  // Two words, the low one first.
  U64 doubleWord(U32 firstWord) const { return U64{words[firstWord + 1]} << 32 | words[firstWord]; }
  void doubleWordIs(U32 firstWord, U64 value) {
    words[firstWord] = static_cast<U32>(value);
    words[firstWord + 1] = static_cast<U32>(value >> 32);
  }

  // Words 2 to 7.
  DmaDownload dmaDownload() const;
  void dmaDownloadIs(const DmaDownload& download);

  U32 words[wordCount];
};
static_assert(sizeof(SchanCmdletBuf) == 128);

}  // namespace Quillix
