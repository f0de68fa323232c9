#include "tcam/Ip6VrfSelectionTables.h"

#include <algorithm>
#include <ranges>

#include "commands/Ip6VrfSelectionKeys.h"
#include "commands/TcamActions.h"
#include "commands/TcamCmds.h"
#include "tcam/TcamDownload.h"

ZEL_SOURCE("TcamTable")
ZEL_TRACE_FACILITY("TcamTable")

namespace Hardware::VornTunnel {

Ip6VrfSelectionTcamTable::Ip6VrfSelectionTcamTable(Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                                                   Ptr<const FapRevProperties> fapRevProperties,
                                                   Ptr<Ip6VrfSelectionTcamHwStatus> hwStatus)
    : TcamTableBase(std::move(name), std::move(vornStatus), std::move(fapRevProperties)),
      ip6VrfSelectionTcamHwStatus_(std::move(hwStatus)) {}

// Twice what the images need, but the stored layout of local memory depends on it.
U32 Ip6VrfSelectionTcamTable::size() const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  return numTcamShadowEntries() * VornTcam::numTcamBanks * tcamRowsPerEntry * combinedRowSize;
}

U32 Ip6VrfSelectionTcamTable::entryByteOffset(U16 bank, U32 index, bool mask, bool,
                                              Vorn::FapType fapType) const {
  if (mask) Zel::raise<Zel::RangeError>("a mask row of an IPv6 VRF selection not allowed");
  checkKeeps(fapType);
  const U32 offset = (bank * entriesOf(fapType) + index) * combinedRowSize;
  ZEL_TRACE(8, "Ip6VrfSelectionTcamTable::", __func__, " offset ", offset, " mask ", mask);
  return offset;
}

U32 Ip6VrfSelectionTcamTable::keptEntriesOf(Vorn::FapType fapType) const {
  return fapType == Vorn::fapTypeJericho2 ? laidOutEntriesOf(fapType) : 0;
}

void Ip6VrfSelectionTcamTable::clearShadow() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  TcamTableBase::clearShadow();
}

void Ip6VrfSelectionTcamTable::processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) {
  const auto& write = Pilko::checkedCast<Ip6VrfSelectionTcamWriteCmd>(*cmd);
  ZEL_TRACE(8, "Ip6VrfSelectionTcamTable::", __func__, " bank ", write.bankId(), " index ",
            write.entryIndex(), " valid: ", write.valid());
  if (write.mask()) return;
  for (const Vorn::FapType fapType : fapTypesHolding(write.bankId(), write.entryIndex())) {
    Image row{};
    ip6VrfSelectionTcamWriteEntryToBuf(fapRevOf(fapType), row.data(), write.valid(),
                                       write.programSecondBank(), write.ip6VrfSelectionInfo());
    const U32 offset = entryByteOffset(write.bankId(), write.entryIndex(), /*mask=*/false,
                                       write.programSecondBank(), fapType);
    doWriteTolvane(offset, row.data(), combinedRowSize);
    ZEL_TRACE(9, " write shadow:", fapType, " offset ", offset);
  }
}

Ip6VrfSelectionTcamHwEntryInfo Ip6VrfSelectionTcamTable::readShadow(U16 bank, U32 index,
                                                                    Vorn::FapType fapType) const {
  checkKept(bank, index, fapType, VornTcam::numTcamBanks - 1);  // and the next one
  const Vorn::FapRevision fapRev = fapRevOf(fapType);
  checkIp6VrfSelectionEntry(fapRev, /*valid=*/false, {});
  const auto readHalf = [&](bool isSecond) {
    return readImage(entryByteOffset(bank + isSecond, index, /*mask=*/false, isSecond, fapType),
                     combinedRowSize);
  };
  const Image first = readHalf(false);
  const Image second = readHalf(true);
  return ip6VrfSelectionTcamEntryDecode(fapRev, first.data(), first.data(), second.data(), second.data());
}

// A chip without images is sent empty rows, as the next start, which has none for it either, sends it.
Ptr<Quillix::SchanCmds> Ip6VrfSelectionTcamTable::download(const Pilko::String&,
                                                           const Quillix::Fapmask& fapmask) const {
  const auto emptyRow = [this](Quillix::FapId fap, U8 bank, U32 entry, bool) -> Ptr<Quillix::SchanCmd> {
    return ip6VrfSelectionTcamWriteCmdFactory(nullptr, Quillix::Fapmask{fap}, vornStatus(), /*valid=*/false,
                                              bank, entry, {}, bank % TcamDownload::bankPair,
                                              /*mask=*/false);
  };
  return TcamDownload(*this, fapmask, ip6VrfSelectionTcamHwStatus_->inuseTcamBankMap(),
                      TcamDownload::bankPair)
      .ofRows(
          {"Ip6VrfSelectionTcamTable::"},
          [this](U8 bank, Vorn::FapType fapType) {
            return entryByteOffset(bank, 0, /*mask=*/false, bank % TcamDownload::bankPair, fapType);
          },
          emptyRow);
}

