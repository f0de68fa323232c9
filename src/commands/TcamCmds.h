// The commands of the TCAM banks and their action banks: the write of one row or one action, for a
// tunnel-termination entry or an IPv6 VRF-selection entry, and the download of a run of either.
//
// Each takes the shadow that mirrors it, which may be null. What a constructor does not take is set before
// the command is queued. A constructor raises the range error for a bank, an entry or an entry's content that
// a chip present cannot hold, so that neither a shadow nor a chip is given one.
#pragma once

#include "accessors/TcamActionTable.h"
#include "accessors/TcamBankTable.h"
#include "commands/FapMaskTypes.h"
#include "commands/Frame.h"
#include "platform/agent/VornLifIndex.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/chip/TcamDatabase.h"
#include "platform/schan/HwTableBase.h"
#include "types/TcamTypes.h"

namespace Hardware::VornTunnel {

// What the four single writes share. `bankId` is the TCAM bank, also for an action.
template <class Accessor>
class TcamWriteCmd : public EntryWriteCmd<Accessor> {
  ZEL_SLOTS(TcamWriteCmd)
  // An invalid entry is written as zeros.
  ZEL_INPUT(valid, bool)
  ZEL_INPUT(bankId, U8)
  ZEL_INPUT(entryIndex, U32)

  // A FAP whose bank is too short for the entry, or whose chip cannot hold it, is left out: one that came up
  // after the command was made.
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;

 protected:
  // Raises the range error where the chip cannot hold the entry, by the check that the command's maker runs
  // for the chips present.
  virtual void checkChip(const Vorn::FapRevision& /*fapRevision*/) const {}

  TcamWriteCmd(Ptr<Quillix::HwTableBase> table, const Quillix::Fapmask& fapmask,
               Ptr<const Vorn::Status> status, bool valid, U8 bankId, U32 entryIndex)
      : EntryWriteCmd<Accessor>(fapmask, std::move(status), Vorn::CoreInfo::allCores),
        valid_(valid),
        bankId_(bankId),
        entryIndex_(entryIndex) {
    this->tableIs(std::move(table));
  }
};

class TunnelTerminationTcamWriteCmd : public TcamWriteCmd<TcamBankTable> {
  ZEL_TYPE(TunnelTerminationTcamWriteCmd)
  ZEL_CONSTRUCTOR(TunnelTerminationTcamWriteCmd, Ptr<Quillix::HwTableBase> table,
                  const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status, bool valid, U8 bankId,
                  U32 entryIndex, TcamEntryType entryType, const Ip6TcamHwEntryInfo& ip6Info,
                  const GreTcamHwEntryInfo& greInfo, bool mask);
  ZEL_INPUT(entryType, TcamEntryType)
  ZEL_INPUT(ip6Info, Ip6TcamHwEntryInfo)
  ZEL_INPUT(greInfo, GreTcamHwEntryInfo)
  ZEL_ATTR(ip4Info, Ip4TcamHwEntryInfo, Ip4TcamHwEntryInfo(), .silent = true)
  // The write of a mask row goes to the first generation only.
  ZEL_INPUT(mask, bool)

  bool supportPerCoreWrite(ChipType chipType) const;
  ZEL_FUNCTIONS(supportPerCoreWrite)

  // The row alone, for the message and for the shadow alike.
  void writeRowToBuf(const Vorn::FapRevision& fapRevision, U8* buf) const;

  FapMaskTypes fapMaskTypesList() const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;

 private:
  void checkChip(const Vorn::FapRevision& fapRevision) const override;
  void traceEntry() const;
};
ZEL_FACTORY(tunnelTerminationTcamWriteCmdFactory, TunnelTerminationTcamWriteCmd)

class TunnelTerminationActionWriteCmd : public TcamWriteCmd<TcamActionTable> {
  ZEL_TYPE(TunnelTerminationActionWriteCmd)
  ZEL_CONSTRUCTOR(TunnelTerminationActionWriteCmd, Ptr<Quillix::HwTableBase> table,
                  const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status, bool valid, U8 bankId,
                  U32 entryIndex, bool isAction0);
  ZEL_INPUT(isAction0, bool)
  ZEL_ATTR(lifIndex, VornLifIndex, VornLifIndex(), .silent = true)
  ZEL_ATTR(db, VornTcam::Database, VornTcam::Database::none, .silent = true)
  ZEL_ATTR(v6VxlanTunnel, bool, false, .silent = true)
  ZEL_ATTR(vxlanTunnelType, TunnelTerminationVxlanTunnelType, TunnelTerminationVxlanTunnelType::v6VxlanTunnel,
           .silent = true)
  ZEL_ATTR(fapRevProperties, Ptr<const FapRevProperties>, nullptr, .silent = true)

  bool supportPerCoreWrite(ChipType chipType) const;
  ZEL_FUNCTIONS(supportPerCoreWrite)

  // Raises the range error for an action that a chip present cannot hold. What the constructor does not take
  // is only known when the shadow asks, which encodes with its own properties.
  void checkAction(const Ptr<const FapRevProperties>& shadowProperties) const;

  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;

