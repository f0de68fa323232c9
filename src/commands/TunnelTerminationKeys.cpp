/*
 * Converts IPv4, GRE and IPv6 tunnel-termination entries to TCAM rows and back. A caller first
 * runs checkTunnelTerminationEntry, which throws on what a chip can't hold, because the encoders
 * assert or assume it. The write functions then build a key and a care mask, add the database
 * prefix where there is one, and have the pair framed, encoded and put into a row. Decoding runs
 * the other way: the stored entry is taken from the rows, its validity is settled, and the decoder
 * for its encoding rebuilds the info. tunnelTerminationTcamRowsDecodable tells beforehand whether
 * the rows would pass the decoder's checks.
 */
#include "commands/TunnelTerminationKeys.h"

#include <algorithm>
#include <iomanip>

#include "accessors/TcamBankIpv4Tt.h"
#include "accessors/TcamBankTableFormatter.h"
#include "base/ulo/BitStream.h"
#include "commands/TcamRow.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {
namespace {

using enum TcamEntryType;
using Ip4TunnelType = Jericho2Ipv4TunnelType::Item;
using AdditionalHeader = Ipv6AdditionalHeader::Item;

// The header of both halves of an entry that takes one bank.
constexpr U32 singleBankHeader = 1;
// Tracing at level 9 reads this many bytes of the row, so a row buffer must be at least this long.
constexpr U32 tracedRowBytes = 24;

// A GRE key has no layout class: each of its first three words is one field.
enum GreWord : U8 { localTepWord, remoteTepWord, vrfWord };
// Twelve bits of the VRF id take part in the key, so 0x1005 is stored and compared as 0x005.
constexpr U32 greVrfMask = 0xfff;
// Four bits near the top are compared with 0. They are not the four that hold a database's prefix.
constexpr U32 greCareMask[tcamKeyWords] = {~U32{0}, ~U32{0}, greVrfMask, 0, 0x0f000000};

// Ties a key word to the texts under which it is traced on either side of decoding, so that one
// loop can serve both traces.
struct GreField {
  GreWord word;
  const char* beforeDecoding;
  const char* afterDecoding;
};
constexpr GreField greFields[] = {
    {localTepWord, "localTepIp before decoding ", "localTepIp after decoding "},
    {remoteTepWord, "remoteTepIp before decoding ", "remoteTepIp after decoding "},
    {vrfWord, "VrfId before decoding ", "vrfId after decoding "},
};

// The common last step of the three write functions. An entry that is not valid arrives here as
// zeros and gets a row whose valid code is 0.
void writeRow(const char* writer, const Vorn::FapRevision& fapRev, U8* buf, const TcamEntryImage& entry,
              bool mask, bool valid) {
  fillTunnelTerminationTcamEntryDataIntoBuf(fapRev, entry.data, entry.mask, buf, valid, mask);
  // Leaves before the loop so that the bytes are not walked when nobody traces them.
  if (!_defaultTraceHandle.enabled(9)) return;
  ZEL_TRACE(9, writer, " - buf:", " mask:", mask);
  for (U32 i = 0; i < tracedRowBytes; ++i) {
    ZEL_TRACE(9, "buf[", i, "] = ", "0x", std::hex, std::setw(2), buf[i]);
  }
}

// Puts the prefix in the topmost key bits and marks all of it as compared. A prefix of 4 bits
// starts at 160 - 4 = 156 and so fills bits 28 to 31 of key word 4. It works on the bare key, so
// it must run before framing shifts the bits.
void storePrefix(TcamKeyImage& key, U32 prefixLen, U32 prefixBits) {
  if (prefixLen == 0) return;
  const U32 start = tcamKeyBits - prefixLen;
  Ulo::bitStreamStore(std::as_writable_bytes(std::span(key.data)), start, prefixLen, prefixBits);
  Ulo::bitStreamStore(std::as_writable_bytes(std::span(key.mask)), start, prefixLen, ~U64{0});
}

// Unframing ORs into its target, which works here because a new TcamKeyImage starts as zeros. The
// result is still in the stored form.
TcamKeyImage storedKeyOf(const U32* data, const U32* mask, U32 startOffset) {
  TcamKeyImage key;
  unframeTcamKey(key.data, data, startOffset);
  unframeTcamKey(key.mask, mask, startOffset);
  return key;
}

// The key and its care mask.
TcamKeyImage decodeKey(const Vorn::FapRevision& fapRev, const U32* data, const U32* mask, U32 startOffset) {
  TcamKeyImage key = storedKeyOf(data, mask, startOffset);
  dumpU32Array("", "TcamCpuCmdDi DATA - 5-Bytes: ", key.data, tcamKeyWords);
  dumpU32Array("", "TcamCpuCmdDi MASK - 5 bytes: ", key.mask, tcamKeyWords);
  // Encoding ran over six framed words, but decoding runs over the five words left without
  // headers. That only works while the coding treats each bit position by itself. Data and mask
  // are decoded together, in place.
  decodeTcamWords(fapRev, key.data, key.mask, tcamKeyWords);
  dumpU32Array("", "DATA - After decoding: ", key.data, tcamKeyWords);
  dumpU32Array("", "MASK - After decoding: ", key.mask, tcamKeyWords);
  return key;
}

// Works out the type from the key where the generation allows it. The VXLAN header is looked at
// first, then a label other than 0 means VRF selection. With neither, the key tells nothing more
// and the caller's type stands, as it does on every other FAP type.
TcamEntryType ip6EntryTypeOf(const Vorn::FapRevision& fapRev, const TcamBankTableFormatter& key,
                             TcamEntryType givenType) {
  if (fapRev.fapType() != Vorn::fapTypeJericho2) return givenType;
  const auto header = Ipv6AdditionalHeader::fromHwValue(fapRev, key.ipQualifierAdditionalHeader2Nd());
  if (header == AdditionalHeader::headerVxlan) return tcamEntryTypeIp6VxlanTunnel;
  return key.vrfSelectionLabel() != 0 ? tcamEntryTypeIp6VrfSelection : givenType;
}

[[noreturn]] void refuseEntry(const Vorn::FapRevision& fapRev, TcamEntryType entryType) {
  Zel::raise<Zel::RangeError>(entryType, " not allowed on ", fapRev.chipType());
}

[[noreturn]] void refuseEntry(const Vorn::FapRevision& fapRev, TcamEntryType entryType, const char* what,
                              U32 value) {
  Zel::raise<Zel::RangeError>(entryType, " ", what, " ", value, " not allowed on ", fapRev.chipType());
}

// Refuses a value with bits above the field's width: for a width of 8, 0xff >> 8 is 0 and passes,
// while 0x1ff >> 8 is 1 and throws. The width must be below 32, or the shift is undefined.
void checkWidth(const Vorn::FapRevision& fapRev, TcamEntryType entryType, const char* what, U32 value,
                U16 width) {
  if (value >> width != 0) refuseEntry(fapRev, entryType, what, value);
}

// The stored data and mask of the entry that the rows hold.
TcamEntryImage storedEntryOf(const Vorn::FapRevision& fapRev, const U8* dataRow,
                             const TcamBankTable& dataEntry, const TcamBankTable& maskEntry) {
  TcamEntryImage entry;
  // Here the data row alone holds both parts, so the payload of the mask row is not read.
  // Otherwise each row supplies its own six words.
  if (fapRev.fapType() == Vorn::fapTypeJericho2) {
    getTcamDataAndMask(dataRow, entry.data, entry.mask, fapRev);
  } else {
    std::copy_n(dataEntry.tcamCpuCmdDi().words, tcamEntryWords, entry.data);
    std::copy_n(maskEntry.tcamCpuCmdDi().words, tcamEntryWords, entry.mask);
  }
  return entry;
}

}  // namespace

