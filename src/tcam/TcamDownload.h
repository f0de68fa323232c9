// Builds the batch that replays the allocated banks of a TCAM shadow: for each FAP type of the mask, oldest
// first, and each bank, DMA commands of at most 2,048 images. A FAP that the status does not know adds no
// type, and one of a type that the region keeps no images of gets none, with a trace for each bank: where
// the table can tell, its chip is written the places of the bank one at a time instead, as the next start
// will make them, so that it holds nothing from before it came up. The
// commands carry no table and the whole mask, or where the chips of a type differ in their banks or in how
// they take the images, the FAPs of one kind. The shadow is read only for the entries that a smaller chip is
// not sent, and for the actions of a chip that takes them otherwise than their images have them: it is sent
// those that differ as writes of their own, between DMA commands for the rest.
#pragma once

#include <functional>
#include <optional>

#include "tcam/TcamTableBase.h"

namespace Hardware::VornTunnel {

class TcamDownload {
 public:
  // How a table names itself in the opening trace lines, in those of the chunks, and in the closing one.
  struct Names {
    const char* opening;
    const char* chunk = opening;
    const char* closing = chunk;
  };

  // How many consecutive banks an entry takes.
  enum Width : U8 { oneBank = 1, bankPair = 2 };

  // Where the first image of a bank, or of an action bank, lies in the shadow.
  using BankOffset = std::function<U32(U8 bank, Vorn::FapType)>;

  // What the chips of a revision major take for the action of an entry: its image as it is, a word of their
  // own, or nothing where they cannot hold it.
  struct ActionOn {
    bool asImaged = true;
    std::optional<U32> word;
  };
  // For a table whose actions the chips of some majors take otherwise than their images have them.
  struct Recoder {
    std::function<bool(Vorn::FapRevMajor)> takesImages;
    std::function<ActionOn(Vorn::FapRevMajor, Vorn::FapType, U8 bank, bool isAction0, U32 entry)> actionOn;
  };
  // The write of one place to a chip of a type that the region keeps no images of: an entry's data or mask
  // row, or its first or second action; null where the next start will not change what the chip holds.
  using PlaceWrite = std::function<Ptr<Quillix::SchanCmd>(Quillix::FapId, U8 bank, U32 entry, bool half)>;
  using BankVisitor = std::function<void(U8 bank, Vorn::FapType)>;
  using SkipTrace = void (*)(U8 bank, VornTcam::TcamBankMap inuseBanks);

  TcamDownload(const TcamTableBase& table, const Quillix::Fapmask& fapmask, VornTcam::TcamBankMap inuseBanks,
               Width width = oneBank)
      : table_(table), fapmask_(fapmask), inuseBanks_(inuseBanks), width_(width) {}

  // Whole downloads. The batch is empty if a FAP of the mask lacks the table.
  Ptr<Quillix::SchanCmds> ofRows(const Names& names, const BankOffset& offsetOf,
                                 const PlaceWrite& write) const;
  Ptr<Quillix::SchanCmds> ofActions(const Names& names, const BankOffset& offsetOf, const PlaceWrite& write,
                                    const Recoder* recoder = nullptr) const;

  // Visits the allocated banks, or the even bank of each allocated pair, and tells `skip` of the others.
  // Of the banks of types that the region keeps no images of, `unkept` is told after the trace, if any.
  void forEachBank(const BankVisitor& visit, SkipTrace skip, const BankVisitor& unkept = nullptr) const;

  // The FAPs of the mask of a FAP type, by the entries of a bank that their chips take, smallest first, and
  // then by the major whose chips take the actions otherwise than their images, if any. All of one kind make
  // one group of the whole mask, FAPs that the status does not know included.
  struct Group {
    U32 entries;
    Quillix::Fapmask faps;
    Vorn::FapRevMajor recodedFor = Vorn::majorUnknown;
  };
  std::vector<Group> groupsOf(Vorn::FapType fapType, const Recoder* recoder = nullptr) const;

 private:
  using ChunkVisitor = std::function<void(U8 bank, U32 start, U32 count)>;
  using BankReplay = std::function<void(Quillix::SchanCmds& batch, U8 bank, Vorn::FapType)>;

  Ptr<Quillix::SchanCmds> build(const Names& names, const BankReplay& replay, const BankReplay& unkept) const;
  // Every place of the bank, or of the pair, that each chip of the type has.
  void writeEachPlace(Quillix::SchanCmds& batch, U8 firstBank, Vorn::FapType fapType, const PlaceWrite& write,
                      std::initializer_list<bool> halves) const;
  void replayRecoded(Quillix::SchanCmds& batch, const Recoder& recoder, const Group& group,
                     Vorn::FapType fapType, U8 bank, bool isAction0, U64 dmaAddr) const;
  void traceLeftOut(U8 bank, Vorn::FapType fapType) const;
  void traceEntriesPast(U32 bankOffset, U8 bank, Vorn::FapType fapType, bool hasMaskRows) const;
  // The banks of a pair alternate within each chunk.
  void forEachChunk(const Names& names, U8 firstBank, U32 images, const ChunkVisitor& visit) const;

  const TcamTableBase& table_;
  Quillix::Fapmask fapmask_;
  VornTcam::TcamBankMap inuseBanks_;
  Width width_;
};

}  // namespace Hardware::VornTunnel
