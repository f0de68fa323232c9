// The geometry that all TCAM shadows share. The shadow of a bank is an exact image of its rows, in their
// order, so that a chip can copy a whole bank by DMA. Each FAP type has images of its own.
//
// The region is cut once, for the FAP types of the switch's layout when the table is first sized, which is
// when local memory is laid out: those present then and those that it held before. A FAP type that comes up
// later has no images in it until the next start, unless its table keeps them in any region: its chips get
// none of the table, and its writes are not mirrored. A type that the region was cut for keeps its images
// current while its chips are away, so that they come back to what the others hold; an entry that the type
// cannot hold is an image of zeros there. The other figures follow the chips present at the time of the call.
// A FAP type or a revision major without properties ends the process. A write is mirrored whatever its FAP
// mask.
//
// At a start while every FAP is out, the region is cut for the switch's oldest FAP type, which the in-LIF
// layout follows too.
// A start that cuts the region for a FAP type more makes that type's images from those of a type that it
// carries, so that its chips are sent again what the agent wrote to them since they came up.
//
// The images of a FAP type are encoded for one revision of it, whichever chips are present, so that they stay
// true as chips come and go and across a restart. A table whose images a chip of another revision takes
// otherwise sends that chip its own encoding of each of them.
#pragma once

#include <optional>
#include <vector>

#include "commands/TcamBanks.h"
#include "platform/chip/TcamDatabase.h"
#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

class TcamTableBase : public HwTableBase {
  ZEL_TYPE(TcamTableBase)

  // Of the smallest chip present. A TCAM index counts by it. With no FAP present, these two follow
  // majorsCutFor().
  U32 entriesPerBank() const;
  // The entries of a bank that a download to the FAPs of the mask of a FAP type covers: those of the smallest
  // of their chips, as far as the region keeps them. 0 for a type that the region has no images of.
  U32 entriesPerBankOf(Vorn::FapType fapType, const Quillix::Fapmask& fapmask) const;
  U32 entriesOnChipOf(Quillix::FapId fap) const;
  // The bytes of the image of an entry's data.
  static U32 rowSizeOf(Vorn::FapType fapType) {
    return fapType == Vorn::fapTypeJericho2 ? combinedRowSize : separateRowSize;
  }
  // Whether the `length` bytes at `offset` hold anything but zeros.
  bool holdsImage(U32 offset, U32 length) const;
  bool keepsImagesOf(Vorn::FapType fapType) const { return keptEntriesOf(fapType) != 0; }
  // Of the largest chip present.
  U32 shadowEntriesPerBank() const;
  ZEL_FUNCTIONS(entriesPerBank, shadowEntriesPerBank)

  // The FAP types that the region is cut for, one bit each.
  U32 layoutTag() const override;
  // Each FAP type that both regions are cut for keeps its images; those of a FAP type that this one is not
  // cut for are dropped with a trace. A region without a tag, which an earlier build wrote, is taken as cut
  // for the FAP types present, or for one of them, as its size says.
  void carry(std::span<const U8> old, U32 oldTag) override;

 protected:
  // The first generation has a data row and a mask row for each entry, the second one row for both.
  static constexpr U32 separateRowSize = 24;
  static constexpr U32 combinedRowSize = 44;
  static constexpr U32 numActionBanks = VornTcam::numTcamBanks * actionBanksPerTcamBank;

  // Room for any image. It starts as zeros, since an encoder leaves an image's unused bits alone.
  using Image = std::array<U8, combinedRowSize>;

  using HwTableBase::HwTableBase;

  // Those that the region is cut for and those present: a TCAM index counts by the smallest bank of either,
  // so that a chip out at a start moves no entry, and one that joins later holds what its bank does.
  std::vector<Vorn::FapRevMajor> majorsCounted() const;
  // The revision majors that the region is cut for: those of the switch's layout, or, where it has none, the
  // one that the images of its oldest FAP type are encoded for, as the in-LIF layout follows that type too.
  // None before any FAP was known.
  std::vector<Vorn::FapRevMajor> majorsCutFor() const;
  // The bytes of an action image that the region was cut for, over majorsCutFor(), which is not empty then.
  // 0 in a table of rows.
  virtual U32 actionSizeNow() const { return 0; }
  U32 laidOutActionSize() const { return layout().actionSize; }

