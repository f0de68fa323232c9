// Wipes the tunnel-termination TCAM. Its shadow is one bank of invalid entries for each FAP type, and its
// download copies that over every allocated bank.
#pragma once

#include "tcam/TunnelTerminationTcamTable.h"

namespace Hardware::VornTunnel {

class TcamZeroTable : public TunnelTerminationTcamTable {
  ZEL_TYPE(TcamZeroTable)
  ZEL_CONSTRUCTOR(TcamZeroTable, Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<AradTcamHwStatus> aradTcamHwStatus);
  // The entries that the agent has taken over in a restart. The download spares them, unless the system has
  // first-generation FAPs.
  ZEL_SET(syncedRestartEntry, Ulo::TcamIndexMgr::TcamIndex)

  // Writes the invalid entries, but not their mask rows. The shadow memory must have been laid out.
  void doInitShadow();
  ZEL_FUNCTIONS(doInitShadow)

  U32 size() const override;
  // The same in every bank.
  U32 entryByteOffset(U8 bank, U32 entryIndex, bool mask, Vorn::FapType fapType) const override;
  Ptr<Quillix::SchanCmds> download(const Pilko::String& name, const Quillix::Fapmask& fapmask) const override;
  // Its images are invalid entries alone, each written in one store, which no kill can tear.
  void takeUp() override {}

 private:
  static constexpr U8 shadowBanks = 1;

  // One command for each run of the first `entries` entries of the bank that are not synced.
  void doEnqRuns(Quillix::SchanCmds& batch, const Quillix::Fapmask& fapmask, U8 bank, Vorn::FapType fapType,
                 U32 entries) const;
};

}  // namespace Hardware::VornTunnel
