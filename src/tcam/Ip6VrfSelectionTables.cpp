#include "tcam/Ip6VrfSelectionTables.h"

#include <algorithm>
#include <cstring>
#include <ranges>

#include "accessors/TcamActionTable.h"
#include "commands/Ip6VrfSelectionKeys.h"
#include "commands/TcamActions.h"
#include "commands/TcamCmds.h"
#include "commands/TcamRow.h"
#include "tcam/TcamDownload.h"

ZEL_SOURCE("TcamTable")
ZEL_TRACE_FACILITY("TcamTable")

namespace Hardware::VornTunnel {
namespace {

constexpr Vorn::FapType jericho2 = Vorn::fapTypeJericho2;
constexpr U32 actionWordSize = sizeof(U32);

// The entries of a bank of the Jericho2, by which its images count in any region, where the banks laid out
// have as many: then both tables have room for its images. 0 where the region keeps none.
U32 jericho2EntriesWithin(const FapRevProperties& properties, U32 laidOut) {
  if (!properties.typePropertiesHas(jericho2)) return 0;
  const U32 entries = properties.of(jericho2).tcamEntriesPerBank();
  return entries <= laidOut ? entries : 0;
}

}  // namespace

Ip6VrfSelectionTcamTable::Ip6VrfSelectionTcamTable(Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                                                   Ptr<const FapRevProperties> fapRevProperties,
                                                   Ptr<Ip6VrfSelectionTcamHwStatus> hwStatus)
    : TcamTableBase(std::move(name), std::move(vornStatus), std::move(fapRevProperties)),
      ip6VrfSelectionTcamHwStatus_(std::move(hwStatus)) {}

// Twice what the images of the types laid out would need, so that a region cut for a Jericho alone has room
// for a Jericho2's; the stored layout of local memory depends on it.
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
  return fapType == jericho2 ? jericho2EntriesWithin(*fapRevProperties(), numTcamShadowEntries()) : 0;
}

void Ip6VrfSelectionTcamTable::clearShadow() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  TcamTableBase::clearShadow();
}

void Ip6VrfSelectionTcamTable::processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) {
  const auto& write = Pilko::checkedCast<Ip6VrfSelectionTcamWriteCmd>(*cmd);
  ZEL_TRACE(8, "Ip6VrfSelectionTcamTable::", __func__, " bank ", write.bankId(), " index ",
            write.entryIndex(), " valid: ", write.valid());
  ZEL_ASSERT(write.bankId() < VornTcam::numTcamBanks);
  if (write.mask() || write.entryIndex() >= keptEntriesOf(jericho2)) return;
  const Vorn::FapRevision fapRev = fapRevOf(jericho2);
  Image row{};
  ip6VrfSelectionTcamWriteEntryToBuf(fapRev, row.data(), write.valid(), write.programSecondBank(),
                                     write.ip6VrfSelectionInfo());
  const U32 offset = entryByteOffset(write.bankId(), write.entryIndex(), /*mask=*/false,
                                     write.programSecondBank(), jericho2);
  // An entry is valid where both its halves are, and its second half follows the first. A valid first half
  // beside the second half of the entry that it replaces would make an entry that nobody wrote, so that half
  // is made invalid first, as a delete writes it.
  if (!write.programSecondBank() && write.bankId() + 1 < VornTcam::numTcamBanks &&
      tcamRowAt(fapRev, row.data()).tcamCpuCmdValid() == validBitsValue) {
    const U32 second = entryByteOffset(write.bankId() + 1, write.entryIndex(), /*mask=*/false,
                                       /*programSecondBank=*/true, jericho2);
    if (tcamRowAt(fapRev, readImage(second, combinedRowSize).data()).tcamCpuCmdValid() != 0) {
      Image invalid{};
      ip6VrfSelectionTcamWriteEntryToBuf(fapRev, invalid.data(), /*valid=*/false, /*programSecondBank=*/true,
                                         {});
      doWriteTolvane(second, invalid.data(), combinedRowSize);
    }
  }
  doWriteTolvane(offset, row.data(), combinedRowSize);
  ZEL_TRACE(9, " write shadow:", jericho2, " offset ", offset);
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

// Its rows and its actions are kept together, so that no chip is sent a valid row without its action.
U32 Ip6VrfSelectionActionTable::keptEntriesOf(Vorn::FapType fapType) const {
  return fapType == jericho2 ? jericho2EntriesWithin(*fapRevProperties(), numTcamShadowEntries()) : 0;
}

// The region has room for the words wherever it keeps the rows, since no action is narrower than a word.
U32 Ip6VrfSelectionActionTable::imageSizeIn(U64 bytes, U32 laidOut) const {
  const U64 actions = U64{jericho2EntriesWithin(*fapRevProperties(), laidOut)} * numActionBanks;
  if (actions == 0) return 0;
  const U32 own = actionSizeOf(fapRevOf(jericho2).major());
  if (actions * own <= bytes) return own;
  return actions * actionWordSize <= bytes ? actionWordSize : 0;
}

bool Ip6VrfSelectionActionTable::keepsWordsAlone() const {
  const U32 size = imageSize();
  return size != 0 && size < actionSizeOf(fapRevOf(jericho2).major());
}

U32 Ip6VrfSelectionActionTable::wordIn(std::span<const U8> image) const {
  if (image.size() == actionWordSize) {
    U32 word = 0;
    std::memcpy(&word, image.data(), sizeof word);
    return word;
  }
  Image bytes{};
  std::ranges::copy(image, bytes.begin());
  return TcamActionTable(fapRevOf(jericho2).chipType(), bytes.data(), image.size(), /*existing=*/true,
                         defaultVariant)
      .action();
}

U32 Ip6VrfSelectionActionTable::wordAt(U32 offset) const {
  const U32 length = imageSize();
  const Image image = readImage(offset, length);
  return wordIn(std::span(image).first(length));
}

void Ip6VrfSelectionActionTable::wordIs(U32 offset, U32 word) {
  const U32 length = imageSize();
  Image image{};
  if (length == actionWordSize) {
    std::memcpy(image.data(), &word, sizeof word);
  } else {
    TcamActionTable(fapRevOf(jericho2).chipType(), image.data(), length, /*existing=*/false, defaultVariant)
        .actionIs(word);
  }
  doWriteTolvane(offset, image.data(), length);
}

U32 Ip6VrfSelectionActionTable::entryByteOffset(U32 index, U8 actionBank, Vorn::FapType fapType) const {
  checkKeeps(fapType);
  const U32 offset = (actionBank * entriesOf(fapType) + index) * imageSize();
  ZEL_TRACE(8, "Ip6VrfSelectionActionTable::", __func__, " offset ", offset);
  return offset;
}

// Each action keeps its place, whatever size the two regions give it.
void Ip6VrfSelectionActionTable::carryShared(std::span<const U8> old, U32 oldEntries) {
  const U32 from = imageSizeIn(old.size(), oldEntries);
  const U32 to = imageSize();
  const U64 actions = from == 0 || to == 0 ? 0 : U64{keptEntriesOf(jericho2)} * numActionBanks;
  for (U64 action = 0; action < actions; ++action) {
    wordIs(action * to, wordIn(old.subspan(action * from, from)));
  }
  traceDropped(old.subspan(actions * from), std::max(from, actionWordSize));
}

void Ip6VrfSelectionActionTable::clearShadow() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  TcamTableBase::clearShadow();
}

