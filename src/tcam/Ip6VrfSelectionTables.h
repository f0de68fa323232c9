// The shadows of the IPv6 VRF-selection TCAM and of its actions. An entry takes the same index in an even
// bank and in the odd one after it; each half, and each of the four actions, arrives in a command of its own.
// A download replays the allocated pairs.
//
// Only the second generation has these entries, so the region keeps the images of the Jericho2 alone, laid
// out as if it were the only type, whichever FAP types it was cut for, wherever the banks laid out are no
// smaller than a Jericho2's: with a first-generation FAP present no valid command can be made, but a Jericho2
// that takes the place of the Jericho that memory was cut for keeps its entries there, and so across the
// start that cuts memory for it. An action is kept at its own size, as a chip copies it, where the region has
// room for that, and otherwise as its action word alone, which a download writes one at a time. A pair of
// which the bank map holds one bank only is not replayed. A Jericho2 that the region keeps no images for is
// written each row and action of the allocated pairs empty, one at a time, as the next start, which has no
// images for it either, sends them.
#pragma once

#include "tcam/TcamHwStatus.h"
#include "tcam/TcamTableBase.h"

namespace Hardware::VornTunnel {

class Ip6VrfSelectionTcamTable : public TcamTableBase {
  ZEL_TYPE(Ip6VrfSelectionTcamTable)
  ZEL_CONSTRUCTOR(Ip6VrfSelectionTcamTable, Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<Ip6VrfSelectionTcamHwStatus> hwStatus);
  ZEL_INPUT(ip6VrfSelectionTcamHwStatus, Ptr<Ip6VrfSelectionTcamHwStatus>)

  // `bank` alone selects the half, and there is no mask row to ask for, nor one of a FAP type that is not
  // present. Virtual, so that a derived table can lay its entries out in its own way.
  virtual U32 entryByteOffset(U16 bank, U32 index, bool mask, bool programSecondBank,
                              Vorn::FapType fapType) const;
  // `bank` is the first of the pair. Like the action's reader, it raises the range error for an entry that
  // the shadow does not keep, or of a FAP type that has no VRF selection.
  Ip6VrfSelectionTcamHwEntryInfo readShadow(U16 bank, U32 index, Vorn::FapType fapType) const;
  ZEL_FUNCTIONS(entryByteOffset, readShadow)

  TableType type() const override { return TableType::ip6VrfSelectionTcam; }
  U32 entrySize() const override { return combinedRowSize; }
  U32 size() const override;
  void clearShadow() override;
  void processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) override;
  Ptr<Quillix::SchanCmds> download(const Pilko::String& name, const Quillix::Fapmask& fapmask) const override;

 protected:
  U32 sharedImagesPerEntry() const override { return VornTcam::numTcamBanks * tcamRowsPerEntry; }

 private:
  U32 keptEntriesOf(Vorn::FapType fapType) const override;
};
ZEL_FACTORY(ip6VrfSelectionTcamTableFactory, Ip6VrfSelectionTcamTable)

class Ip6VrfSelectionActionTable : public TcamTableBase {
  ZEL_TYPE(Ip6VrfSelectionActionTable)
  ZEL_CONSTRUCTOR(Ip6VrfSelectionActionTable, Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<Ip6VrfSelectionTcamHwStatus> hwStatus);
  ZEL_INPUT(ip6VrfSelectionTcamHwStatus, Ptr<Ip6VrfSelectionTcamHwStatus>)

  // Raises the range error for a FAP type that the region keeps no images of.
  U32 entryByteOffset(U32 index, U8 actionBank, Vorn::FapType fapType) const;
  // Action 0 of `bank`. An entry's VRFs are in the second bank of its pair.
  Ip6VrfSelectionActionInfo readShadow(U16 bank, U32 index, Vorn::FapType fapType) const;
  ZEL_FUNCTIONS(entryByteOffset, readShadow)

  TableType type() const override { return TableType::ip6VrfSelectionAction; }
  // The narrowest action present when the region was cut, whatever size the Jericho2's images take.
  U32 entrySize() const override { return laidOutActionSize(); }
  U32 size() const override;
  void clearShadow() override;
  void processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) override;
  Ptr<Quillix::SchanCmds> download(const Pilko::String& name, const Quillix::Fapmask& fapmask) const override;

 protected:
  U32 sharedImagesPerEntry() const override { return numActionBanks; }
  void carryShared(std::span<const U8> old, U32 oldEntries) override;

 private:
  U32 actionSizeNow() const override;
  U32 keptEntriesOf(Vorn::FapType fapType) const override;
  // The bytes of a Jericho2 action in a region of `bytes` whose banks have `laidOut` entries: those of its
  // image where the region has room for them, else those of its action word; 0 where it keeps none.
  U32 imageSizeIn(U64 bytes, U32 laidOut) const;
  U32 imageSize() const { return imageSizeIn(size(), numTcamShadowEntries()); }
  bool keepsWordsAlone() const;
  // A Jericho2 action image holds its action word and nothing else.
  U32 wordIn(std::span<const U8> image) const;
  U32 wordAt(U32 offset) const;
  void wordIs(U32 offset, U32 word);
};
ZEL_FACTORY(ip6VrfSelectionActionTableFactory, Ip6VrfSelectionActionTable)

}  // namespace Hardware::VornTunnel
