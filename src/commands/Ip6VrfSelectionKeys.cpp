#include "commands/Ip6VrfSelectionKeys.h"

#include "accessors/TcamBankIp6VrfSelection.h"
#include "commands/TcamRow.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {
namespace {

// The header of all four halves of an entry that takes two banks.
constexpr U32 doubleBankHeader = 3;
constexpr U16 doubleKeyWords = 2 * tcamKeyWords;

TcamBankIp6VrfSelection keyOver(ChipType chipType, U32* words) {
  return layoutOver<TcamBankIp6VrfSelection>(chipType, words, doubleKeyWords);
}

}  // namespace

void checkIp6VrfSelectionEntry(const Vorn::FapRevision& fapRev, bool valid,
                               const Ip6VrfSelectionTcamHwEntryInfo& info) {
  const ChipType chipType = fapRev.chipType();
  if (!TcamBankIp6VrfSelection::chipTypeVariantValid(chipType, defaultVariant)) {
    Zel::raise<Zel::RangeError>("an IPv6 VRF selection not allowed on ", chipType);
  }
  if (!valid) return;
  TcamImage<doubleKeyWords> image;
  const U16 width = keyOver(chipType, image.data).vrfSelectionLabelLen();
  for (const U8 label : {info.label(), info.labelMask()}) {
    if (label >> width != 0) Zel::raise<Zel::RangeError>("label ", U32{label}, " not allowed on ", chipType);
  }
}

void ip6VrfSelectionTcamWriteEntryToBuf(const Vorn::FapRevision& fapRev, U8* buf, bool valid,
                                        bool programSecondBank, const Ip6VrfSelectionTcamHwEntryInfo& info) {
  TcamEntryImage entry;
  if (valid) ip6VrfSelectionEncodeTcamEntryData(fapRev, entry.data, entry.mask, programSecondBank, info);
  fillTunnelTerminationTcamEntryDataIntoBuf(fapRev, entry.data, entry.mask, buf, valid, /*isMask=*/false);
}

void ip6VrfSelectionEncodeTcamEntryData(const Vorn::FapRevision& fapRev, U32* data, U32* mask,
                                        bool programSecondBank, const Ip6VrfSelectionTcamHwEntryInfo& info) {
  TcamImage<doubleKeyWords> image;
  auto key = keyOver(fapRev.chipType(), image.data);
  key.ipv6DscpIs(info.tc().value() >> dscpShift);
  key.vrfSelectionLabelIs(info.label());
  key.ipv6SipIs(ip6Field(info.srcIp().address()));
  createIp6VrfSelectionTcamMask(fapRev.chipType(), image.mask, info.tcMask(), info.labelMask(),
                                info.srcIp().len());
  const U16 firstWord = programSecondBank ? tcamKeyWords : 0;
  encodeTcamEntry(__func__, fapRev, data, mask, image.data + firstWord, image.mask + firstWord,
                  doubleBankHeader);
}

void createIp6VrfSelectionTcamMask(ChipType chipType, U32* mask, U8 tcMask, U8 labelMask, U8 maskLen) {
  auto care = keyOver(chipType, mask);
  care.ipv6DscpIs(tcMask >> dscpShift);
  care.vrfSelectionLabelIs(labelMask);
  care.ipv6SipIs(ip6MaskField(maskLen));
}

Ip6VrfSelectionTcamHwEntryInfo ip6VrfSelectionTcamEntryDecode(const Vorn::FapRevision& fapRev,
                                                              const U8* dataRow1, const U8* maskRow1,
                                                              const U8* dataRow2, const U8* maskRow2) {
  const TcamBankTable dataEntry1 = tcamRowAt(fapRev, dataRow1);
  const TcamBankTable maskEntry1 = tcamRowAt(fapRev, maskRow1);
  const TcamBankTable dataEntry2 = tcamRowAt(fapRev, dataRow2);
  const TcamBankTable maskEntry2 = tcamRowAt(fapRev, maskRow2);
  TcamEntryImage first;
  TcamEntryImage second;
  getTcamDataAndMask(dataRow1, first.data, first.mask, fapRev);
  getTcamDataAndMask(dataRow2, second.data, second.mask, fapRev);

  if (dataEntry1.tcamCpuCmdValid() != validBitsValue || dataEntry2.tcamCpuCmdValid() != validBitsValue) {
    ZEL_TRACE(9, "Invalid Entry: ");
    return {};
  }
  ZEL_ASSERT(maskEntry1.tcamCpuCmdValid() == dataEntry1.tcamCpuCmdValid());
  ZEL_ASSERT(maskEntry2.tcamCpuCmdValid() == dataEntry2.tcamCpuCmdValid());
  checkTcamRows(fapRev, dataEntry1, maskEntry1, "1");
  checkTcamRows(fapRev, dataEntry2, maskEntry2, "2");
  if (tcamHeaderOf(first.data) == 0) {
    ZEL_ASSERT_AS(tcamHeaderOf(second.data) == 0,
                  "bitsValue32( data2[ 0 ], 0, 2 ) == 0 && bitsValue32( data1[ 0 ], 82, 2 ) == 0 && "
                  "bitsValue32( data2[ 0 ], 82, 2 ) == 0");
    return {};
  }
  return ip6VrfSelectionTcamEntryDecodeData(fapRev, first.data, first.mask, second.data, second.mask);
}

Ip6VrfSelectionTcamHwEntryInfo ip6VrfSelectionTcamEntryDecodeData(const Vorn::FapRevision& fapRev,
                                                                  const U32* data1, const U32* mask1,
                                                                  const U32* data2, const U32* mask2) {
  TcamImage<doubleKeyWords> image;
  unframeTcamKey(image.data, data1);
  unframeTcamKey(image.mask, mask1);
  unframeTcamKey(image.data + tcamKeyWords, data2);
  unframeTcamKey(image.mask + tcamKeyWords, mask2);
  decodeTcamWords(fapRev, image.data, image.mask, doubleKeyWords);
  const auto key = keyOver(fapRev.chipType(), image.data);
  const auto care = keyOver(fapRev.chipType(), image.mask);
  return {key.vrfSelectionLabel(),
          care.vrfSelectionLabel(),
          key.ipv6Dscp() << dscpShift,
          static_cast<U8>(care.ipv6Dscp() << dscpShift),
          {ip6AddrOf(key.ipv6Sip()), Qenet::ip6AddrToPrefixLen(ip6AddrOf(care.ipv6Sip()))},
          /*dstIp=*/{}};
}

}  // namespace Hardware::VornTunnel
