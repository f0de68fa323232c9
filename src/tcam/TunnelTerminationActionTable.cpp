#include "tcam/TunnelTerminationActionTable.h"

#include "commands/TcamActions.h"
#include "commands/TcamCmds.h"
#include "tcam/TcamDownload.h"

ZEL_SOURCE("TcamTable")
ZEL_TRACE_FACILITY("TcamTable")

namespace Hardware::VornTunnel {

using VornTcam::Database;

TunnelTerminationActionTable::TunnelTerminationActionTable(Pilko::String name,
                                                           Ptr<const Vorn::Status> vornStatus,
                                                           Ptr<const FapRevProperties> fapRevProperties,
                                                           Ptr<AradTcamHwStatus> aradTcamHwStatus)
    : TcamTableBase(std::move(name), std::move(vornStatus), std::move(fapRevProperties)),
      aradTcamHwStatus_(std::move(aradTcamHwStatus)) {}

U32 TunnelTerminationActionTable::actionSizeNow() const {
  return Vorn::maxForFapRevMajors(vornStatus(), Vorn::fapTypeUnknown, actionSizeOf);
}

U32 TunnelTerminationActionTable::entrySizeForFapType(Vorn::FapType fapType) const {
  checkPresent(fapType);
  return actionSizeOf(fapRevOf(fapType).major());
}

U32 TunnelTerminationActionTable::size() const {
  ZEL_TRACE(8, "TunnelTerminationActionTable::", __func__);
  return numTcamShadowEntries() * numActionBanks * entrySize();
}

U32 TunnelTerminationActionTable::entryByteOffset(U8 actionBank, U32 entryIndex,
                                                  Vorn::FapType fapType) const {
  const U32 actionSize = entrySizeForFapType(fapType);  // first: it refuses a FAP type not present
  const U32 offset = entriesBefore(fapType) * numActionBanks * entrySize() +
                     (actionBank * entriesOf(fapType) + entryIndex) * actionSize;
  ZEL_TRACE(9, "TunnelTerminationActionTable::", __func__, " byteOffset ", Zel::Hex{offset});
  return offset;
}

void TunnelTerminationActionTable::clearShadow() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  TcamTableBase::clearShadow();
}

void TunnelTerminationActionTable::processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) {
  const auto& write = Pilko::checkedCast<TunnelTerminationActionWriteCmd>(*cmd);
  ZEL_TRACE(8, "TunnelTerminationActionTable::", __func__, " bank ", write.bankId(), " isAction0 ",
            write.isAction0(), " index ", write.entryIndex(), " valid: ", write.valid());
  write.checkAction(fapRevProperties());
  const U8 actionBank = getActionBankId(write.bankId(), write.isAction0());
  for (const Vorn::FapType fapType : fapTypesHolding(write.bankId(), write.entryIndex())) {
    Image action{};
    tcamActionWriteEntryToBuf(fapRevOf(fapType), action.data(), write.lifIndex(), write.inLifLayout(),
                              fapRevProperties(), write.db(), write.v6VxlanTunnel(), write.vxlanTunnelType(),
                              write.valid(), write.isAction0());
    doWriteTolvane(entryByteOffset(actionBank, write.entryIndex(), fapType), action.data(),
                   entrySizeForFapType(fapType));
  }
}

TcamActionInfo TunnelTerminationActionTable::readAction(U8 bank, U32 entryIndex, bool isAction0,
                                                        Vorn::FapType fapType, Database db) const {
  checkKept(bank, entryIndex, fapType);
  const U32 length = entrySizeForFapType(fapType);
  const Image action =
      readImage(entryByteOffset(getActionBankId(bank, isAction0), entryIndex, fapType), length);
  return tcamActionDecodeFromBuf(fapRevOf(fapType), action.data(), length, db);
}

U32 TunnelTerminationActionTable::readShadow(U8 bank, U32 entryIndex, bool isAction0,
                                             Vorn::FapType fapType) const {
  return readLifOffset(__func__, bank, entryIndex, isAction0, fapType, Database::ip6TunnelTermination);
}

U32 TunnelTerminationActionTable::readV4ShadowEntry(U8 bank, U32 entryIndex, bool isAction0,
                                                    Vorn::FapType fapType) const {
  return readLifOffset(__func__, bank, entryIndex, isAction0, fapType, Database::ip4TunnelTermination);
}

U32 TunnelTerminationActionTable::readLifOffset(const char* reader, U8 bank, U32 entryIndex, bool isAction0,
                                                Vorn::FapType fapType, Database db) const {
  const U32 lifOffset = readAction(bank, entryIndex, isAction0, fapType, db).lifOffset();
  ZEL_TRACE(0, reader, ": bankId=", bank, " entryIndex=", entryIndex, " fapType = ", fapType,
            "actionVal=", lifOffset);
  return lifOffset;
}

bool TunnelTerminationActionTable::isVxlanEntry(U8 bank, U32 entryIndex, Vorn::FapType fapType) const {
  if (fapType != Vorn::fapTypeJericho2)
    Zel::raise<Zel::RangeError>("a VXLAN entry of ", fapType, " not allowed");
  const TcamActionInfo action =
      readAction(bank, entryIndex, /*isAction0=*/true, fapType, Database::ip6TunnelTermination);
  return action.vxlanTunnelType() != TunnelTerminationVxlanTunnelType::v6VxlanTunnelNone;
}

Ptr<Quillix::SchanCmds> TunnelTerminationActionTable::download(const Pilko::String&,
                                                               const Quillix::Fapmask& fapmask) const {
  return TcamDownload(*this, fapmask, aradTcamHwStatus_->inuseTcamBankMap())
      .ofActions(
          {"TunnelTerminationActionTable", "TunnelTerminationActionTable::", "TunnelTerminationAction::"},
          [this](U8 actionBank, Vorn::FapType fapType) { return entryByteOffset(actionBank, 0, fapType); });
}

}  // namespace Hardware::VornTunnel
