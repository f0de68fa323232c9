// The shadow of the tunnel-termination actions. It mirrors each TunnelTerminationActionWriteCmd for every FAP
// type that it keeps, reads actions back, and replays both action banks of each allocated bank.
//
// The FAP types follow one another in the region, oldest first. Each has room for 24 action banks of the
// widest action present, and packs its actions at their own size. This is a stored layout and must not move.
//
// An action names its in-LIF by the number of the in-LIF's row in the table, which counts the rows of the
// banks before it on the chip's revision major. A chip whose banks have other sizes than those of the
// revision that the images are encoded for numbers the in-LIF otherwise: the readers answer as the revision
// that the status gives the type's entries numbers it, and a download sends such a chip each action that
// differs as a write of its own, and none that it cannot hold. On the second generation an action's format
// is that of its bank's database, which the bank status records; without the record such a chip is not sent
// the action.
#pragma once

#include "tcam/TcamDownload.h"
#include "tcam/TcamHwStatus.h"
#include "tcam/TcamTableBase.h"

namespace Hardware::VornTunnel {

class TunnelTerminationActionTable : public TcamTableBase {
  ZEL_TYPE(TunnelTerminationActionTable)
  ZEL_CONSTRUCTOR(TunnelTerminationActionTable, Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<AradTcamHwStatus> aradTcamHwStatus);
  ZEL_INPUT(aradTcamHwStatus, Ptr<AradTcamHwStatus>)

  // The one raises the range error for a FAP type that is not present, the other for one that the region
  // keeps no images of.
  U32 entrySizeForFapType(Vorn::FapType fapType) const;
  U32 entryByteOffset(U8 actionBank, U32 entryIndex, Vorn::FapType fapType) const;

  // An action does not record its database, whose format the reader must name.
  TcamActionInfo readAction(U8 bank, U32 entryIndex, bool isAction0, Vorn::FapType fapType,
                            VornTcam::Database db) const;
  // The in-LIF's offset, in the format of the IPv6 database and in that of the IPv4 one.
  U32 readShadow(U8 bank, U32 entryIndex, bool isAction0, Vorn::FapType fapType) const;
  U32 readV4ShadowEntry(U8 bank, U32 entryIndex, bool isAction0, Vorn::FapType fapType) const;
  // Of an IPv6 entry on the second generation.
  bool isVxlanEntry(U8 bank, U32 entryIndex, Vorn::FapType fapType) const;

  ZEL_FUNCTIONS(entrySizeForFapType, entryByteOffset, readShadow, readV4ShadowEntry, readAction, isVxlanEntry)

  TableType type() const override { return TableType::tunnelTerminationAction; }
  // The widest action present when the region was cut.
  U32 entrySize() const override { return laidOutActionSize(); }
  U32 size() const override;
  void clearShadow() override;
  void processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) override;
  Ptr<Quillix::SchanCmds> download(const Pilko::String& name, const Quillix::Fapmask& fapmask) const override;
  // A region without a tag was written by a build that encoded the first generation's actions for the oldest
  // revision major of it present; the chips are the same across an upgrade, so its actions are renumbered
  // from that major's in-LIF rows to those of the revision that the images are now encoded for.
  void carry(std::span<const U8> old, U32 oldTag) override;

 private:
  void renumberFirstGeneration(Vorn::FapRevMajor from);
  // Each first action of `from` names its in-LIF again, as `fapType` numbers it and, on the second
  // generation, in the format of its bank's database.
  void rebuildImagesOf(Vorn::FapType fapType, Vorn::FapType from) override;
  // The first action of an entry that `from` has, for the chips of the revision.
  std::optional<U32> rebuiltAction(U8 bank, U32 entryIndex, const Vorn::FapRevision& fapRev,
                                   Vorn::FapType from) const;
  Ptr<Quillix::SchanCmd> carriedWrite(Quillix::FapId fap, U8 bank, U32 entryIndex, bool isAction0) const;
  VornTcam::Database dbOf(U8 bank) const;
  U32 actionSizeNow() const override;
  U32 readLifOffset(const char* reader, U8 bank, U32 entryIndex, bool isAction0, Vorn::FapType fapType,
                    VornTcam::Database db) const;

  U32 imageSizeOf(Vorn::FapType fapType) const { return actionSizeOf(fapRevOf(fapType).major()); }
  // The in-LIF that an action encoded for `from` names, as a chip of `to` numbers it; nothing where that chip
  // lacks its row.
  std::optional<U32> lifOffsetOn(U32 lifOffset, Vorn::FapRevMajor from, Vorn::FapRevMajor to) const;
  bool takesImages(Vorn::FapRevMajor major) const;
  TcamDownload::ActionOn actionOn(Vorn::FapRevMajor major, Vorn::FapType fapType, U8 bank, bool isAction0,
                                  U32 entry) const;
};
ZEL_FACTORY(tunnelTerminationActionTableFactory, TunnelTerminationActionTable)

}  // namespace Hardware::VornTunnel
