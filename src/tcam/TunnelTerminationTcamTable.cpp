#include "tcam/TunnelTerminationTcamTable.h"

#include <algorithm>
#include <cstring>

#include "commands/TcamCmds.h"
#include "commands/TcamRow.h"
#include "commands/TcamUtils.h"
#include "commands/TunnelTerminationKeys.h"
#include "platform/chip/TcamDatabase.h"
#include "tcam/TcamDownload.h"

ZEL_SOURCE("TcamTable")
ZEL_TRACE_FACILITY("TcamTable")

namespace Hardware::VornTunnel {
namespace {

void traceWrite(const TunnelTerminationTcamWriteCmd& cmd) {
  ZEL_TRACE(8, "TunnelTerminationTcamTable::", "processWriteCmd", " bank ", cmd.bankId(), " index ",
            cmd.entryIndex(), " valid: ", cmd.valid(), " entryType: ", cmd.entryType());
  const TcamEncoding encoding = encodingOf(cmd.entryType());
  if (encoding == TcamEncoding::gre) {
    ZEL_TRACE(8, " localTepIp: ", cmd.greInfo().localTepIp(), " remoteTepIp: ", cmd.greInfo().remoteTepIp(),
              " mask: ", cmd.mask());
  } else if (encoding == TcamEncoding::ip4) {
    ZEL_TRACE(8, " ip4Info: ", cmd.ip4Info(), " mask: ", cmd.mask());
  } else if (encoding == TcamEncoding::ip6 &&
             cmd.entryType() != TcamEntryType::tcamEntryTypeIp6VrfSelection) {
    ZEL_TRACE(8, " ip6Prefix: ", cmd.ip6Info().ip6Prefix(), " mask: ", cmd.mask());
  }
}

}  // namespace

TunnelTerminationTcamTable::TunnelTerminationTcamTable(Pilko::String name, Ptr<const Vorn::Status> vornStatus,
                                                       Ptr<const FapRevProperties> fapRevProperties,
                                                       Ptr<AradTcamHwStatus> aradTcamHwStatus)
    : TcamTableBase(std::move(name), std::move(vornStatus), std::move(fapRevProperties)),
      aradTcamHwStatus_(std::move(aradTcamHwStatus)) {}

U32 TunnelTerminationTcamTable::size() const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  return sizeOfBanks(VornTcam::numTcamBanks);
}

U32 TunnelTerminationTcamTable::sizeOfBanks(U8 banks) const {
  return numTcamShadowEntries() * banks * rowPairSize;
}

U32 TunnelTerminationTcamTable::entryByteOffset(U8 bank, U32 entryIndex, bool mask,
                                                Vorn::FapType fapType) const {
  return offsetInBanks(VornTcam::numTcamBanks, bank, entryIndex, mask, fapType);
}

U32 TunnelTerminationTcamTable::offsetInBanks(U8 banks, U8 bank, U32 entryIndex, bool mask,
                                              Vorn::FapType fapType) const {
  checkKeeps(fapType);
  const U32 entry = bank * entriesOf(fapType) + entryIndex;
  U32 offset = entriesBefore(fapType) * banks * rowPairSize;
  if (fapType == Vorn::fapTypeJericho2) {
    if (mask) Zel::raise<Zel::RangeError>("a mask row of ", fapType, " not allowed");
    offset += entry * combinedRowSize;
  } else {
    offset += entry * rowPairSize + (mask ? separateRowSize : 0);
  }
  ZEL_TRACE(8, "TunnelTerminationTcamTable::", "entryByteOffset", " offset ", offset, " mask ", mask);
  return offset;
}

void TunnelTerminationTcamTable::clearShadow() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  TcamTableBase::clearShadow();
}

void TunnelTerminationTcamTable::processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) {
  const auto& write = Pilko::checkedCast<TunnelTerminationTcamWriteCmd>(*cmd);
  traceWrite(write);
  for (const Vorn::FapType fapType : fapTypesHolding(write.bankId(), write.entryIndex())) {
    mirror(write, fapType);
  }
}

