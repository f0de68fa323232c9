// The shadow of the tunnel-termination actions. It mirrors each TunnelTerminationActionWriteCmd for every FAP
// type present, reads actions back, and replays both action banks of each allocated bank.
//
// The FAP types follow one another in the region, oldest first. Each has room for 24 action banks of the
// widest action present, and packs its actions at their own size. This is a stored layout and must not move.
#pragma once

#include "tcam/TcamHwStatus.h"
#include "tcam/TcamTableBase.h"

namespace Hardware::VornTunnel {

class TunnelTerminationActionTable : public TcamTableBase {
  ZEL_TYPE(TunnelTerminationActionTable)
  ZEL_CONSTRUCTOR(TunnelTerminationActionTable, Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<AradTcamHwStatus> aradTcamHwStatus);
  ZEL_INPUT(aradTcamHwStatus, Ptr<AradTcamHwStatus>)

  // Both raise the range error for a FAP type that is not present.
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

 private:
  U32 actionSizeNow() const override;
  U32 readLifOffset(const char* reader, U8 bank, U32 entryIndex, bool isAction0, Vorn::FapType fapType,
                    VornTcam::Database db) const;
};
ZEL_FACTORY(tunnelTerminationActionTableFactory, TunnelTerminationActionTable)

}  // namespace Hardware::VornTunnel
