#include "tables/AradEvecTable.h"

#include "accessors/EvecTable.h"
#include "base/zel/Trace.h"
#include "commands/EvecCmds.h"
#include "tables/DownloadTimer.h"
#include "tables/VlanEditRow.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("EvecShadow")

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask, Quillix::SchanCmds, Vorn::EvecIndex;

Zel::TraceHandle tableAccessTrace{"HwTableAccess"};

constexpr U8 encapMemories = 2;

struct Rows {
  U32 first;
  U32 end;
};

template <class Table>
Rows rowsOf(ChipType chipType) {
  return {Table::index_min(chipType, /*variant=*/0), Table::entries(chipType, /*variant=*/0)};
}

// The rows of the table that goes by EVEC index.
Rows evecRows(const Vorn::FapRevision& fapRev) {
  if (EvecMappingTable::chipTypeVariantValid(fapRev.chipType(), /*variant=*/0)) {
    return rowsOf<EvecMappingTable>(fapRev.chipType());
  }
  ZEL_ASSERT_AS(EvecTable::chipTypeVariantValid(fapRev.chipType(), /*variant=*/0),
                "Hardware::EvecTable::chipTypeVariantValid( fapRev.chipType(), 0 )");
  return rowsOf<EvecTable>(fapRev.chipType());
}

constexpr VlanEditRow::Layouts evecRowLayouts{
    .jericho = {.profilesPerRow = 2, .profileBits = 4, .tagFormatBits = 4},
    .jericho2 = {.profilesPerRow = 1, .profileBits = 6, .tagFormatBits = 5}};

bool secondGenerationTakes(ChipType chipType, const EvecIndex& index, const EvecFormat& format, U8 hwIndex) {
  if (!EvecFormatWriteCmd::takes(chipType, hwIndex, format)) return false;
  for (U8 memory = 0; memory < encapMemories && index.namesProfileAlone(); ++memory) {
    if (!EvecEncapWriteCmd::takes(chipType, memory, format)) return false;
  }
  return true;
}

}  // namespace

AradEvecTable::AradEvecTable(Pilko::String name, Ptr<const Vorn::Status> status,
                             Ptr<const FapRevProperties> fapRevProperties,
                             Ptr<const TapAggFapmask> tapAggFapmask)
    : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)),
      tapAggFapmask_(std::move(tapAggFapmask)) {}

EvecIndex AradEvecTable::tableIndexToEvecIndex(U32 tableIndex, Vorn::FapType fapType) {
  VlanEditRow::check(tableIndex, fapType, evecRowLayouts);
  const auto [profile, tagFormat, selector] = VlanEditRow::decode(tableIndex, fapType, evecRowLayouts);
  const EvecIndex evecIndex(profile, Vorn::egressSwVlanTagFormat(fapType, tagFormat), selector);
  ZEL_ASSERT_AS(evecIndex.isHwValid(fapType), "evecIndex.isHwValid( fapType )");
  return evecIndex;
}

int AradEvecTable::writers(const EvecIndex& index, const EvecFormat& format, U8 hwIndex) const {
  int writers = 0;
  for (const auto& [fapRev, faps] : vornStatus()->fapmaskByRevision()) {
    const ChipType chipType = fapRev.chipType();
    const bool hasIndex = index.isHwValid(fapRev.fapType());
    if (EvecMappingTable::chipTypeVariantValid(chipType, /*variant=*/0)) {
      // These writes go to every chip of the generation.
      if (!hasIndex || !secondGenerationTakes(chipType, index, format, hwIndex)) return -1;
      ++writers;
    } else if (hasIndex && EvecTable::chipTypeVariantValid(chipType, /*variant=*/0)) {
      if (!EvecValue::holds(chipType, index.isEvec0(), format)) return -1;
      ++writers;
    }
  }
  return writers;
}

bool AradEvecTable::takes(const EvecIndex& index, const EvecFormat& format) const {
  return writers(index, format, EveConstants::noopHwIndex()) > 0;
}

bool AradEvecTable::fits(const EvecIndex& index, const EvecFormat& format, U8 hwIndex) const {
  return writers(index, format, hwIndex) >= 0;
}

void AradEvecTable::evecEntryIs(EvecFapMode fapMode, const EvecIndex& index, const EvecFormat& format,
                                U8 hwIndex) {
  evecShadowIs(fapMode)->entryIs({index, format, hwIndex});
}

void AradEvecTable::evecEntryDel(EvecFapMode fapMode, const EvecIndex& index) {
  if (const Ptr<EvecShadowFap> shadow = evecShadow(fapMode)) shadow->entryDel(index);
}

EvecShadowEntry AradEvecTable::entryOrDefault(EvecFapMode fapMode, const EvecIndex& index) const {
  const Ptr<EvecShadowFap>* shadow = evecShadow_.find(fapMode);
  return shadow ? (*shadow)->entry(index) : EvecShadowEntry();
}

