// Writes one in-LIF entry, on either generation. The place is a software index, or a row of the bank for a
// caller that walks rows or writes additional data; `isHwIndex` says which, and the other is ignored. A
// software index is written at its row in the layout that the switch's in-LIFs follow (InLifCapacity).
#pragma once

#include "commands/FapMaskTypes.h"
#include "commands/Frame.h"
#include "platform/agent/AradLifEntry.h"
#include "platform/agent/VornLifIndex.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/mdb/Cmdlets.h"

namespace Hardware::VornTunnel {

class AradLifWriteCmd : public VornMdb::ManagedTableSchanCmdlet {
  ZEL_TYPE(AradLifWriteCmd)
  ZEL_CONSTRUCTOR(AradLifWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  bool isHwIndex, const VornLifIndex& swLifIndex, const VornHwLifIndex& hwLifIndex,
                  const AradLifEntry& lifEntry, LifUniqueKey uniqueKey,
                  Ptr<const FapRevProperties> fapRevProperties);
  ZEL_INPUT(isHwIndex, bool)
  ZEL_INPUT(swLifIndex, VornLifIndex)
  ZEL_INPUT(hwLifIndex, VornHwLifIndex)
  ZEL_INPUT(lifEntry, AradLifEntry)
  // Only the shadow reads it.
  ZEL_INPUT(uniqueKey, LifUniqueKey)
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)

  // Whether either generation has a format for the kind. An entry of any other kind is refused where it
  // arrives, and reads back from local memory as the empty entry.
  static constexpr bool writes(LifType type) {
    using enum LifType;
    return type <= kind31 && type != kind3 && type != kind5 && type != kind6;
  }

  // Whether the chip can hold the row as the layout places it: its bank has the row, and a first-generation
  // chip keeps the entries of an extended bank only in the layout of its own generation, which gives them
  // their additional-data rows. Such an entry goes whole or not at all: its bank must have the row of its
  // additional data too.
  [[gnu::hot]] static bool holds(const Vorn::FapRevision& fapRevision, Vorn::FapType inLifLayout,
                                 const VornHwLifIndex& row, const FapRevProperties& properties);

  // In bits, on the first generation.
  static constexpr U32 entrySize() { return 128; }
  ZEL_FUNCTIONS(entrySize)

  // Those of the first generation. A Jericho2 cmdlet is longer, and says so in its header.
  U32 dwc_write() const override {
    return SchanCmdletBuf::dataWord + entrySize() / std::numeric_limits<U32>::digits;
  }
  [[gnu::hot]] FapMaskTypes fapMaskTypesList() const override;
  // Whether the chip holds the row: a FAP may have come up, or been replaced by another chip, since the
  // command was made.
  [[gnu::hot]] bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillMdbSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId,
                          U32& entryIndex, U32& entryBits) const override;
  // The entry that a fill names, found without building the message.
  [[gnu::hot]] U32 entryIndexOn(const Vorn::FapRevision& fapRevision) const override;

 private:
  [[gnu::hot]] VornHwLifIndex lifIndexOn(Vorn::FapRevMajor major) const;
  // The same in the layout given, which a row that the command names outright ignores.
  [[gnu::hot]] VornHwLifIndex lifIndexOn(Vorn::FapType layout, Vorn::FapRevMajor major) const;
};
ZEL_FACTORY(aradLifWriteCmdFactory, AradLifWriteCmd)

}  // namespace Hardware::VornTunnel
