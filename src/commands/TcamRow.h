// The frame that every TCAM entry has, and the row that carries it to the chip.
//
// An entry is 164 bits: a key of 160 bits in two halves, each after a header of two bits that is always
// compared. A first-generation row holds the entry's stored data or its stored mask, a second-generation row
// both. An invalid entry is all zeros.
#pragma once

#include "accessors/TcamBankTable.h"
#include "base/net/IpAddr.h"
#include "commands/TcamBits.h"

namespace Hardware::VornTunnel {

inline constexpr U16 tcamKeyBits = 160;
inline constexpr U16 tcamKeyWords = 5;
inline constexpr U16 tcamEntryWords = 6;
inline constexpr U16 tcamHeaderBits = 2;
// The valid code of a row that holds an entry.
inline constexpr U8 validBitsValue = 3;
// A traffic class holds the DSCP above its two congestion bits.
inline constexpr U8 dscpShift = 2;

// Data and mask, in either form. Both start as zeros.
template <size_t words>
struct TcamImage {
  U32 data[words] = {};
  U32 mask[words] = {};
};
using TcamEntryImage = TcamImage<tcamEntryWords>;
using TcamKeyImage = TcamImage<tcamKeyWords>;

// A view in `Layout` over `count` words, which it leaves as they are.
template <class Layout>
Layout layoutOver(ChipType chipType, U32* words, U16 count) {
  return Layout(chipType, reinterpret_cast<U8*>(words), count * sizeof(U32), /*existing=*/true,
                defaultVariant);
}

// An address as the value of a key's field, and back.
Raw128 ip6Field(const Qenet::Ip6Addr& address);
Qenet::Ip6Addr ip6AddrOf(const Raw128& field);
// The top `len` bits; none for a length above 128.
Raw128 ip6MaskField(U8 len);

// ORs 160 bits of key and the two headers into an entry.
void frameTcamKey(U32* entry, const U32* key, U32 header);
// ORs the key of the entry that starts at bit `startOffset` into `key`.
void unframeTcamKey(U32* key, const U32* entry, U32 startOffset = 0);

// The header of an entry's first half. It is 0 in the data of an invalid entry and of no other.
inline U32 tcamHeaderOf(const U32* entry) { return bitsValue32(entry[0], 0, tcamHeaderBits); }

// Frames a key and its care mask into `data` and `mask`, in the stored form. `encoder` is the name
// under which they are traced.
void encodeTcamEntry(const char* encoder, const Vorn::FapRevision& fapRev, U32* data, U32* mask,
                     const U32* key, const U32* careMask, U32 header);

// Writes all fields of the row at `buf`, but not its unused top bits. `isMask` selects the mask row of the
// first generation.
void fillTunnelTerminationTcamEntryDataIntoBuf(const Vorn::FapRevision& fapRev, const U32* data,
                                               const U32* mask, U8* buf, bool valid, bool isMask);

// A row, to be read.
const TcamBankTable tcamRowAt(const Vorn::FapRevision& fapRev, const U8* row);

// Splits a second-generation row into the zeroed `data` and `mask`.
void getTcamDataAndMask(const U8* row, U32* data, U32* mask, const Vorn::FapRevision& fapRev);

// Whether both rows are plain writes.
bool plainTcamRows(const Vorn::FapRevision& fapRev, const TcamBankTable& dataEntry,
                   const TcamBankTable& maskEntry);
// Ends the process unless both rows are plain writes. `half` numbers them in the failure's text.
void checkTcamRows(const Vorn::FapRevision& fapRev, const TcamBankTable& dataEntry,
                   const TcamBankTable& maskEntry, const char* half = "");

}  // namespace Hardware::VornTunnel
