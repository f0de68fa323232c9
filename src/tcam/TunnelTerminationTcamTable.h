// The shadow of the tunnel-termination TCAM. It mirrors each TunnelTerminationTcamWriteCmd for every FAP type
// that it keeps, reads entries back, and replays the allocated banks.
//
// The FAP types follow one another in the region, oldest first. Each has room for 12 banks of 48 bytes an
// entry, though the second generation packs its entries at 44. This is a stored layout and must not move.
#pragma once

#include <optional>

#include "tcam/TcamHwStatus.h"
#include "tcam/TcamTableBase.h"

namespace Hardware::VornTunnel {

class TunnelTerminationTcamWriteCmd;

class TunnelTerminationTcamTable : public TcamTableBase {
  ZEL_TYPE(TunnelTerminationTcamTable)
  ZEL_CONSTRUCTOR(TunnelTerminationTcamTable, Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<AradTcamHwStatus> aradTcamHwStatus);
  ZEL_INPUT(aradTcamHwStatus, Ptr<AradTcamHwStatus>)

  // The second generation has no mask row to ask for, and a FAP type that the region keeps no images of no
  // row at all.
  virtual U32 entryByteOffset(U8 bank, U32 entryIndex, bool mask, Vorn::FapType fapType) const;

  TcamHwShadowEntry readShadow(TcamEntryType entryType, U8 bank, U32 entryIndex, Vorn::FapType fapType) const;
  TcamHwShadowEntry tcamEntryShadow(TcamEntryType entryType, Ulo::TcamIndexMgr::TcamIndex tcamIndex,
                                    Vorn::FapType fapType) const;

  // The top bits of an entry's key, at most 32. They are 0 where they are not compared, in an invalid entry,
  // and on the first generation.
  U32 getPrefixBits(U8 bank, U32 entryIndex, const Vorn::FapRevision& fapRev, U8 prefixLen) const;
  // Whether the entry has the prefix of that database. Never in a system with first-generation FAPs.
  bool isV4TcamEntry(U8 bank, U32 entryIndex) const;
  bool isV6TcamEntry(U8 bank, U32 entryIndex) const;

  ZEL_FUNCTIONS(entryByteOffset, getPrefixBits, isV4TcamEntry, isV6TcamEntry, readShadow, tcamEntryShadow)

  TableType type() const override { return TableType::tunnelTerminationTcam; }
  U32 entrySize() const override { return separateRowSize; }
  U32 size() const override;
  void clearShadow() override;
  void processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) override;
  Ptr<Quillix::SchanCmds> download(const Pilko::String& name, const Quillix::Fapmask& fapmask) const override;
  // An entry whose rows no write makes together, as a kill between the stores of its data row and its mask
  // row can leave them, is cleared in the images of every FAP type, as a delete leaves it, with a trace: the
  // chips are sent none of it, and the agent places it again.
  void takeUp() override;

 protected:
  // The size of a region that keeps `banks` banks of each FAP type, and an offset in it.
  U32 sizeOfBanks(U8 banks) const;
  U32 offsetInBanks(U8 banks, U8 bank, U32 entryIndex, bool mask, Vorn::FapType fapType) const;

 private:
  static constexpr U32 rowPairSize = tcamRowsPerEntry * separateRowSize;

  bool hasPrefixOf(TcamEntryType entryType, U8 bank, U32 entryIndex) const;
  void mirror(const TunnelTerminationTcamWriteCmd& write, Vorn::FapType fapType);

  // An entry's encoding is told by its bank's database, and within the IPv4 one by whether the key compares
  // the database's prefix, which GRE keys do not; the second generation's IPv6 keys show their own kind.
  void rebuildImagesOf(Vorn::FapType fapType, Vorn::FapType from) override;
  std::optional<TcamHwShadowEntry> storedEntry(U8 bank, U32 entryIndex, Vorn::FapType fapType) const;
  Ptr<Quillix::SchanCmd> carriedWrite(Quillix::FapId fap, U8 bank, U32 entryIndex, bool mask) const;
  std::optional<TcamEntryType> storedTypeOf(U8 bank, U32 entryIndex, Vorn::FapType fapType) const;
  bool rebuild(const TcamHwShadowEntry& entry, U8 bank, U32 entryIndex, Vorn::FapType fapType);
  void clear(U8 bank, U32 entryIndex, Vorn::FapType torn);
};
ZEL_FACTORY(tunnelTerminationTcamTableFactory, TunnelTerminationTcamTable)

}  // namespace Hardware::VornTunnel
