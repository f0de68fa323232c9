/*
 * Packs and unpacks the header word and the words of a DMA download. Each header field is
 * described once by offset and width, and encode and decode both work from those descriptions, so
 * a change of layout belongs in the constants alone.
 */
#include "platform/schan/Cmdlet.h"

#include "base/zel/Assert.h"

namespace Quillix {
namespace {

struct Field {
  U32 from(U32 word) const { return static_cast<U32>(Pilko::bitsOf(word, offset, width)); }
  U32 place(U32 value) const {
    ZEL_SASSERT(value <= Pilko::lowBits(width), value, " does not fit the header's ", name);
    return value << offset;
  }

  const char* name;
  unsigned offset;
  unsigned width;
};

constexpr Field opcodeField{"opcode", 26, 6};
constexpr Field blockLowField{"block", 19, 7};
constexpr Field accessField{"access type", 14, 5};
constexpr Field lengthField{"data length", 7, 7};
constexpr Field blockHighField{"block", 0, 7};

// The source takes words 2 and 3, hence the jump to 4; the rest follow as 5, 6 and 7.
enum DownloadWord : U32 { sourceWord = 2, entrySizeWord = 4, reservedWord, countWord, skipWord };

}  // namespace

U32 CmdletHeader::encode() const {
  // The block number is split: 200 gives 72 in the low field and 1 in the high one, and decode
  // rebuilds 1 << 7 | 72. The low part is masked, so a block that is too large fails on the high
  // field.
  return opcodeField.place(static_cast<U32>(opcode)) | accessField.place(accType) |
         lengthField.place(dataLen) | blockLowField.place(dstBlk & Pilko::lowBits(blockLowField.width)) |
         blockHighField.place(dstBlk >> blockLowField.width);
}

CmdletHeader CmdletHeader::decode(U32 word) {
  return {.opcode = Opcode{opcodeField.from(word)},
          .accType = accessField.from(word),
          .dstBlk = blockHighField.from(word) << blockLowField.width | blockLowField.from(word),
          .dataLen = lengthField.from(word)};
}

DmaDownload SchanCmdletBuf::dmaDownload() const {
  return {doubleWord(sourceWord), words[entrySizeWord], words[countWord], words[skipWord] != 0};
}

void SchanCmdletBuf::dmaDownloadIs(const DmaDownload& download) {
  doubleWordIs(sourceWord, download.source);
  words[entrySizeWord] = download.entrySize;
  // Written because the slot may still hold an older message's word here.
  words[reservedWord] = 0;
  words[countWord] = download.count;
  words[skipWord] = download.skipOddRows;
}

}  // namespace Quillix