void TunnelTerminationTcamTable::mirror(const TunnelTerminationTcamWriteCmd& write, Vorn::FapType fapType) {
  if (write.mask() && fapType == Vorn::fapTypeJericho2) return;
  ZEL_SASSERT_AS(encodingOf(write.entryType()) != TcamEncoding::none, "false",
                 "entrytype is not supported: ", write.entryType());
  const Vorn::FapRevision fapRev = fapRevOf(fapType);
  Image row{};
  if (passes(
          [&] { checkTunnelTerminationEntry(fapRev, write.entryType(), write.valid(), write.ip6Info()); })) {
    write.writeRowToBuf(fapRev, row.data());
  }
  const U32 offset = entryByteOffset(write.bankId(), write.entryIndex(), write.mask(), fapType);
  // The data row says whether the entry is valid, and the mask row that follows it completes the entry. A
  // valid data row beside the mask row of the entry that it replaces would make an entry that nobody wrote,
  // so that mask row goes first: until the new one lands the rows are those of no write, which a start
  // clears.
  if (fapType != Vorn::fapTypeJericho2 && !write.mask() &&
      tcamRowAt(fapRev, row.data()).tcamCpuCmdValid() == validBitsValue) {
    const U32 maskOffset = entryByteOffset(write.bankId(), write.entryIndex(), /*mask=*/true, fapType);
    if (tcamRowAt(fapRev, readImage(maskOffset, separateRowSize).data()).tcamCpuCmdValid() != 0) {
      doFillTolvane(maskOffset, 0, separateRowSize);
    }
  }
  doWriteTolvane(offset, row.data(), rowSizeOf(fapType));
  ZEL_TRACE(9, " write shadow:", fapType, " offset ", offset);
}

void TunnelTerminationTcamTable::rebuildImagesOf(Vorn::FapType fapType, Vorn::FapType from) {
  for (U8 bank = 0; bank < VornTcam::numTcamBanks; ++bank) {
    for (U32 entryIndex = 0; entryIndex < entriesOf(from); ++entryIndex) {
      const U32 offset = entryByteOffset(bank, entryIndex, /*mask=*/false, from);
      if (!holdsImage(offset, rowSizeOf(from)) &&
          (from == Vorn::fapTypeJericho2 || !holdsImage(offset + separateRowSize, separateRowSize))) {
        continue;
      }
      const std::optional<TcamHwShadowEntry> entry = storedEntry(bank, entryIndex, from);
      if (entry && entryIndex < entriesOf(fapType) && rebuild(*entry, bank, entryIndex, fapType)) continue;
      ZEL_TRACE(0, name(), ": entry ", entryIndex, " of bank ", bank, " that ", from,
                " holds is not made for ", fapType,
                (entry ? ", which cannot hold it" : ", as its database is not known"),
                "; it is dropped there");
    }
  }
}

// A bank is read whole, and only a data row that holds anything can be torn: most places hold none.
void TunnelTerminationTcamTable::takeUp() {
  static constexpr Image zeros{};
  std::vector<U8> images;
  for (const Vorn::FapType fapType : fapTypesKept()) {
    const Vorn::FapRevision fapRev = fapRevOf(fapType);
    const bool jericho2 = fapType == Vorn::fapTypeJericho2;
    const U32 stride = jericho2 ? combinedRowSize : rowPairSize;
    const U32 rowSize = rowSizeOf(fapType);
    const U32 entries = entriesOf(fapType);
    images.resize(U64{entries} * stride);
    for (U8 bank = 0; bank < VornTcam::numTcamBanks; ++bank) {
      doReadTolvane(entryByteOffset(bank, 0, /*mask=*/false, fapType), images.data(), images.size());
      for (U32 entryIndex = 0; entryIndex < entries; ++entryIndex) {
        const U8* const dataRow = &images[U64{entryIndex} * stride];
        if (std::memcmp(dataRow, zeros.data(), rowSize) == 0) continue;
        const U8* const maskRow = jericho2 ? dataRow : dataRow + separateRowSize;
        if (tunnelTerminationTcamRowsDecodable(fapRev, dataRow, maskRow)) continue;
        ZEL_TRACE(0, name(), ": entry ", entryIndex, " of bank ", bank, " on ", fapType,
                  " holds rows that no write makes together; it is cleared");
        clear(bank, entryIndex, fapType);
      }
    }
  }
}

// The torn images go last, so that a start killed on the way finds them still, and clears the entry again.
// Where no invalid entry can be made there, no chip present has the place, and zeros are sent as empty.
void TunnelTerminationTcamTable::clear(U8 bank, U32 entryIndex, Vorn::FapType torn) {
  const TcamHwShadowEntry invalid(/*valid=*/false, TcamEntryType::tcamEntryTypeGreTunnel);
  std::vector<Vorn::FapType> fapTypes = fapTypesHolding(bank, entryIndex);
  if (const auto at = std::ranges::find(fapTypes, torn); at != fapTypes.end())
    std::rotate(at, at + 1, fapTypes.end());
  for (const Vorn::FapType fapType : fapTypes) {
    if (rebuild(invalid, bank, entryIndex, fapType)) continue;
    const U32 offset = entryByteOffset(bank, entryIndex, /*mask=*/false, fapType);
    doFillTolvane(offset, 0, fapType == Vorn::fapTypeJericho2 ? combinedRowSize : rowPairSize);
  }
}

