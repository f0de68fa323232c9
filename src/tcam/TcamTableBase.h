// The geometry that all TCAM shadows share. The shadow of a bank is an exact image of its rows, in their
// order, so that a chip can copy a whole bank by DMA. The FAP types present each have their own images.
//
// Nothing is cached: every figure follows from the chip status and the properties at the time of the call. A
// FAP type or a revision major without properties ends the process. A write is mirrored whatever its FAP
// mask.
#pragma once

#include <vector>

#include "commands/TcamBanks.h"
#include "platform/chip/TcamDatabase.h"
#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

class TcamTableBase : public HwTableBase {
  ZEL_TYPE(TcamTableBase)

  // Of the smallest chip present. A download covers this many, and a TCAM index counts by it.
  U32 entriesPerBank() const;
  // Of the largest chip present.
  U32 shadowEntriesPerBank() const;
  ZEL_FUNCTIONS(entriesPerBank, shadowEntriesPerBank)

 protected:
  // The first generation has a data row and a mask row for each entry, the second one row for both.
  static constexpr U32 separateRowSize = 24;
  static constexpr U32 combinedRowSize = 44;
  static constexpr U32 numActionBanks = VornTcam::numTcamBanks * actionBanksPerTcamBank;

  // Room for any image. It starts as zeros, since an encoder leaves an image's unused bits alone.
  using Image = std::array<U8, combinedRowSize>;

  using HwTableBase::HwTableBase;

  // The entries that the shadow keeps of one bank: for one FAP type, for the types present that are older
  // than `fapType`, and for all types present.
  U32 entriesOf(Vorn::FapType fapType) const;
  U32 entriesBefore(Vorn::FapType fapType) const;
  U32 numTcamShadowEntries() const;

  // The FAP types present whose banks reach to `entryIndex`, oldest first. A command for a bank that no chip
  // has cannot be made; one that came here anyway would end the process, before its image could land on
  // another entry's and outlive the process there.
  std::vector<Vorn::FapType> fapTypesHolding(U8 bank, U32 entryIndex) const;

  // Raises the range error for a FAP type that is not present.
  void checkPresent(Vorn::FapType fapType) const;
  // Raises the range error for an entry that the shadow does not keep: in a bank at or past `banks`, of a FAP
  // type not present, or past the FAP type's bank. A reader asks before it reads.
  void checkKept(U32 bank, U32 entryIndex, Vorn::FapType fapType, U32 banks = VornTcam::numTcamBanks) const;

  // The revision under which the images of a FAP type are encoded.
  Vorn::FapRevision fapRevOf(Vorn::FapType fapType) const;
  static U32 actionSizeOf(Vorn::FapRevMajor major);

  Image readImage(U32 offset, U32 length) const;
};

}  // namespace Hardware::VornTunnel