void Ip6VrfSelectionActionTable::processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) {
  const auto& write = Pilko::checkedCast<Ip6VrfSelectionActionWriteCmd>(*cmd);
  ZEL_ASSERT(write.bankId() < VornTcam::numTcamBanks);
  if (write.entryIndex() >= keptEntriesOf(jericho2)) return;
  const Vorn::FapRevision fapRev = fapRevOf(jericho2);
  Image action{};
  ip6VrfSelectionTcamActionWriteEntryToBuf(fapRev, action.data(), write.ip6VrfSelectionActionInfo(),
                                           vornStatus(), fapRevProperties(), write.valid(), write.isAction0(),
                                           write.programSecondBank());
  const U8 actionBank = getActionBankId(write.bankId(), write.isAction0());
  wordIs(entryByteOffset(write.entryIndex(), actionBank, jericho2),
         wordIn(std::span(action).first(actionSizeOf(fapRev.major()))));
}

Ip6VrfSelectionActionInfo Ip6VrfSelectionActionTable::readShadow(U16 bank, U32 index,
                                                                 Vorn::FapType fapType) const {
  ZEL_TRACE(8, "Ip6VrfSelectionActionTable::", __func__, " bank ", bank, " offset ", index);
  checkKept(bank, index, fapType);
  const Vorn::FapRevision fapRev = fapRevOf(fapType);
  checkIp6VrfSelectionAction(fapRev);
  return decodeIp6VrfSelectionTcamAction(
      fapRev.chipType(), wordAt(entryByteOffset(index, getActionBankId(bank, /*isAction0=*/true), fapType)));
}

// A chip without images is sent empty actions, as a fresh one holds them: no start has any for it. Where the
// region keeps the words alone, each action goes as a write of its word.
Ptr<Quillix::SchanCmds> Ip6VrfSelectionActionTable::download(const Pilko::String&,
                                                             const Quillix::Fapmask& fapmask) const {
  const auto emptyAction = [this](Quillix::FapId fap, U8 bank, U32 entry,
                                  bool isAction0) -> Ptr<Quillix::SchanCmd> {
    return ip6VrfSelectionActionWriteCmdFactory(nullptr, Quillix::Fapmask{fap}, vornStatus(), /*valid=*/false,
                                                bank, entry, isAction0, bank % TcamDownload::bankPair);
  };
  const TcamDownload::Recoder words{
      [](Vorn::FapRevMajor) { return false; },
      [this](Vorn::FapRevMajor, Vorn::FapType fapType, U8 bank, bool isAction0, U32 entry) {
        const U32 word = wordAt(entryByteOffset(entry, getActionBankId(bank, isAction0), fapType));
        return TcamDownload::ActionOn{.asImaged = false, .word = word};
      }};
  return TcamDownload(*this, fapmask, ip6VrfSelectionTcamHwStatus_->inuseTcamBankMap(),
                      TcamDownload::bankPair)
      .ofActions(
          {"Ip6VrfSelectionActionTable::"},
          [this](U8 actionBank, Vorn::FapType fapType) { return entryByteOffset(0, actionBank, fapType); },
          emptyAction, keepsWordsAlone() ? &words : nullptr);
}

}  // namespace Hardware::VornTunnel