std::optional<TcamHwShadowEntry> TunnelTerminationTcamTable::storedEntry(U8 bank, U32 entryIndex,
                                                                         Vorn::FapType fapType) const {
  const Vorn::FapRevision fapRev = fapRevOf(fapType);
  const U32 offset = entryByteOffset(bank, entryIndex, /*mask=*/false, fapType);
  const Image dataRow = readImage(offset, rowSizeOf(fapType));
  const Image maskRow =
      fapType == Vorn::fapTypeJericho2 ? dataRow : readImage(offset + separateRowSize, separateRowSize);
  if (!tunnelTerminationTcamRowsDecodable(fapRev, dataRow.data(), maskRow.data())) return std::nullopt;
  // An invalid row is the same in every encoding.
  if (tcamRowAt(fapRev, dataRow.data()).tcamCpuCmdValid() != validBitsValue) {
    return TcamHwShadowEntry(/*valid=*/false, TcamEntryType::tcamEntryTypeGreTunnel);
  }
  const std::optional<TcamEntryType> entryType = storedTypeOf(bank, entryIndex, fapType);
  if (!entryType) return std::nullopt;
  return tunnelTerminationTcamEntryDecode(*entryType, fapRev, dataRow.data(), maskRow.data());
}

std::optional<TcamEntryType> TunnelTerminationTcamTable::storedTypeOf(U8 bank, U32 entryIndex,
                                                                      Vorn::FapType fapType) const {
  using enum TcamEntryType;
  const VornTcam::Database* const db = aradTcamHwStatus_->bankDb().find(bank);
  if (!db) return std::nullopt;
  const auto compares = [&](TcamEntryType entryType) {
    if (fapType != Vorn::fapTypeJericho2) return false;
    const Vorn::FapRevision fapRev = fapRevOf(fapType);
    const auto [prefixLen, prefixBits] = getPrefixInfo(entryType, fapRev);
    return prefixLen != 0 && getPrefixBits(bank, entryIndex, fapRev, prefixLen) == prefixBits;
  };
  switch (*db) {
    case VornTcam::Database::ip4TunnelTermination:
      return compares(tcamEntryTypeVrfSelection) ? tcamEntryTypeVrfSelection : tcamEntryTypeGreTunnel;
    case VornTcam::Database::ip6TunnelTermination:
      return compares(tcamEntryTypeIp6VrfSelection) ? tcamEntryTypeIp6VrfSelection
                                                    : tcamEntryTypeIp6DecapGroup;
    default: return std::nullopt;
  }
}

// The entry is made anew as a write of it; one that a FAP type present cannot hold is refused there.
bool TunnelTerminationTcamTable::rebuild(const TcamHwShadowEntry& entry, U8 bank, U32 entryIndex,
                                         Vorn::FapType fapType) {
  for (const bool mask : {false, true}) {
    Ptr<TunnelTerminationTcamWriteCmd> write;
    if (!passes([&] {
          write = tunnelTerminationTcamWriteCmdFactory(nullptr, Quillix::Fapmask(), vornStatus(),
                                                       entry.valid(), bank, entryIndex, entry.entryType(),
                                                       entry.ip6Info(), entry.greInfo(), mask);
        })) {
      return false;
    }
    write->ip4InfoIs(entry.ip4Info());
    mirror(*write, fapType);
  }
  return true;
}

// The entry as the next start will make it from the images of the type kept. Where they hold none, no write
// since the layout was made has reached the place, and the start leaves it as it is.
Ptr<Quillix::SchanCmd> TunnelTerminationTcamTable::carriedWrite(Quillix::FapId fap, U8 bank, U32 entryIndex,
                                                                bool mask) const {
  const std::optional<Vorn::FapType> from = typeKeptBeside(vornStatus()->fapType(fap));
  if (!from || entryIndex >= entriesOf(*from)) return nullptr;
  const U32 offset = entryByteOffset(bank, entryIndex, /*mask=*/false, *from);
  if (!holdsImage(offset, rowSizeOf(*from)) &&
      (from == Vorn::fapTypeJericho2 || !holdsImage(offset + separateRowSize, separateRowSize))) {
    return nullptr;
  }
  const std::optional<TcamHwShadowEntry> entry = storedEntry(bank, entryIndex, *from);
  if (!entry) return nullptr;
  Ptr<TunnelTerminationTcamWriteCmd> write;
  if (!passes([&] {
        write = tunnelTerminationTcamWriteCmdFactory(nullptr, Quillix::Fapmask{fap}, vornStatus(),
                                                     entry->valid(), bank, entryIndex, entry->entryType(),
                                                     entry->ip6Info(), entry->greInfo(), mask);
      })) {
    return nullptr;  // nor could any write of it have reached the chip
  }
  write->ip4InfoIs(entry->ip4Info());
  return write;
}