 private:
  void checkChip(const Vorn::FapRevision& fapRevision) const override;
};
ZEL_FACTORY(tunnelTerminationActionWriteCmdFactory, TunnelTerminationActionWriteCmd)

// One half of an entry. The first generation has none: with one of its FAPs present a valid command cannot
// be made, nor one that goes to such a FAP.
class Ip6VrfSelectionTcamWriteCmd : public TcamWriteCmd<TcamBankTable> {
  ZEL_TYPE(Ip6VrfSelectionTcamWriteCmd)
  ZEL_CONSTRUCTOR(Ip6VrfSelectionTcamWriteCmd, Ptr<Quillix::HwTableBase> table,
                  const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status, bool valid, U8 bankId,
                  U32 entryIndex, const Ip6VrfSelectionTcamHwEntryInfo& ip6VrfSelectionInfo,
                  bool programSecondBank, bool mask);
  ZEL_INPUT(ip6VrfSelectionInfo, Ip6VrfSelectionTcamHwEntryInfo)
  ZEL_INPUT(programSecondBank, bool)
  ZEL_INPUT(mask, bool)

  FapMaskTypes fapMaskTypesList() const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;

 private:
  void checkChip(const Vorn::FapRevision& fapRevision) const override;
};
ZEL_FACTORY(ip6VrfSelectionTcamWriteCmdFactory, Ip6VrfSelectionTcamWriteCmd)

class Ip6VrfSelectionActionWriteCmd : public TcamWriteCmd<TcamActionTable> {
  ZEL_TYPE(Ip6VrfSelectionActionWriteCmd)
  ZEL_CONSTRUCTOR(Ip6VrfSelectionActionWriteCmd, Ptr<Quillix::HwTableBase> table,
                  const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status, bool valid, U8 bankId,
                  U32 entryIndex, bool isAction0, bool programSecondBank);
  ZEL_INPUT(isAction0, bool)
  ZEL_INPUT(programSecondBank, bool)
  ZEL_ATTR(ip6VrfSelectionActionInfo, Ip6VrfSelectionActionInfo, Ip6VrfSelectionActionInfo(), .silent = true)
  ZEL_ATTR(fapRevProperties, Ptr<const FapRevProperties>, nullptr, .silent = true)

  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;

 private:
  void checkChip(const Vorn::FapRevision& fapRevision) const override;
};
ZEL_FACTORY(ip6VrfSelectionActionWriteCmdFactory, Ip6VrfSelectionActionWriteCmd)

// What the two downloads share. They go to the FAPs of one type, which copy `count` images from `startIndex`
// images past `dmaAddr`.
//
// The images are those that the chips of the mask took when the command was made: a chip of another revision
// major may have banks of another size or number the in-LIFs otherwise. Such a chip, as one that replaced a
// FAP while the command waited on the ring, is left out, and is served by its own download.
class TcamBulkCmd : public Vorn::VornSchanCmdlet {
  ZEL_TYPE(TcamBulkCmd)
  ZEL_INPUT(fapType, Vorn::FapType)
  ZEL_INPUT(bankId, U8)
  ZEL_INPUT(startIndex, U32)
  ZEL_INPUT(count, U32)
  ZEL_INPUT(dmaAddr, U64)

  // Each core of the second generation has a TCAM of its own.
  void setCoreInfo();
  ZEL_FUNCTIONS(setCoreInfo)

  U32 dwc_write() const override { return SchanCmdletBuf::dmaDownloadWords; }
  FapMaskTypes fapMaskTypesList() const override { return fapTypeToFapMaskTypeList(fapType_); }
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;

 protected:
  TcamBulkCmd(Ptr<Quillix::HwTableBase> table, const Quillix::Fapmask& fapmask,
              Ptr<const Vorn::Status> status, Vorn::FapType fapType, U8 bankId, U32 startIndex, U32 count,
              U64 dmaAddr);

  // One past the last entry of the bank that the images land in.
  virtual U64 endEntry() const = 0;
  void fillSource(SchanCmdletBuf* buf, U32 imageSize, bool skipOddRows) const;

 private:
  // A bit for each revision major of the FAPs of the mask and the type present when the command was made.
  // None where there was no such FAP: the command then goes to any chip whose bank holds its run.
  U32 madeFor_ = 0;
};

// In the bank `startIndex` counts rows, two for each entry, also where the source has one image for each.
class TunnelTerminationTcamBulkCmd : public TcamBulkCmd {
  ZEL_TYPE(TunnelTerminationTcamBulkCmd)
  ZEL_CONSTRUCTOR(TunnelTerminationTcamBulkCmd, Ptr<Quillix::HwTableBase> table,
                  const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status, Vorn::FapType fapType,
                  U8 bankId, U32 startIndex, U32 count, U64 dmaAddr);

  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;

 private:
  U64 endEntry() const override;
};
ZEL_FACTORY(tunnelTerminationTcamBulkCmdFactory, TunnelTerminationTcamBulkCmd)

class TunnelTerminationActionBulkCmd : public TcamBulkCmd {
  ZEL_TYPE(TunnelTerminationActionBulkCmd)
  ZEL_CONSTRUCTOR(TunnelTerminationActionBulkCmd, Ptr<Quillix::HwTableBase> table,
                  const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status, Vorn::FapType fapType,
                  U8 bankId, U32 startIndex, U32 count, U64 dmaAddr, bool isAction0);
  ZEL_INPUT(isAction0, bool)

  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;

 private:
  U64 endEntry() const override { return U64{startIndex()} + count(); }
};
ZEL_FACTORY(tunnelTerminationActionBulkCmdFactory, TunnelTerminationActionBulkCmd)

}  // namespace Hardware::VornTunnel
