#include "tcam/TcamDownload.h"

#include <map>

#include "base/zel/Trace.h"
#include "commands/TcamCmds.h"
#include "tables/DownloadTimer.h"
#include "tcam/TcamActionWordCmd.h"
#include "tcam/TcamHwStatus.h"

ZEL_SOURCE("TcamTable")
ZEL_TRACE_FACILITY("TcamTable")

namespace Hardware::VornTunnel {
namespace {

// No second-generation bank has more entries, which matters: there a later chunk would start at the wrong
// row.
constexpr U32 maxImagesPerCmd = 2048;

void traceSkip(U8 bank, VornTcam::TcamBankMap inuseBanks) {
  ZEL_TRACE(9, "Bank ", bank, " not allocated. Skipping..", " allocated bank map = ", inuseBanks);
}

}  // namespace

Ptr<Quillix::SchanCmds> TcamDownload::ofRows(const Names& names, const BankOffset& offsetOf,
                                             const PlaceWrite& write) const {
  // The shadow of a bank pair keeps no mask rows.
  const auto hasMaskRows = [this](Vorn::FapType fapType) {
    return fapType == Vorn::fapTypeJericho && width_ == oneBank;
  };
  const auto replay = [&](Quillix::SchanCmds& batch, U8 firstBank, Vorn::FapType fapType) {
    for (U8 bank = firstBank; bank < firstBank + width_; ++bank) {
      traceEntriesPast(offsetOf(bank, fapType), bank, fapType, hasMaskRows(fapType));
    }
    for (const Group& group : groupsOf(fapType)) {
      const U32 images = group.entries * (hasMaskRows(fapType) ? tcamRowsPerEntry : 1);
      forEachChunk(names, firstBank, images, [&](U8 bank, U32 start, U32 count) {
        batch.cmdEnq(tunnelTerminationTcamBulkCmdFactory(nullptr, group.faps, table_.vornStatus(), fapType,
                                                         bank, start, count,
                                                         table_.dmaAddr() + offsetOf(bank, fapType)));
      });
    }
  };
  return build(names, replay, [&](Quillix::SchanCmds& batch, U8 firstBank, Vorn::FapType fapType) {
    if (hasMaskRows(fapType)) return writeEachPlace(batch, firstBank, fapType, write, {false, true});
    writeEachPlace(batch, firstBank, fapType, write, {false});
  });
}

Ptr<Quillix::SchanCmds> TcamDownload::ofActions(const Names& names, const BankOffset& offsetOf,
                                                const PlaceWrite& write, const Recoder* recoder) const {
  const auto replay = [&](Quillix::SchanCmds& batch, U8 firstBank, Vorn::FapType fapType) {
    for (const Group& group : groupsOf(fapType, recoder)) {
      for (const bool isAction0 : {true, false}) {
        const auto dmaAddrOf = [&](U8 bank) {
          return table_.dmaAddr() + offsetOf(getActionBankId(bank, isAction0), fapType);
        };
        if (group.recodedFor != Vorn::majorUnknown) {
          for (U8 bank = firstBank; bank < firstBank + width_; ++bank) {
            replayRecoded(batch, *recoder, group, fapType, bank, isAction0, dmaAddrOf(bank));
          }
          continue;
        }
        forEachChunk(names, firstBank, group.entries, [&](U8 bank, U32 start, U32 count) {
          batch.cmdEnq(tunnelTerminationActionBulkCmdFactory(nullptr, group.faps, table_.vornStatus(),
                                                             fapType, bank, start, count, dmaAddrOf(bank),
                                                             isAction0));
        });
      }
    }
  };
  return build(names, replay, [&](Quillix::SchanCmds& batch, U8 firstBank, Vorn::FapType fapType) {
    writeEachPlace(batch, firstBank, fapType, write, {true, false});
  });
}

void TcamDownload::writeEachPlace(Quillix::SchanCmds& batch, U8 firstBank, Vorn::FapType fapType,
                                  const PlaceWrite& write, std::initializer_list<bool> halves) const {
  if (!write) return;
  const Vorn::Status& status = *table_.vornStatus();
  for (const Quillix::FapId fap : fapmask_& status.fapmaskOfType(fapType)) {
    for (U32 entry = 0, entries = table_.entriesOnChipOf(fap); entry < entries; ++entry) {
      for (U8 bank = firstBank; bank < firstBank + width_; ++bank) {
        for (const bool half : halves) {
          if (const Ptr<Quillix::SchanCmd> cmd = write(fap, bank, entry, half)) batch.cmdEnq(cmd);
        }
      }
    }
  }
}

// The runs of entries whose images the chips take as they are go by DMA, the others one by one.
void TcamDownload::replayRecoded(Quillix::SchanCmds& batch, const Recoder& recoder, const Group& group,
                                 Vorn::FapType fapType, U8 bank, bool isAction0, U64 dmaAddr) const {
  const Ptr<const Vorn::Status>& status = table_.vornStatus();
  U32 start = 0;
  const auto endRun = [&](U32 end) {
    while (start < end) {
      const U32 count = std::min(maxImagesPerCmd, end - start);
      batch.cmdEnq(tunnelTerminationActionBulkCmdFactory(nullptr, group.faps, status, fapType, bank, start,
                                                         count, dmaAddr, isAction0));
      start += count;
    }
  };
  for (U32 entry = 0; entry < group.entries; ++entry) {
    const ActionOn action = recoder.actionOn(group.recodedFor, fapType, bank, isAction0, entry);
    if (action.asImaged) continue;
    endRun(entry);
    start = entry + 1;
    if (action.word) {
      batch.cmdEnq(tcamActionWordCmdFactory(group.faps, status, group.recodedFor, bank, entry, isAction0,
                                            *action.word));
      continue;
    }
    for (const Quillix::FapId fap : group.faps & status->fapmaskOfType(fapType)) {
      if (status->fapRevision(fap).major() != group.recodedFor) continue;
      ZEL_TRACE(0, table_.name(), "::download action of entry ", entry, " of bank ", bank,
                " is not sent to FAP ", fap, " (", status->fapRevision(fap).chipType(),
                "), which cannot hold it");
    }
  }
  endRun(group.entries);
}

std::vector<TcamDownload::Group> TcamDownload::groupsOf(Vorn::FapType fapType, const Recoder* recoder) const {
  const Vorn::Status& status = *table_.vornStatus();
  const U32 kept = table_.entriesPerBankOf(fapType, {});
  std::map<std::pair<U32, Vorn::FapRevMajor>, Quillix::Fapmask> byKind;
  for (const Quillix::FapId fap : fapmask_& status.fapmaskOfType(fapType)) {
    const Vorn::FapRevMajor major = status.fapRevision(fap).major();
    const bool recoded = recoder && !recoder->takesImages(major);
    byKind[{std::min(kept, table_.entriesOnChipOf(fap)), recoded ? major : Vorn::majorUnknown}] |=
        Quillix::Fapmask{fap};
  }
  if (byKind.size() <= 1) {
    const Vorn::FapRevMajor recodedFor = byKind.empty() ? Vorn::majorUnknown : byKind.begin()->first.second;
    return {{table_.entriesPerBankOf(fapType, fapmask_), fapmask_, recodedFor}};
  }
  std::vector<Group> groups;
  for (const auto& [kind, faps] : byKind) groups.push_back({kind.first, faps, kind.second});
  return groups;
}

Ptr<Quillix::SchanCmds> TcamDownload::build(const Names& names, const BankReplay& replay,
                                            const BankReplay& unkept) const {
  ZEL_TRACE(0, names.opening, "download", " fapmask ", fapmask_);
  const DownloadTimer timer;
  const Ptr<Quillix::SchanCmds> batch = Quillix::schanCmdsFactory();
  if (!table_.tableSupportedOnFapmask(fapmask_)) {
    ZEL_TRACE(0, names.opening, "download", " not supported on fapmask, bypassing download");
    return batch;
  }
  forEachBank([&](U8 bank, Vorn::FapType fapType) { replay(*batch, bank, fapType); }, traceSkip,
              [&](U8 bank, Vorn::FapType fapType) { unkept(*batch, bank, fapType); });
  ZEL_TRACE(0, names.closing, "download", timer.issued(*batch));
  return batch;
}

void TcamDownload::forEachBank(const BankVisitor& visit, SkipTrace skip, const BankVisitor& unkept) const {
  const Vorn::Status& status = *table_.vornStatus();
  const Ptr<Vorn::FapTypeList> fapTypes = Vorn::fapTypeListFactory();
  for (const Quillix::FapId fap : fapmask_) {
    if (status.fapTypeHas(fap)) fapTypes->fapTypeIs(status.fapType(fap), true);
  }
  for (const Vorn::FapType fapType : *fapTypes) {
    const bool kept = table_.keepsImagesOf(fapType);
    for (U8 bank = 0; bank < VornTcam::numTcamBanks; bank += width_) {
      if (!hasBank(inuseBanks_, bank)) {
        skip(bank, inuseBanks_);
        continue;
      }
      // The agent sets the map by name. A pair of which it holds one bank only is not replayed.
      if (width_ != oneBank && !hasBank(inuseBanks_, bank + 1)) {
        ZEL_TRACE(0, "Bank ", U32{bank}, " allocated without bank ", bank + 1, ". Skipping..",
                  " allocated bank map = ", inuseBanks_);
        continue;
      }
      if (!kept) {
        traceLeftOut(bank, fapType);
        if (unkept) unkept(bank, fapType);
        continue;
      }
      visit(bank, fapType);
    }
  }
}

// A chip with a smaller bank than the shadow's gets the entries below its own size only.
void TcamDownload::traceEntriesPast(U32 bankOffset, U8 bank, Vorn::FapType fapType, bool hasMaskRows) const {
  const Vorn::Status& status = *table_.vornStatus();
  const U32 kept = table_.entriesPerBankOf(fapType, {});
  const U32 rowSize = TcamTableBase::rowSizeOf(fapType);
  const U32 stride = hasMaskRows ? tcamRowsPerEntry * rowSize : rowSize;
  for (const Quillix::FapId fap : fapmask_& status.fapmaskOfType(fapType)) {
    for (U32 entry = table_.entriesOnChipOf(fap); entry < kept; ++entry) {
      if (!table_.holdsImage(bankOffset + entry * stride, rowSize)) continue;
      ZEL_TRACE(0, table_.name(), "::download entry ", entry, " of bank ", bank, " is not sent to FAP ", fap,
                " (", status.fapRevision(fap).chipType(), "), which cannot hold it");
    }
  }
}

void TcamDownload::traceLeftOut(U8 bank, Vorn::FapType fapType) const {
  const Vorn::Status& status = *table_.vornStatus();
  for (const Quillix::FapId fap : fapmask_& status.fapmaskOfType(fapType)) {
    ZEL_TRACE(0, table_.name(), "::download bank ", bank, " is not sent to FAP ", fap, " (",
              status.fapRevision(fap).chipType(), "), which local memory keeps no images for");
  }
}

void TcamDownload::forEachChunk(const Names& names, U8 firstBank, U32 images,
                                const ChunkVisitor& visit) const {
  for (U32 start = 0; start < images; start += maxImagesPerCmd) {
    const U32 count = std::min(maxImagesPerCmd, images - start);
    ZEL_TRACE(1, names.chunk, "download", start / maxImagesPerCmd, ",", start, ",", count, ",", images);
    for (U8 bank = firstBank; bank < firstBank + width_; ++bank) visit(bank, start, count);
  }
}

}  // namespace Hardware::VornTunnel