TcamHwShadowEntry TunnelTerminationTcamTable::readShadow(TcamEntryType entryType, U8 bank, U32 entryIndex,
                                                         Vorn::FapType fapType) const {
  checkKept(bank, entryIndex, fapType);
  const U32 offset = entryByteOffset(bank, entryIndex, /*mask=*/false, fapType);
  const Image dataRow = readImage(offset, rowSizeOf(fapType));
  const Image maskRow =
      fapType == Vorn::fapTypeJericho2 ? dataRow : readImage(offset + separateRowSize, separateRowSize);
  return tunnelTerminationTcamEntryDecode(entryType, fapRevOf(fapType), dataRow.data(), maskRow.data());
}

TcamHwShadowEntry TunnelTerminationTcamTable::tcamEntryShadow(TcamEntryType entryType,
                                                              Ulo::TcamIndexMgr::TcamIndex tcamIndex,
                                                              Vorn::FapType fapType) const {
  const U32 entries = entriesPerBank();
  // Cut to a byte, the bank of a greater index could be one that exists.
  if (tcamIndex.value() >= VornTcam::numTcamBanks * entries) {
    Zel::raise<Zel::RangeError>("tcamIndex ", tcamIndex, " >= ", VornTcam::numTcamBanks * entries,
                                " not allowed");
  }
  return readShadow(entryType, tcamIndex.value() / entries, tcamIndex.value() % entries, fapType);
}

U32 TunnelTerminationTcamTable::getPrefixBits(U8 bank, U32 entryIndex, const Vorn::FapRevision& fapRev,
                                              U8 prefixLen) const {
  if (chipTypeToFapType(fapRev.chipType()) != Vorn::fapTypeJericho2) return 0;
  checkKept(bank, entryIndex, Vorn::fapTypeJericho2);
  const Image row =
      readImage(entryByteOffset(bank, entryIndex, /*mask=*/false, Vorn::fapTypeJericho2), combinedRowSize);
  if (tcamRowAt(fapRev, row.data()).tcamCpuCmdValid() == 0) return 0;
  TcamEntryImage entry;
  getTcamDataAndMask(row.data(), entry.data, entry.mask, fapRev);
  if (tcamHeaderOf(entry.data) == 0) return 0;

  TcamKeyImage key;
  unframeTcamKey(key.data, entry.data);
  unframeTcamKey(key.mask, entry.mask);
  decodeTcamWords(fapRev, key.data, key.mask, tcamKeyWords);
  ZEL_ASSERT(prefixLen <= AsicUtils::wordBits);
  return Pilko::bitsOf(key.data[tcamKeyWords - 1], AsicUtils::wordBits - prefixLen, prefixLen);
}

bool TunnelTerminationTcamTable::isV4TcamEntry(U8 bank, U32 entryIndex) const {
  return hasPrefixOf(TcamEntryType::tcamEntryTypeVrfSelection, bank, entryIndex);
}

bool TunnelTerminationTcamTable::isV6TcamEntry(U8 bank, U32 entryIndex) const {
  return hasPrefixOf(TcamEntryType::tcamEntryTypeIp6VrfSelection, bank, entryIndex);
}

bool TunnelTerminationTcamTable::hasPrefixOf(TcamEntryType entryType, U8 bank, U32 entryIndex) const {
  const Vorn::FapType oldest = vornStatus()->layoutFapType();
  if (oldest == Vorn::fapTypeJericho) return false;
  const Vorn::FapRevision fapRev = fapRevOf(oldest);
  const auto [prefixLen, prefixBits] = getPrefixInfo(entryType, fapRev);
  ZEL_ASSERT(prefixLen != 0);
  return getPrefixBits(bank, entryIndex, fapRev, prefixLen) == prefixBits;
}

Ptr<Quillix::SchanCmds> TunnelTerminationTcamTable::download(const Pilko::String&,
                                                             const Quillix::Fapmask& fapmask) const {
  const auto carried = [this](Quillix::FapId fap, U8 bank, U32 entry, bool mask) {
    return carriedWrite(fap, bank, entry, mask);
  };
  return TcamDownload(*this, fapmask, aradTcamHwStatus_->inuseTcamBankMap())
      .ofRows(
          {"TunnelTerminationTcamTable", "TunnelTerminationTcamTable::"},
          [this](U8 bank, Vorn::FapType fapType) {
            return entryByteOffset(bank, 0, /*mask=*/false, fapType);
          },
          carried);
}

}  // namespace Hardware::VornTunnel