// Throws RangeError for an entry that the chip can't hold, before anything is written. An
// unsupported type is refused even when the entry is not valid. Past that, an invalid entry passes
// because it is written as zeros, and a GRE entry passes because its key uses no chip-dependent
// layout.
void checkTunnelTerminationEntry(const Vorn::FapRevision& fapRev, TcamEntryType entryType, bool valid,
                                 const Ip6TcamHwEntryInfo& ip6Info) {
  const TcamEncoding encoding = encodingOf(entryType);
  if (encoding == TcamEncoding::none) Zel::raise<Zel::RangeError>("entrytype is not supported: ", entryType);
  if (!valid || encoding == TcamEncoding::gre) return;
  const ChipType chipType = fapRev.chipType();
  if (encoding == TcamEncoding::ip4) {
    if (!TcamBankIpv4Tt::chipTypeVariantValid(chipType, defaultVariant)) {
      refuseEntry(fapRev, entryType);
    }
    return;
  }
  // Scratch words that only give the layout something to lie over, so that it can be asked which
  // fields exist on this chip and how wide they are.
  TcamKeyImage image;
  const auto key = layoutOver<TcamBankTableFormatter>(chipType, image.data, tcamKeyWords);
  if (entryType == tcamEntryTypeIp6VrfSelection) {
    if (!key.isVrfSelectionLabelValid() || !key.isIpv6DscpValid()) {
      refuseEntry(fapRev, entryType);
    }
    checkWidth(fapRev, entryType, "label", ip6Info.label(), key.vrfSelectionLabelLen());
    checkWidth(fapRev, entryType, "labelMask", ip6Info.labelMask(), key.vrfSelectionLabelLen());
    // A VRF selection key is built from DSCP and label without the address, so the prefix length
    // below does not matter to it.
    return;
  }
  if (entryType == tcamEntryTypeIp6VxlanTunnel && !key.isIpQualifierAdditionalHeader2NdValid()) {
    refuseEntry(fapRev, entryType);
  }
  // The same range that createIp6TunnelDipTcamMask asserts. Caught here, a length of 0 or 129 is
  // an exception and not a failed assertion.
  const U8 prefixLen = ip6Info.ip6Prefix().len();
  if (prefixLen < 1 || prefixLen > Qenet::Ip6Addr::bits)
    refuseEntry(fapRev, entryType, "prefixLen", prefixLen);
}