void AradEvecTable::enqueueEvecCmds(const Fapmask& fapmask, EvecFapMode fapMode, const EvecIndex& index,
                                    U8 hwIndex, const EvecFormat& format, const Ptr<SchanCmds>& batch) const {
  ZEL_TRACE(8, "AradEvecTable::", __func__, " fapmask: ", fapmask, " index: ", index,
            " indirectIndex: ", hwIndex, " format: ", std::hex, format);
  doEnqueue(fapmask, index, hwIndex, format, entryOrDefault(fapMode, index.partnerIndex()).format(), *batch);
}

void AradEvecTable::doEnqueue(const Fapmask& fapmask, const EvecIndex& index, U8 hwIndex,
                              const EvecFormat& format, const EvecFormat& partnerFormat,
                              SchanCmds& batch) const {
  // The format row goes first, so that the mapping never points at a row that is not written yet.
  batch.cmdEnq(evecFormatWriteCmdFactory(fapmask, vornStatus(), hwIndex, format));
  batch.cmdEnq(evecMappingWriteCmdFactory(fapmask, vornStatus(), index, hwIndex));
  if (index.namesProfileAlone()) {
    for (U8 memory = 0; memory < encapMemories; ++memory) {
      batch.cmdEnq(evecEncapWriteCmdFactory(fapmask, vornStatus(), index.eveProfile(), format, memory));
    }
  }

  EvecValue row;
  row.evecFormatIs(index.isEvec0(), format);
  row.evecFormatIs(!index.isEvec0(), partnerFormat);
  batch.cmdEnq(aradEvecWriteCmdFactory(fapmask, vornStatus(), index, row));
}

// An entry that the chips cannot hold is left out, and its place written as one without an entry: the other
// half of a first-generation row keeps its own.
void AradEvecTable::syncEvecTable(const Fapmask& fapmask, const Vorn::FapRevision& fapRev,
                                  EvecFapMode fapMode, const Ptr<SchanCmds>& batch) const {
  ZEL_TRACE(8, "AradEvecTable::", __func__, " fapmask: ", fapmask, " fapMode: ", fapMode);
  const ChipType chipType = fapRev.chipType();
  const Vorn::FapType fapType = chipTypeToFapType(chipType);
  const Rows rows = evecRows(fapRev);
  const bool pairs = EvecTable::chipTypeVariantValid(chipType, /*variant=*/0);
  for (U32 row = rows.first; row < rows.end; ++row) {
    const EvecIndex index = tableIndexToEvecIndex(row, fapType);
    const EvecShadowEntry entry = heldEntry(fapmask, chipType, fapMode, index);
    const EvecShadowEntry partner = pairs ? heldEntry(fapmask, chipType, fapMode, index.partnerIndex())
                                          : entryOrDefault(fapMode, index.partnerIndex());
    doEnqueue(fapmask, index, entry.hwIndex(), entry.format(), partner.format(), *batch);
  }
}

EvecShadowEntry AradEvecTable::heldEntry(const Fapmask& fapmask, ChipType chipType, EvecFapMode fapMode,
                                         const EvecIndex& index) const {
  const EvecShadowEntry entry = entryOrDefault(fapMode, index);
  const bool held = EvecMappingTable::chipTypeVariantValid(chipType, /*variant=*/0)
                        ? secondGenerationTakes(chipType, index, entry.format(), entry.hwIndex())
                        : EvecValue::holds(chipType, index.isEvec0(), entry.format());
  if (held) return entry;
  for (const Quillix::FapId fap : fapmask) {
    ZEL_TRACE(0, "AradEvecTable::syncEvecTable ", entry, " of mode ", fapMode, " is not sent to FAP ", fap,
              " (", chipType, "), which cannot hold it");
  }
  return EvecShadowEntry();
}

Ptr<SchanCmds> AradEvecTable::download(const Pilko::String& chipName, const Fapmask& fapmask) const {
  ZEL_TRACE(8, "AradEvecTable::", __func__, " fapType: ", chipName, " fapmask ", fapmask);
  const DownloadTimer timer;
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  for (const auto& [fapRev, fapsOfRevision] : vornStatus()->fapmaskByRevision()) {
    const Fapmask wanted = fapsOfRevision & fapmask;
    if (const Fapmask faps = wanted & tapAggFapmask_->normalFapmask()) {
      syncEvecTable(faps, fapRev, EvecFapMode::normal, batch);
    }
    if (const Fapmask faps = wanted & tapAggFapmask_->tapAggFapmask()) {
      syncEvecTable(faps, fapRev, EvecFapMode::tapAgg, batch);
    }
  }
  ZEL_TRACE_TO(tableAccessTrace, 0, "EvecTable::", __func__, timer.issued(*batch));
  return batch;
}

}  // namespace Hardware::VornTunnel
