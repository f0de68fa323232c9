#include "types/OutAcValue.h"

#include <vector>

#include "accessors/OutAcBank.h"
#include "base/zel/Trace.h"
#include "platform/chip/FapRevProperties.h"
#include "types/OutAcFormat.h"

ZEL_SOURCE("OutAcTypes")
ZEL_TRACE_FACILITY("TableTypes")

namespace Hardware::VornTunnel {
namespace {

using Image = __uint128_t;

constexpr unsigned wordBits = 32;
constexpr unsigned acBits = 41;
constexpr U8 acPairVariant = 1;
// The VLAN editing profile of an entry that carries MAC addresses in place of tags.
constexpr U8 macVlanEditProfile = 2;
// The traces of the encoding steps all name the operation that they belong to.
constexpr const char* encoder = "writeToChipFormat";

Image imageOf(const OutAcValue& value) {
  return (Image{value.word2()} << wordBits | value.word1()) << wordBits | value.word0();
}

unsigned acOffset(bool isAc0) { return isAc0 ? 0 : acBits; }

void assertJericho(Vorn::FapType fapType) {
  ZEL_ASSERT_AS(fapType == Vorn::fapTypeJericho, "fapType == Hardware::Vorn::fapTypeJericho_");
}

// The 16-bit parts of a MAC address, in the order in which it is written.
struct Mac {
  U16 first, middle, last;