void ip4TcamWriteEntryToBuf(const Vorn::FapRevision& fapRev, U8* buf, TcamEntryType entryType,
                            const Ip4TcamHwEntryInfo& info, bool mask, bool valid, U32 prefixLen,
                            U32 prefixBits) {
  TcamEntryImage entry;
  // Skipped for an invalid entry, which leaves `entry` as zeros, headers included. The decoder
  // relies on that to recognise it.
  if (valid) ip4EncodeTcamEntryData(fapRev, entry.data, entry.mask, entryType, info, prefixLen, prefixBits);
  writeRow(__func__, fapRev, buf, entry, mask, valid);
}

void greTcamWriteEntryToBuf(const Vorn::FapRevision& fapRev, U8* buf, Qenet::IpAddr localTepIp,
                            Qenet::IpAddr remoteTepIp, Oma::VrfId underlayVrfId, bool mask, bool valid) {
  TcamEntryImage entry;
  // No prefix is passed, unlike for the other two encodings: a GRE key has a fixed care mask and
  // no database prefix.
  if (valid) greEncodeTcamEntryData(fapRev, entry.data, entry.mask, localTepIp, remoteTepIp, underlayVrfId);
  writeRow(__func__, fapRev, buf, entry, mask, valid);
}

void ip6TunnelDipTcamBankEntryWriteToBuf(const Vorn::FapRevision& fapRev, U8* buf, TcamEntryType entryType,
                                         const Ip6TcamHwEntryInfo& info, bool mask, bool valid, U32 prefixLen,
                                         U32 prefixBits) {
  TcamEntryImage entry;
  if (valid) {
    ip6TunnelDipEncodeTcamEntryData(fapRev, entry.data, entry.mask, entryType, info, prefixLen, prefixBits);
  }
  writeRow(__func__, fapRev, buf, entry, mask, valid);
}

