// The 96-bit image of one EEDB entry, as the shadows keep it, and its encoding for a chip. On Jericho2 the
// image is the three words of one out-AC's format. On the first generation it holds two out-ACs, of whose
// formats it keeps the low 41 bits: AC0 in bits 0-40, AC1 in bits 41-81.
#pragma once

#include "base/pilko/Node.h"
#include "platform/agent/EedbAcFormat.h"
#include "platform/chip/Outlif.h"

namespace Hardware::VornTunnel {

class FapRevProperties;

class OutAcValue {
  ZEL_VALUE(OutAcValue, .hashable = false, .ordered = false)
  ZEL_FIELD(word0, U32)
  ZEL_FIELD(word1, U32)
  ZEL_FIELD(word2, U32)

  constexpr OutAcValue(U32 word0, U32 word1, U32 word2) : word0_(word0), word1_(word1), word2_(word2) {}

  // The highest format bit that a half of a first-generation image holds.
  static U8 acFormatMsb(Vorn::FapType fapType);

  // Whether an image of the type can hold the format: the first generation's holds only etpsAc.
  static bool holds(const EedbAcFormat& format, Vorn::FapType fapType);
  // Whether a chip of the type can be given the format: each field of the first generation's pair must fit
  // its place, and etpsAcWithNextOutlif must point to an out-LIF that its pointer holds.
  static bool encodes(ChipType chipType, const EedbAcFormat& format, Vorn::Outlif nextOutlif);

  // The image does not hold the entry format: `arrFormat` is handed back with the words.
  EedbAcFormat acFormat(EedbArrFormat arrFormat, bool isAc0, Vorn::FapType fapType) const;
  // Leaves the rest of a first-generation image as it is.
  void acFormatIs(bool isAc0, const EedbAcFormat& format, Vorn::FapType fapType);

  // `buffer` must hold a whole entry of the chip type. Only etpsAcWithNextOutlif uses `nextOutlif`. A half of
  // a first-generation image that the chip cannot hold, as local memory may hand back, is written cleared:
  // then the result is false.
  bool writeToChipFormat(ChipType chipType, U8* buffer, EedbArrFormat eedbArrFormat,
                         Vorn::Outlif nextOutlif) const;
  // For scripts: the bytes of the entry as a plain AC.
  Pilko::String writeToChipFormat_py(const Vorn::FapRevision& revision,
                                     const Ptr<const FapRevProperties>& properties) const;
};

static_assert(sizeof(OutAcValue) == 12, "the shadows store it");

}  // namespace Hardware::VornTunnel
