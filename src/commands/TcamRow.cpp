/*
 * Turns a 160-bit key and its care mask into a framed entry of 164 bits, and moves such entries
 * into and out of the row buffers meant for the chip. On the way out, encodeTcamEntry frames and
 * encodes both images and fillTunnelTerminationTcamEntryDataIntoBuf places them in a row. On the
 * way back, getTcamDataAndMask splits a combined row and unframeTcamKey drops the headers, while
 * decoding is left to the caller. The framing copies OR into their target, so the arrays they fill
 * must start as zeros.
 */
#include "commands/TcamRow.h"

#include <algorithm>

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {
namespace {

constexpr U16 halfKeyBits = tcamKeyBits / 2;
constexpr U16 halfEntryBits = tcamHeaderBits + halfKeyBits;
constexpr U16 entryBits = 2 * halfEntryBits;
constexpr U32 wholeHeader = Pilko::lowBits(tcamHeaderBits);
constexpr int halfAddressBits = Qenet::Ip6Addr::bits / 2;

bool hasCombinedRows(const Vorn::FapRevision& fapRev) {
  return chipTypeToFapType(fapRev.chipType()) == Vorn::fapTypeJericho2;
}

TcamBankTable rowView(ChipType chipType, U8* row, bool existing) {
  return {chipType, row, static_cast<U16>(TcamBankTable::tableWidth(chipType, defaultVariant) * sizeof(U32)),
          existing, defaultVariant};
}

}  // namespace

Raw128 ip6Field(const Qenet::Ip6Addr& address) {
  Raw128 field;
  field.bitsIs(halfAddressBits, halfAddressBits, address.u64(0));
  field.bitsIs(0, halfAddressBits, address.u64(1));
  return field;
}

Qenet::Ip6Addr ip6AddrOf(const Raw128& field) {
  return {field.bits(halfAddressBits, halfAddressBits), field.bits(0, halfAddressBits)};
}

Raw128 ip6MaskField(U8 len) {
  if (len > Qenet::Ip6Addr::bits) return {};
  return ip6Field(Qenet::Ip6Addr(~U64{0}, ~U64{0}).firstBits(len));
}

// Each half carries 80 key bits. The first header takes bits 0 and 1, with key bits 0 to 79 at 2
// to 81; the second takes bits 82 and 83, with key bits 80 to 159 at 84 to 163.
void frameTcamKey(U32* entry, const U32* key, U32 header) {
  for (const U16 half : {0, 1}) {
    const U16 start = half * halfEntryBits;
    doSetBitStreamInU32Array(entry, start, &header, 0, tcamHeaderBits);
    doSetBitStreamInU32Array(entry, start + tcamHeaderBits, key, half * halfKeyBits, halfKeyBits);
  }
}

void unframeTcamKey(U32* key, const U32* entry, U32 startOffset) {
  for (const U16 half : {0, 1}) {
    const U16 start = startOffset + half * halfEntryBits;
    doSetBitStreamInU32Array(key, half * halfKeyBits, entry, start + tcamHeaderBits, halfKeyBits);
  }
}

void encodeTcamEntry(const char* encoder, const Vorn::FapRevision& fapRev, U32* data, U32* mask,
                     const U32* key, const U32* careMask, U32 header) {
  // Framing ORs into these arrays, so leftovers from an earlier entry would mix with the new one.
  std::fill_n(data, tcamEntryWords, 0);
  std::fill_n(mask, tcamEntryWords, 0);
  frameTcamKey(data, key, header);
  // Ones in the mask's headers have both header bits compared whatever the care mask holds.
  frameTcamKey(mask, careMask, wholeHeader);
  // The words are encoded in place with their headers, so this must follow the framing of both
  // arrays.
  encodeTcamWords(fapRev, data, mask, tcamEntryWords);
  dumpU32Array(encoder, " data EncodedTo6Words", data, tcamEntryWords);
  dumpU32Array(encoder, " mask EncodedTo6Words", mask, tcamEntryWords);
}

void fillTunnelTerminationTcamEntryDataIntoBuf(const Vorn::FapRevision& fapRev, const U32* data,
                                               const U32* mask, U8* buf, bool valid, bool isMask) {
  ZEL_TRACE(9, "fillTunnelTerminationTcamEntryDataIntoBuf: valid: ", valid, ", entry data Contents:");
  Raw512 dataIn;
  // A combined row takes the data at bits 0 to 163 and the mask at 164 to 327, and `isMask` has no
  // effect on it.
  if (hasCombinedRows(fapRev)) {
    doSetBitStreamInU32Array(dataIn.words, 0, data, 0, entryBits);
    doSetBitStreamInU32Array(dataIn.words, entryBits, mask, 0, entryBits);
  } else {
    doSetBitStreamInU32Array(dataIn.words, 0, isMask ? mask : data, 0, entryBits);
  }
  TcamBankTable row = rowView(fapRev.chipType(), buf, /*existing=*/false);
  row.tcamCpuCmdDiIs(dataIn);
  row.tcamCpuCmdWrIs(fapRevCpuCmdWrValue(fapRev));
  // The zeros here and the write value above are what plainTcamRows and checkTcamRows demand when
  // the row is read back.
  row.tcamCpuCmdRdIs(0);
  row.tcamCpuCmdCmpIs(0);
  row.tcamCpuCmdValidIs(valid ? validBitsValue : 0);
  if (row.isTcamCpuCmdReservedValid()) row.tcamCpuCmdReservedIs(0);
}

// The cast only serves the view's constructor, and the const result keeps callers to reading. The
// view refers to `row`, which must outlive it.
const TcamBankTable tcamRowAt(const Vorn::FapRevision& fapRev, const U8* row) {
  return rowView(fapRev.chipType(), const_cast<U8*>(row), /*existing=*/true);
}

void getTcamDataAndMask(const U8* row, U32* data, U32* mask, const Vorn::FapRevision& fapRev) {
  ZEL_SASSERT_AS(hasCombinedRows(fapRev), "fapRevToFapType( fapRev ) == Hardware::Vorn::fapTypeJericho2_",
                 "FapType does not support combined entry+mask TCAM writes");
  const Raw512 dataIn = tcamRowAt(fapRev, row).tcamCpuCmdDi();
  doSetBitStreamInU32Array(data, 0, dataIn.words, 0, entryBits);
  doSetBitStreamInU32Array(mask, 0, dataIn.words, entryBits, entryBits);
}

// Tests the same conditions as checkTcamRows but answers false instead of ending the process, so a
// change to one belongs in the other too.
bool plainTcamRows(const Vorn::FapRevision& fapRev, const TcamBankTable& dataEntry,
                   const TcamBankTable& maskEntry) {
  if (dataEntry.tcamCpuCmdWr() != fapRevCpuCmdWrValue(fapRev) ||
      dataEntry.tcamCpuCmdWr() != maskEntry.tcamCpuCmdWr()) {
    return false;
  }
  return std::ranges::all_of(std::array{&dataEntry, &maskEntry}, [](const TcamBankTable* row) {
    return row->tcamCpuCmdRd() == 0 && row->tcamCpuCmdCmp() == 0 &&
           (!row->isTcamCpuCmdReservedValid() || row->tcamCpuCmdReserved() == 0);
  });
}

void checkTcamRows(const Vorn::FapRevision& fapRev, const TcamBankTable& dataEntry,
                   const TcamBankTable& maskEntry, const char* half) {
  // The texts below hold two to four placeholders, so `half` is supplied four times.
  const auto numbered = [half](const char* text) { return Zel::format(text, {half, half, half, half}); };
  ZEL_ASSERT_AS(dataEntry.tcamCpuCmdWr() == fapRevCpuCmdWrValue(fapRev) &&
                    dataEntry.tcamCpuCmdWr() == maskEntry.tcamCpuCmdWr(),
                numbered("dataEntry{}.tcamCpuCmdWr() == fapRevCpuCmdWrValue( fapRev ) && "
                         "dataEntry{}.tcamCpuCmdWr() == maskEntry{}.tcamCpuCmdWr()"));
  for (const TcamBankTable* row : {&dataEntry, &maskEntry}) {
    ZEL_ASSERT_AS(row->tcamCpuCmdRd() == 0 && row->tcamCpuCmdCmp() == 0,
                  numbered("dataEntry{}.tcamCpuCmdRd() == 0 && maskEntry{}.tcamCpuCmdRd() == 0 && "
                           "dataEntry{}.tcamCpuCmdCmp() == 0 && maskEntry{}.tcamCpuCmdCmp() == 0"));
    ZEL_ASSERT_AS(!row->isTcamCpuCmdReservedValid() || row->tcamCpuCmdReserved() == 0,
                  numbered("dataEntry{}.tcamCpuCmdReserved() == 0 && maskEntry{}.tcamCpuCmdReserved() == 0"));
  }
}

}  // namespace Hardware::VornTunnel