// Fills two views of the same layout side by side, `key` with the values and `care` with the bits
// to compare, then adds the prefix and hands both on for framing. The output arrays need no
// clearing, since encodeTcamEntry does that.
void ip4EncodeTcamEntryData(const Vorn::FapRevision& fapRev, U32* data, U32* mask, TcamEntryType entryType,
                            const Ip4TcamHwEntryInfo& info, U32 prefixLen, U32 prefixBits) {
  ZEL_SASSERT_AS(encodingOf(entryType) == TcamEncoding::ip4, "false",
                 "Unexpected TcamEntryType: ", entryType);
  TcamKeyImage image;
  auto key = layoutOver<TcamBankIpv4Tt>(fapRev.chipType(), image.data, tcamKeyWords);
  auto care = layoutOver<TcamBankIpv4Tt>(fapRev.chipType(), image.mask, tcamKeyWords);
  key.ipv4TosIs(info.tos().value());
  care.ipv4TosIs(info.tosMask());
  key.ipProtocolIs(info.ipProto().value());
  care.ipProtocolIs(info.ipProtoMask());
  // For `any`, both value and care bits stay 0, so the tunnel type is not compared.
  // ip4TcamEntryDecodeData reads a care field of 0 back as `any`.
  if (info.tunnelType() != Ip4TunnelType::any) {
    key.ipv4TunnelTypeIs(Jericho2Ipv4TunnelType::hwValue(fapRev, info.tunnelType()));
    care.ipv4TunnelTypeMask();
  }
  key.ipv4SipIs(info.srcIp().address().value());
  care.ipv4SipIs(info.srcIp().mask());
  key.ipv4DipIs(info.dstIp().address().value());
  care.ipv4DipIs(info.dstIp().mask());
  key.vrfSelectionLabelIs(info.label());
  care.vrfSelectionLabelIs(info.labelMask());
  storePrefix(image, prefixLen, prefixBits);
  encodeTcamEntry(__func__, fapRev, data, mask, image.data, image.mask, singleBankHeader);
}

void greEncodeTcamEntryData(const Vorn::FapRevision& fapRev, U32* data, U32* mask,
                            const Qenet::IpAddr& localTepIp, const Qenet::IpAddr& remoteTepIp,
                            const Oma::VrfId& underlayVrfId) {
  // The two words not named here are zero, and the VRF id is cut to its twelve bits so that
  // nothing spills into the rest of its word.
  const U32 key[tcamKeyWords] = {localTepIp.value(), remoteTepIp.value(), underlayVrfId.value() & greVrfMask};
  if (_defaultTraceHandle.enabled(9)) {
    // A separate framed copy for the trace, because encodeTcamEntry leaves only the encoded form
    // in `data`.
    U32 framed[tcamEntryWords] = {};
    frameTcamKey(framed, key, singleBankHeader);
    dumpU32Array(__func__, " data before encoding ", framed, tcamEntryWords);
  }
  encodeTcamEntry(__func__, fapRev, data, mask, key, greCareMask, singleBankHeader);
}