Ip6VrfSelectionActionTable::Ip6VrfSelectionActionTable(Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                                                       Ptr<const FapRevProperties> fapRevProperties,
                                                       Ptr<Ip6VrfSelectionTcamHwStatus> hwStatus)
    : TcamTableBase(std::move(name), std::move(vornStatus), std::move(fapRevProperties)),
      ip6VrfSelectionTcamHwStatus_(std::move(hwStatus)) {}

U32 Ip6VrfSelectionActionTable::actionSizeNow() const {
  return std::ranges::min(majorsCutFor() | std::views::transform(actionSizeOf));
}

U32 Ip6VrfSelectionActionTable::size() const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  return numTcamShadowEntries() * numActionBanks * entrySize();
}

// Where the region was cut with a first-generation FAP present too, it has room for every action of the
// second generation as long as that one's banks are no larger than the first's.
U32 Ip6VrfSelectionActionTable::keptEntriesOf(Vorn::FapType fapType) const {
  if (fapType != Vorn::fapTypeJericho2) return 0;
  const U32 entries = laidOutEntriesOf(fapType);
  const bool fits = entries * imageSizeOf(fapType) <= (entriesBefore(fapType) + entries) * entrySize();
  return fits ? entries : 0;
}

U32 Ip6VrfSelectionActionTable::entryByteOffset(U32 index, U8 actionBank, Vorn::FapType fapType) const {
  checkKeeps(fapType);
  const U32 offset = (actionBank * entriesOf(fapType) + index) * imageSizeOf(fapType);
  ZEL_TRACE(8, "Ip6VrfSelectionActionTable::", __func__, " offset ", offset);
  return offset;
}

void Ip6VrfSelectionActionTable::clearShadow() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  TcamTableBase::clearShadow();
}

void Ip6VrfSelectionActionTable::processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) {
  const auto& write = Pilko::checkedCast<Ip6VrfSelectionActionWriteCmd>(*cmd);
  const U8 actionBank = getActionBankId(write.bankId(), write.isAction0());
  for (const Vorn::FapType fapType : fapTypesHolding(write.bankId(), write.entryIndex())) {
    Image action{};
    ip6VrfSelectionTcamActionWriteEntryToBuf(
        fapRevOf(fapType), action.data(), write.ip6VrfSelectionActionInfo(), vornStatus(), fapRevProperties(),
        write.valid(), write.isAction0(), write.programSecondBank());
    doWriteTolvane(entryByteOffset(write.entryIndex(), actionBank, fapType), action.data(),
                   imageSizeOf(fapType));
  }
}

Ip6VrfSelectionActionInfo Ip6VrfSelectionActionTable::readShadow(U16 bank, U32 index,
                                                                 Vorn::FapType fapType) const {
  ZEL_TRACE(8, "Ip6VrfSelectionActionTable::", __func__, " bank ", bank, " offset ", index);
  checkKept(bank, index, fapType);
  const Vorn::FapRevision fapRev = fapRevOf(fapType);
  checkIp6VrfSelectionAction(fapRev);
  const U32 length = imageSizeOf(fapType);
  const Image action =
      readImage(entryByteOffset(index, getActionBankId(bank, /*isAction0=*/true), fapType), length);
  return ip6VrfSelectionActionDecodeFromBuf(fapRev, action.data(), length);
}

// A chip without images is sent empty actions, as a fresh one holds them: no start has any for it.
Ptr<Quillix::SchanCmds> Ip6VrfSelectionActionTable::download(const Pilko::String&,
                                                             const Quillix::Fapmask& fapmask) const {
  const auto emptyAction = [this](Quillix::FapId fap, U8 bank, U32 entry,
                                  bool isAction0) -> Ptr<Quillix::SchanCmd> {
    return ip6VrfSelectionActionWriteCmdFactory(nullptr, Quillix::Fapmask{fap}, vornStatus(), /*valid=*/false,
                                                bank, entry, isAction0, bank % TcamDownload::bankPair);
  };
  return TcamDownload(*this, fapmask, ip6VrfSelectionTcamHwStatus_->inuseTcamBankMap(),
                      TcamDownload::bankPair)
      .ofActions(
          {"Ip6VrfSelectionActionTable::"},
          [this](U8 actionBank, Vorn::FapType fapType) { return entryByteOffset(0, actionBank, fapType); },
          emptyAction);
}

}  // namespace Hardware::VornTunnel