  // The entries that the shadow keeps of one bank: for one FAP type, for the types laid out that are older
  // than `fapType`, and for all types laid out.
  U32 entriesOf(Vorn::FapType fapType) const;
  U32 entriesBefore(Vorn::FapType fapType) const;
  U32 numTcamShadowEntries() const;

  // The FAP types laid out, present or not, whose banks reach to `entryIndex`, oldest first. A command for a
  // bank that no chip has cannot be made; one that came here anyway would end the process, before its image
  // could land on another entry's and outlive the process there.
  std::vector<Vorn::FapType> fapTypesHolding(U8 bank, U32 entryIndex) const;
  // Those that the region keeps images of, oldest first.
  std::vector<Vorn::FapType> fapTypesKept() const;

  // The type whose images a chip of a type that the region keeps none of is sent its entries from, as the
  // next start will make them: the oldest type kept.
  std::optional<Vorn::FapType> typeKeptBeside(Vorn::FapType fapType) const;

  // Raises the range error for a FAP type that the region keeps no images of. A type laid out is kept while
  // its FAPs are away, and read so at a start.
  void checkKeeps(Vorn::FapType fapType) const;
  // Whether a check that raises the range error for what a revision cannot encode passes. The maker of a
  // command checked it for the types present, but a type that is away may lack what the command writes.
  template <class Check>
  static bool passes(const Check& check) {
    try {
      check();
      return true;
    } catch (const Zel::RangeError&) {
      return false;
    }
  }
  // Raises the range error for an entry that the shadow does not keep: in a bank at or past `banks`, of a FAP
  // type not present, or past the FAP type's bank. A reader asks before it reads.
  void checkKept(U32 bank, U32 entryIndex, Vorn::FapType fapType, U32 banks = VornTcam::numTcamBanks) const;

  // The revision under which the images of a FAP type are encoded: that of its chip with the most in-LIF rows
  // in a bank, the oldest of those, so that an image can name whatever any chip of the type can hold.
  Vorn::FapRevision fapRevOf(Vorn::FapType fapType) const;
  static U32 actionSizeOf(Vorn::FapRevMajor major);

  Image readImage(U32 offset, U32 length) const;

  // The entries of a bank that the images of a FAP type have; 0 for a type that the region keeps none of.
  virtual U32 keptEntriesOf(Vorn::FapType fapType) const;
  U32 laidOutEntriesOf(Vorn::FapType fapType) const;

  // For a region in which all FAP types share one place for each image: how many images an entry of a bank
  // has. 0 where each FAP type has its section.
  virtual U32 sharedImagesPerEntry() const { return 0; }

  // Makes the images of a FAP type whose section a start cut anew from those of `from`, whose section it
  // carried, as the writes of their entries would have made them. What the type cannot hold stays zeros.
  virtual void rebuildImagesOf(Vorn::FapType /*fapType*/, Vorn::FapType /*from*/) {}

  // For a region in which all FAP types share one place for each image: takes the images of `old`, whose
  // banks had `oldEntries` entries laid out, image i to image i.
  virtual void carryShared(std::span<const U8> old, U32 oldEntries);
  // Traces each image of `images` that holds anything, as dropped.
  void traceDropped(std::span<const U8> images, U64 imageSize) const;

 private:
  struct Layout {
    std::vector<std::pair<Vorn::FapType, U32>> entries;  // of a bank, by FAP type, oldest first
    U32 actionSize = 0;
  };
  const Layout& layout() const;
  // The entries of a bank of the FAP types of the tag, oldest first; none for a tag that names a type
  // without properties.
  std::vector<std::pair<Vorn::FapType, U32>> entriesOfTag(U32 tag) const;
  std::vector<std::pair<Vorn::FapType, U32>> storedLayout(U32 oldTag, U64 oldSize) const;
  void carrySections(std::span<const U8> old, const std::vector<std::pair<Vorn::FapType, U32>>& before);

  mutable std::optional<Layout> layout_;
};

}  // namespace Hardware::VornTunnel