void ip6TunnelDipEncodeTcamEntryData(const Vorn::FapRevision& fapRev, U32* data, U32* mask,
                                     TcamEntryType entryType, const Ip6TcamHwEntryInfo& info, U32 prefixLen,
                                     U32 prefixBits) {
  TcamKeyImage image;
  auto key = layoutOver<TcamBankTableFormatter>(fapRev.chipType(), image.data, tcamKeyWords);
  if (entryType == tcamEntryTypeIp6VrfSelection) {
    // The key holds only the six DSCP bits, so a traffic class of 0xb8 is stored as 0x2e and its
    // two congestion bits are dropped.
    key.ipv6DscpIs(info.tc().value() >> dscpShift);
    key.vrfSelectionLabelIs(info.label());
  } else {
    key.ipv6DipIs(ip6Field(info.ip6Prefix().address()));
    // Chips without this field skip it. Where it exists, a type other than VXLAN stores
    // headerNone, but createIp6TunnelDipTcamMask sets care bits for the field only for VXLAN.
    if (key.isIpQualifierAdditionalHeader2NdValid()) {
      const bool vxlan = entryType == tcamEntryTypeIp6VxlanTunnel;
      key.ipQualifierAdditionalHeader2NdIs(Ipv6AdditionalHeader::hwValue(
          fapRev, vxlan ? AdditionalHeader::headerVxlan : AdditionalHeader::headerNone));
    }
  }
  // The length passed here is that of the address prefix. `prefixLen`, used in the next step, is
  // the length of the database prefix and has nothing to do with it.
  createIp6TunnelDipTcamMask(fapRev.chipType(), image.mask, entryType, info.tcMask(), info.labelMask(),
                             info.ip6Prefix().len());
  storePrefix(image, prefixLen, prefixBits);
  encodeTcamEntry(__func__, fapRev, data, mask, image.data, image.mask, singleBankHeader);
}

// Sets only the care fields that the type compares and leaves the rest of `mask` as it was, so the
// caller must pass five zeroed words.
void createIp6TunnelDipTcamMask(ChipType chipType, U32* mask, TcamEntryType entryType, U8 tcMask,
                                U8 labelMask, U8 prefixLen) {
  auto care = layoutOver<TcamBankTableFormatter>(chipType, mask, tcamKeyWords);
  if (entryType == tcamEntryTypeIp6VrfSelection) {
    care.vrfSelectionLabelIs(labelMask);
    // Mirrors the shift of the key: both 0xfc and 0xff become 0x3f, so the congestion bits are
    // never compared.
    care.ipv6DscpIs(tcMask >> dscpShift);
    return;
  }
  ZEL_SASSERT_AS(1 <= prefixLen && prefixLen <= Qenet::Ip6Addr::bits,
                 "( 1 <= prefixLen ) && ( prefixLen <= 128 )", "Invalid PrefixMask: ", prefixLen);
  // For a length of 48 this has ones in bits 80 to 127 of the field and zeros below, so only the
  // first 48 bits of the address are compared.
  const Raw128 dipMask = ip6MaskField(prefixLen);
  care.ipv6DipIs(dipMask);
  ZEL_TRACE(9, "IPv6 Prefix Len: ", prefixLen, "IPv6 Dip Mask: ", dipMask);
  if (entryType == tcamEntryTypeIp6VxlanTunnel) care.ipQualifierAdditionalHeader2NdMask();
}

