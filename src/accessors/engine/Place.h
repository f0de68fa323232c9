// Where a field lies in one layout, and the ways to read and write it there. A field of at most 32 bits is
// reached through the one or two words that hold it, if the buffer has them whole; any field, as a run of
// bits.
#pragma once

#include <cstring>

#include "base/asic/Bits.h"

namespace Hardware::Accessors {

class Place {
 public:
  static constexpr int maxValueBytes = 64;

  // That of a field that the layout lacks. It must be all zeros: g++ 12, when it optimises, zeroes the
  // elements of a constant array that were left at their default.
  constexpr Place() = default;

  constexpr Place(U16 offset, U16 width) : offset_(offset), width_(width) {
    if (width > wordBits) return;
    firstByte_ = offset / wordBits * wordBytes;
    endByte_ = (offset + width - 1) / wordBits * wordBytes + wordBytes;
    largest_ = ~U32{0} >> (wordBits - width);
  }

  constexpr bool present() const { return width_ != 0; }
  constexpr U16 offset() const { return offset_; }
  constexpr U16 width() const { return width_; }
  // The greatest number that a setter writes into the field. One of one, two or four whole bytes takes the
  // low bits of any number.
  constexpr U64 greatest() const {
    constexpr int numberBits = 64;
    if (width_ >= numberBits || width_ == 8 || width_ == 16 || width_ == 32) return ~U64{0};
    return ~U64{0} >> (numberBits - width_);
  }
  U16 bytesNeeded() const { return (offset_ + width_ + AsicUtils::byteBits - 1) / AsicUtils::byteBits; }

  // Access by words. The first test also fails for a field that is absent or too wide.
  bool wordsWithin(U16 len) const { return endByte_ - 1u < len; }
  bool holds(U32 value) const { return value <= largest_; }

  U32 readWords(const U8* buf) const {
    const U8* at = buf + firstByte_;
    const U64 high = straddles() ? load(at + wordBytes) : 0;
    return (high << wordBits | load(at)) >> offset_ % wordBits & largest_;
  }

  // Two aligned stores, as overlapping wide ones would stall the next field's load.
  [[gnu::always_inline]] void writeWords(U8* buf, U32 value) const {
    U8* at = buf + firstByte_;
    const U64 mask = U64{largest_} << offset_ % wordBits;
    const U64 bits = U64{value} << offset_ % wordBits;
    merge(at, mask, bits);
    if (mask >> wordBits) merge(at + wordBytes, mask >> wordBits, bits >> wordBits);
  }

  // Access by bit runs, to a buffer of at least `bytesNeeded()`.
  void read(const U8* buf, int len, void* value, int valueBytes) const;
  U8 readByte(const U8* buf, int len) const;
  void write(U8* buf, int len, const void* value, int valueBytes) const;
  void fill(U8* buf, int len) const;

 private:
  static constexpr int wordBits = AsicUtils::wordBits;
  static constexpr int wordBytes = AsicUtils::wordBytes;

  static U32 load(const U8* at) {
    U32 word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }

  static void merge(U8* at, U32 mask, U32 bits) {
    const U32 word = (load(at) & ~mask) | bits;
    std::memcpy(at, &word, sizeof word);
  }

  bool straddles() const { return endByte_ - firstByte_ > wordBytes; }

  U16 offset_ = 0;
  U16 width_ = 0;
  U16 firstByte_ = 0;
  U16 endByte_ = 0;  // one past its words; 0 if it is not reached by words
  U32 largest_ = 0;
};

}  // namespace Hardware::Accessors