  // The chip takes the parts in reverse.
  U64 chipValue() const { return U64{last} << 32 | U64{middle} << 16 | first; }
};

std::ostream& operator<<(std::ostream& out, const Mac& mac) {
  const char* separator = "";
  for (const U16 part : {mac.first, mac.middle, mac.last}) {
    out << std::exchange(separator, ":") << Zel::Hex{Pilko::bitsOf(part, 8, 8), 2} << ':'
        << Zel::Hex{Pilko::bitsOf(part, 0, 8), 2};
  }
  return out;
}

// Jericho2 has no drop bit.
void encodeAc(OutAcBank& entry, const OutAcFormat& ac) {
  ZEL_TRACE(5, "OutAcValue::", encoder, " vlanEditVid1: ", ac.vid1(), " vlanEditVid2: ", ac.vid2(),
            " oamLifSet: ", U8{ac.oamLifSet()}, " vlanEditProfile: ", ac.vlanEditProfile());
  entry.vlanEditVid1Is(ac.vid1());
  entry.vlanEditVid2Is(ac.vid2());
  entry.oamLifSetIs(ac.oamLifSet());
  entry.vlanEditProfileIs(ac.vlanEditProfile());
  entry.egressLastLayerIs(true);
  entry.statObjectCmdIs(ac.statObjectCmd());
  entry.statObjectIdIs(ac.statObjectId());
  entry.remarkProfileIs(ac.pcpDeiProfile());
  entry.outLifProfileIs(ac.outLifProfile());
  entry.actionProfileIs(ac.actionProfile());
}

void encodeDestination(OutAcBank& entry, const Mac& destination) {
  entry.vlanEditProfileIs(macVlanEditProfile);
  entry.egressLastLayerIs(true);
  entry.l2MacIs(destination.chipValue());
}

void encodeMacs(OutAcBank& entry, const ArpAcTapAggDestFormat& macs) {
  const Mac destination{macs.destMac0(), macs.destMac1(), macs.destMac2()};
  ZEL_TRACE(5, "ArpAcTapAggValue::", encoder, " destMac: ", destination);
  encodeDestination(entry, destination);
}

void encodeMacs(OutAcBank& entry, const ArpAcTapAggDestAndSrcFormat& macs) {
  const Mac destination{macs.destMac0(), macs.destMac1(), macs.destMac2()};
  const Mac source{macs.srcMac0(), macs.srcMac1(), macs.srcMac2()};
  ZEL_TRACE(5, "ArpAcTapAggValue::", encoder, " destMac: ", destination, " srcMac: ", source);
  encodeDestination(entry, destination);
  entry.rawDataIs(source.chipValue());
}

void encodeJericho2(OutAcBank entry, const EedbAcFormat& format, Vorn::Outlif nextOutlif) {
  switch (format.eedbArrFormat()) {
    case EedbArrFormat::etpsAc:
    case EedbArrFormat::etpsAcAlternate: return encodeAc(entry, OutAcFormat(format));
    case EedbArrFormat::etpsAcWithNextOutlif:
      encodeAc(entry, OutAcFormat(format));
      return entry.nextOutlifPointerIs(nextOutlif.value());
    case EedbArrFormat::arpAcTapAggDest: return encodeMacs(entry, ArpAcTapAggDestFormat(format));
    case EedbArrFormat::arpAcTapAggDestAndSrc: return encodeMacs(entry, ArpAcTapAggDestAndSrcFormat(format));
  }
  ZEL_FAIL("false && \"unsupported EedbArrFormat\"");
}

// Of the fields of a half, only the out-LIF profile and the VLAN editing profile can be wider than their
// place. A pair without an out-LIF profile takes any. The widths come from the layout, with no entry made.
bool pairHolds(ChipType chipType, bool isAc0, const OutAcFormat& ac) {
  using enum Field;
  const auto width = [&](Field field) { return OutAcBank::fieldWidthIn(chipType, acPairVariant, field); };
  const U16 vlanEditBits = width(isAc0 ? ac0ActionVlanEditProfile : ac1ActionVlanEditProfile);
  const U16 outLifBits = width(isAc0 ? ac0ActionOutlifProfile : ac1ActionOutlifProfile);
  return ac.vlanEditProfile() >> vlanEditBits == 0 && (!outLifBits || ac.outLifProfile() >> outLifBits == 0);
}

// A half that the pair cannot hold is left clear.
bool encodeAcPair(ChipType chipType, OutAcBank entry, OutAcFormat ac0, OutAcFormat ac1) {
  const bool holdsAc0 = pairHolds(chipType, true, ac0);
  const bool holdsAc1 = pairHolds(chipType, false, ac1);
  if (!holdsAc0) ac0 = OutAcFormat(EedbArrFormat::etpsAc);
  if (!holdsAc1) ac1 = OutAcFormat(EedbArrFormat::etpsAc);
  entry.acEntryFormatIs(0);

  if (entry.isAc0EntryFormatValid()) entry.ac0EntryFormatIs(0);
  if (entry.isAc0ActionUseAsDataBitValid()) entry.ac0ActionUseAsDataBitIs(false);
  entry.ac0ActionPcpDeiProfileIs(ac0.pcpDeiProfile());
  entry.ac0ActionVid1Is(ac0.vid1());
  entry.ac0ActionVid2Is(ac0.vid2());
  entry.ac0ActionOamLifSetIs(ac0.oamLifSet());
  entry.ac0ActionVlanEditProfileIs(ac0.vlanEditProfile());
  if (entry.isAc0ActionOutlifProfileValid()) entry.ac0ActionOutlifProfileIs(ac0.outLifProfile());
  entry.ac0ActionDropIs(ac0.drop());

  if (entry.isAc1EntryFormatValid()) entry.ac1EntryFormatIs(0);
  if (entry.isAc1ActionUseAsDataBitValid()) entry.ac1ActionUseAsDataBitIs(false);
  entry.ac1ActionPcpDeiProfileIs(ac1.pcpDeiProfile());
  entry.ac1ActionVid1Is(ac1.vid1());
  entry.ac1ActionVid2Is(ac1.vid2());
  entry.ac1ActionOamLifSetIs(ac1.oamLifSet());
  entry.ac1ActionVlanEditProfileIs(ac1.vlanEditProfile());
  if (entry.isAc1ActionOutlifProfileValid()) entry.ac1ActionOutlifProfileIs(ac1.outLifProfile());
  entry.ac1ActionDropIs(ac1.drop());
  return holdsAc0 && holdsAc1;
}

}  // namespace

U8 OutAcValue::acFormatMsb(Vorn::FapType fapType) {
  assertJericho(fapType);
  return acBits - 1;
}

bool OutAcValue::holds(const EedbAcFormat& format, Vorn::FapType fapType) {
  return fapType == Vorn::fapTypeJericho2 || format.eedbArrFormat() == EedbArrFormat::etpsAc;
}

bool OutAcValue::encodes(ChipType chipType, const EedbAcFormat& format, Vorn::Outlif nextOutlif) {
  const Vorn::FapType fapType = chipTypeToFapType(chipType);
  if (!holds(format, fapType)) return false;
  if (fapType != Vorn::fapTypeJericho2) return pairHolds(chipType, true, OutAcFormat(format));
  if (format.eedbArrFormat() != EedbArrFormat::etpsAcWithNextOutlif) return true;
  const U16 pointerBits = OutAcBank::fieldWidthIn(
      chipType, static_cast<U8>(EedbArrFormat::etpsAcWithNextOutlif), Field::nextOutlifPointer);
  return nextOutlif.valid() && nextOutlif.value() >> pointerBits == 0;
}

EedbAcFormat OutAcValue::acFormat(EedbArrFormat arrFormat, bool isAc0, Vorn::FapType fapType) const {
  ZEL_TRACE(5, "OutAcValue::", __func__);
  if (fapType == Vorn::fapTypeJericho2) return {arrFormat, word0_, word1_, word2_};
  assertJericho(fapType);
  const U64 ac = static_cast<U64>(imageOf(*this) >> acOffset(isAc0)) & Pilko::lowBits(acBits);
  return {arrFormat, static_cast<U32>(ac), static_cast<U32>(ac >> wordBits), 0};
}

void OutAcValue::acFormatIs(bool isAc0, const EedbAcFormat& format, Vorn::FapType fapType) {
  ZEL_TRACE(5, "OutAcValue::", __func__);
  const OutAcValue words(format.word0(), format.word1(), format.word2());
  if (fapType == Vorn::fapTypeJericho2) {
    *this = words;
    return;
  }
  ZEL_ASSERT_AS(holds(format, fapType), "( format.eedbArrFormat() == etpsAc_ )");
  assertJericho(fapType);
  const Image half = Image{Pilko::lowBits(acBits)} << acOffset(isAc0);
  const Image image = (imageOf(*this) & ~half) | (imageOf(words) << acOffset(isAc0) & half);
  *this = {static_cast<U32>(image), static_cast<U32>(image >> wordBits),
           static_cast<U32>(image >> 2 * wordBits)};
}

bool OutAcValue::writeToChipFormat(ChipType chipType, U8* buffer, EedbArrFormat eedbArrFormat,
                                   Vorn::Outlif nextOutlif) const {
  const U16 dataLen = OutAcBank::tableWidth(chipType, 0) * sizeof(U32);
  const Vorn::FapType fapType = chipTypeToFapType(chipType);
  ZEL_TRACE(5, "OutAcValue::", encoder, "writing to chip");
  if (fapType == Vorn::fapTypeJericho2) {
    ZEL_ASSERT_AS(dataLen == 20 * sizeof(U32), "dataLen == 20 * sizeof( U32 )");
    const EedbAcFormat format = acFormat(eedbArrFormat, false, fapType);
    const OutAcBank entry(chipType, buffer, dataLen, /*existing=*/false, static_cast<U8>(eedbArrFormat));
    encodeJericho2(entry, format, nextOutlif);
    return true;
  }
  ZEL_ASSERT_AS(eedbArrFormat == EedbArrFormat::etpsAc, "eedbArrFormat == etpsAc_");
  ZEL_ASSERT_AS(dataLen == 3 * sizeof(U32), "dataLen == 3 * sizeof( U32 )");
  return encodeAcPair(chipType, OutAcBank(chipType, buffer, dataLen, /*existing=*/false, acPairVariant),
                      OutAcFormat(acFormat(eedbArrFormat, true, fapType)),
                      OutAcFormat(acFormat(eedbArrFormat, false, fapType)));
}

Pilko::String OutAcValue::writeToChipFormat_py(const Vorn::FapRevision& revision,
                                               const Ptr<const FapRevProperties>& properties) const {
  std::vector<U8> bytes((properties->of(revision.major()).eedbEntryWidth() + 7) / 8);
  ZEL_ASSERT(bytes.size() >= OutAcBank::tableWidth(revision.chipType(), 0) * sizeof(U32));
  writeToChipFormat(revision.chipType(), bytes.data(), EedbArrFormat::etpsAc, 0);
  return {bytes.begin(), bytes.end()};
}

}  // namespace Hardware::VornTunnel