// Settles whether the rows hold an entry before decoding anything. The order matters: an invalid
// data row returns early, so the checks on the mask row and the command fields apply only to rows
// marked as valid.
TcamHwShadowEntry tunnelTerminationTcamEntryDecode(TcamEntryType entryType, const Vorn::FapRevision& fapRev,
                                                   const U8* dataRow, const U8* maskRow) {
  const TcamBankTable dataEntry = tcamRowAt(fapRev, dataRow);
  const TcamBankTable maskEntry = tcamRowAt(fapRev, maskRow);
  const TcamEntryImage entry = storedEntryOf(fapRev, dataRow, dataEntry, maskEntry);
  dumpU32Array("", "TcamCpuCmdDi DATA - 6-Bytes: ", entry.data, tcamEntryWords);
  dumpU32Array("", "TcamCpuCmdDi MASK - 6 bytes: ", entry.mask, tcamEntryWords);

  // Any code other than 3 counts as invalid, not just 0.
  if (dataEntry.tcamCpuCmdValid() != validBitsValue) {
    ZEL_TRACE(9, "Invalid Entry: ");
    return {/*valid=*/false, entryType};
  }
  ZEL_ASSERT(maskEntry.tcamCpuCmdValid() == validBitsValue);
  checkTcamRows(fapRev, dataEntry, maskEntry);
  // A row can be marked as valid and still hold no entry. The header shows it, as every encoder
  // here stores a header of 1. The mask's header must then be 0 too, since an encoded entry has it
  // in both.
  if (tcamHeaderOf(entry.data) == 0) {
    ZEL_ASSERT_AS(
        tcamHeaderOf(entry.mask) == 0,
        "bitsValue32( data[ 0 ], startOffset, 2 ) == 0 && bitsValue32( mask[ 0 ], startOffset, 2 ) == 0 && "
        "bitsValue32( data[ 2 ], ( startOffset + 82 ), 2 ) == 0 && "
        "bitsValue32( mask[ 2 ], ( startOffset + 82 ), 2 ) == 0");
    return {/*valid=*/false, entryType};
  }
  // The entry begins at bit 0 of these words, hence the offset of 0. Only the IPv6 decoder takes
  // the given type, as the other two set the type of the result themselves.
  switch (encodingOf(entryType)) {
    case TcamEncoding::ip4: return ip4TcamEntryDecodeData(fapRev, entry.data, entry.mask, 0);
    case TcamEncoding::gre: return greTcamEntryDecodeData(fapRev, entry.data, entry.mask, 0);
    case TcamEncoding::ip6:
      return ip6TunnelDipTcamEntryDecodeData(fapRev, entry.data, entry.mask, 0, entryType);
    default: ZEL_FAIL("0");
  }
}

// Goes through the checks of tunnelTerminationTcamEntryDecode in the same order but returns false
// where that would end the process, so the two must change together. It knows nothing of the entry
// type, so a type without an encoding still fails in the decoder.
bool tunnelTerminationTcamRowsDecodable(const Vorn::FapRevision& fapRev, const U8* dataRow,
                                        const U8* maskRow) {
  const TcamBankTable dataEntry = tcamRowAt(fapRev, dataRow);
  const TcamBankTable maskEntry = tcamRowAt(fapRev, maskRow);
  // True because the decoder returns an invalid entry here without looking any further.
  if (dataEntry.tcamCpuCmdValid() != validBitsValue) return true;
  if (maskEntry.tcamCpuCmdValid() != validBitsValue || !plainTcamRows(fapRev, dataEntry, maskEntry))
    return false;
  const TcamEntryImage entry = storedEntryOf(fapRev, dataRow, dataEntry, maskEntry);
  // The one refused combination is a data header of 0 with a mask header other than 0.
  return tcamHeaderOf(entry.data) != 0 || tcamHeaderOf(entry.mask) == 0;
}

TcamHwShadowEntry ip4TcamEntryDecodeData(const Vorn::FapRevision& fapRev, const U32* data, const U32* mask,
                                         U32 startOffset) {
  TcamKeyImage image = decodeKey(fapRev, data, mask, startOffset);
  const auto key = layoutOver<TcamBankIpv4Tt>(fapRev.chipType(), image.data, tcamKeyWords);
  const auto care = layoutOver<TcamBankIpv4Tt>(fapRev.chipType(), image.mask, tcamKeyWords);
  Ip4TcamHwEntryInfo info(key.vrfSelectionLabel(), key.ipv4Tos(), key.ipProtocol(),
                          {Qenet::IpAddr(key.ipv4Sip()), care.ipv4Sip()},
                          {Qenet::IpAddr(key.ipv4Dip()), care.ipv4Dip()});
  // The constructor takes the values and the address masks; the remaining masks come from the care
  // view and are set one by one.
  info.labelMaskIs(care.vrfSelectionLabel());
  info.tosMaskIs(care.ipv4Tos());
  info.ipProtoMaskIs(care.ipProtocol());
  // The care bits decide, not the value: a stored type means something only if it is compared.
  info.tunnelTypeIs(care.ipv4TunnelType() != 0
                        ? Jericho2Ipv4TunnelType::fromHwValue(fapRev, key.ipv4TunnelType())
                        : Ip4TunnelType::any);
  ZEL_TRACE(9, "Ip4TcamHwEntryInfo after decoding: ", info);
  // The result has this type whichever IPv4 type the caller asked for.
  TcamHwShadowEntry entry(/*valid=*/true, tcamEntryTypeVrfSelection);
  entry.ip4InfoIs(info);
  return entry;
}

// Doesn't go through decodeKey, because only the first three key words hold fields and only those
// are decoded.
TcamHwShadowEntry greTcamEntryDecodeData(const Vorn::FapRevision& fapRev, const U32* data, const U32* mask,
                                         U32 startOffset) {
  TcamKeyImage key = storedKeyOf(data, mask, startOffset);
  // Clears what lies above the twelve VRF bits in both words, so that neither the traces nor the
  // decoded id include it.
  key.data[vrfWord] &= greVrfMask;
  key.mask[vrfWord] &= greVrfMask;
  // `__func__` is captured from outside because inside the lambda it would name the lambda's own
  // call operator.
  const auto traceFields = [&key, decoder = __func__](const char* GreField::* text) {
    for (const GreField& field : greFields) {
      dumpU32Array(decoder, field.*text, &key.data[field.word], 1);
      dumpU32Array(&key.mask[field.word], 1);
    }
  };
  traceFields(&GreField::beforeDecoding);
  decodeTcamWords(fapRev, key.data, key.mask, std::size(greFields));
  traceFields(&GreField::afterDecoding);
  TcamHwShadowEntry entry(/*valid=*/true, tcamEntryTypeGreTunnel);
  // The care mask is decoded but not returned, since every GRE entry is encoded with the same one.
  entry.greInfoIs(
      {Qenet::IpAddr(key.data[localTepWord]), Qenet::IpAddr(key.data[remoteTepWord]), key.data[vrfWord]});
  return entry;
}

TcamHwShadowEntry ip6TunnelDipTcamEntryDecodeData(const Vorn::FapRevision& fapRev, const U32* data,
                                                  const U32* mask, U32 startOffset, TcamEntryType entryType) {
  TcamKeyImage image = decodeKey(fapRev, data, mask, startOffset);
  const auto key = layoutOver<TcamBankTableFormatter>(fapRev.chipType(), image.data, tcamKeyWords);
  const auto care = layoutOver<TcamBankTableFormatter>(fapRev.chipType(), image.mask, tcamKeyWords);
  // The stored entry has no length as such, so it is recovered from the care mask: ones in the top
  // 48 bits give a length of 48.
  const Qenet::Ip6Prefix prefix(ip6AddrOf(key.ipv6Dip()),
                                Qenet::ip6AddrToPrefixLen(ip6AddrOf(care.ipv6Dip())));
  TcamHwShadowEntry entry(/*valid=*/true, ip6EntryTypeOf(fapRev, key, entryType));
  // Tests the type found from the key, which may differ from the `entryType` passed in.
  if (entry.entryType() == tcamEntryTypeIp6VrfSelection) {
    // Shifting back puts zeros in the congestion bits, so a traffic class written as 0xb9 returns
    // as 0xb8 and a mask of 0xff as 0xfc. The cast is needed because the shift yields an int,
    // which braces don't narrow implicitly.
    entry.ip6InfoIs({prefix, key.vrfSelectionLabel(), care.vrfSelectionLabel(), key.ipv6Dscp() << dscpShift,
                     static_cast<U8>(care.ipv6Dscp() << dscpShift)});
  } else {
    // Label and traffic class are not part of these keys, so they are reported as 0 and not read
    // from bits that belong to other fields.
    entry.ip6InfoIs({prefix, /*label=*/0, /*labelMask=*/0, /*tc=*/0, /*tcMask=*/0});
  }
  return entry;
}

}  // namespace Hardware::VornTunnel
