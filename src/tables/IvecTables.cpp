#include "tables/IvecTables.h"

#include <array>

#include "base/zel/Trace.h"
#include "commands/IvecCmds.h"
#include "tables/DownloadTimer.h"
#include "tables/VlanEditRow.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask, Quillix::SchanCmds;

constexpr VlanEditRow::Layouts ivectRowLayouts{
    .jericho = {.profilesPerRow = 1, .profileBits = 3, .tagFormatBits = 4},
    .jericho2 = {.profilesPerRow = IvectIndex::profilesPerRow, .profileBits = 3, .tagFormatBits = 5}};

}  // namespace

IvecTable::IvecTable(Pilko::String name, Ptr<const Vorn::Status> status,
                     Ptr<const FapRevProperties> fapRevProperties, Ptr<IvecEntries> ivecEntries)
    : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)),
      ivecEntries_(std::move(ivecEntries)) {}

Ptr<SchanCmds> IvecTable::addEntry(Vorn::IvecIndex ivecIndex, const Vorn::IvecFormat& ivecFormat) {
  ZEL_TRACE(8, "IvecTable::", __func__, " ivecIndex ", ivecIndex, " ivecFormat ", ivecFormat);
  ivecEntries_->ivecFormatIs(ivecIndex, ivecFormat);
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  for (U8 variant = 0; variant < numVariants(); ++variant) {
    batch->cmdEnq(ivecWriteCmdFactory(Fapmask::allFaps(), vornStatus(), ivecIndex, ivecFormat, variant));
  }
  return batch;
}

bool IvecTable::takes(const Vorn::IvecFormat& ivecFormat) const {
  for (const auto& [revision, faps] : vornStatus()->fapmaskByRevision()) {
    if (!IvecWriteCmd::takes(revision.chipType(), ivecFormat)) return false;
  }
  return true;
}

// The commands themselves keep away from the chips that lack their index or variant. An edit that a chip has
// the index for but cannot hold is left out there, and the index written as one without an edit.
Ptr<SchanCmds> IvecTable::download(const Pilko::String& chipName, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "IvecTable::", __func__, " fapmask ", fapmask);
  const DownloadTimer timer;
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  if (!tableSupportedOnFapmask(fapmask)) return batch;

  std::array<Fapmask, Vorn::IvecIndex::null> unable;
  for (U16 index = 0; index < Vorn::IvecIndex::null; ++index) {
    unable[index] = fapsUnable(index, ivecEntries_->ivecFormat(index), fapmask);
  }
  for (U8 variant = 0; variant < numVariants(); ++variant) {
    for (U16 index = 0; index < Vorn::IvecIndex::null; ++index) {
      if (const Fapmask able = fapmask - unable[index]) {
        batch->cmdEnq(
            ivecWriteCmdFactory(able, vornStatus(), index, ivecEntries_->ivecFormat(index), variant));
      }
      if (unable[index]) {
        batch->cmdEnq(ivecWriteCmdFactory(unable[index], vornStatus(), index, Vorn::IvecFormat(), variant));
      }
    }
  }
  ZEL_TRACE(0, "IvecTable::", __func__, timer.enqueued(*batch, chipName));
  return batch;
}

Fapmask IvecTable::fapsUnable(Vorn::IvecIndex ivecIndex, const Vorn::IvecFormat& ivecFormat,
                              const Fapmask& fapmask) const {
  using Layout = Hardware::IvecTable;
  Fapmask unable;
  for (const auto& [revision, fapsOfRevision] : vornStatus()->fapmaskByRevision()) {
    const ChipType chipType = revision.chipType();
    const Fapmask faps = fapsOfRevision & fapmask;
    if (!faps || !Layout::chipTypeVariantValid(chipType, defaultVariant) ||
        ivecIndex.value() >= Layout::entries(chipType, defaultVariant) ||
        IvecWriteCmd::takes(chipType, ivecFormat)) {
      continue;
    }
    for (const Quillix::FapId fap : faps) {
      ZEL_TRACE(0, "IvecTable::download IVEC ", ivecIndex, " ", ivecFormat, " is not sent to FAP ", fap, " (",
                chipType, "), which cannot hold it");
    }
    unable |= faps;
  }
  return unable;
}

IvectTable::IvectTable(Pilko::String name, Ptr<const Vorn::Status> status,
                       Ptr<const FapRevProperties> fapRevProperties, Ptr<IvectEntries> ivectEntries)
    : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)),
      ivectEntries_(std::move(ivectEntries)) {}

Ptr<SchanCmds> IvectTable::addEntry(Vorn::IveProfile iveProfile, Vorn::VlanTagFormat vlanTagFormat,
                                    Vorn::IvecIndex ivecIndex) {
  ZEL_TRACE(8, "IvectTable::", __func__, " iveProfile ", iveProfile, " vlanTagFormat ", vlanTagFormat,
            " ivecIndex ", ivecIndex);
  const IvectIndex key(iveProfile, vlanTagFormat);
  ivectEntries_->ivecIndexIs(key, ivecIndex);
  const IvectWriteCmdData data = getWriteCmdData(key);
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  for (U8 variant = 0; variant < numVariants(); ++variant) {
    batch->cmdEnq(ivectWriteCmdFactory(Fapmask::allFaps(), vornStatus(), key, ivecIndex, data, variant));
  }
  return batch;
}

IvectIndex IvectTable::tableIndexToIvectIndex(U32 tableIndex, Vorn::FapType fapType) {
  VlanEditRow::check(tableIndex, fapType, ivectRowLayouts);
  const auto [profile, tagFormat, l2cp] = VlanEditRow::decode(tableIndex, fapType, ivectRowLayouts);
  const IvectIndex ivectIndex(profile, Vorn::ingressSwVlanTagFormat(fapType, tagFormat), l2cp);
  ZEL_ASSERT_AS(ivectIndex.isHwValid(fapType), "ivectIndex.isHwValid( fapType )");
  return ivectIndex;
}

IvectWriteCmdData IvectTable::getWriteCmdData(const IvectIndex& ivectIndex) const {
  const U32 firstProfile = ivectIndex.iveProfile().value() & ~(IvectIndex::profilesPerRow - 1);
  IvectIndex neighbour = ivectIndex;
  IvectWriteCmdData data;
  for (U8 position = 0; position < IvectIndex::profilesPerRow; ++position) {
    neighbour.iveProfileIs(firstProfile + position);
    data.entryIvecsIs(position, static_cast<U8>(ivectEntries_->ivecIndex(neighbour).value()));
  }
  return data;
}

bool IvectTable::takes(const IvectIndex& ivectIndex, Vorn::IvecIndex ivecIndex) const {
  if (!fits(ivectIndex, ivecIndex)) return false;
  for (const auto& [revision, faps] : vornStatus()->fapmaskByRevision()) {
    if (Hardware::IvectTable::chipTypeVariantValid(revision.chipType(), defaultVariant) &&
        ivectIndex.isHwValid(revision.fapType())) {
      return true;
    }
  }
  return false;
}

bool IvectTable::fits(const IvectIndex& ivectIndex, Vorn::IvecIndex ivecIndex) const {
  for (const auto& [revision, faps] : vornStatus()->fapmaskByRevision()) {
    if (!IvectWriteCmd::takes(revision.chipType(), ivectIndex, ivecIndex)) return false;
  }
  return true;
}

// A row whose entry a chip cannot hold is written to it as one without an entry.
Ptr<SchanCmds> IvectTable::download(const Pilko::String& chipName, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "IvectTable::", __func__, " fapmask ", fapmask);
  const DownloadTimer timer;
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  for (const auto& [revision, fapsOfRevision] : vornStatus()->fapmaskByRevision()) {
    const Fapmask faps = fapsOfRevision & fapmask;
    if (!faps || !tableSupportedOnFapmask(faps)) continue;
    enqueueRows(*batch, faps, revision);
  }
  ZEL_TRACE(0, "IvectTable::", __func__, timer.enqueued(*batch, chipName));
  return batch;
}

// Each copy whole, before the next.
void IvectTable::enqueueRows(SchanCmds& batch, const Fapmask& fapmask,
                             const Vorn::FapRevision& revision) const {
  using Layout = Hardware::IvectTable;
  const ChipType chipType = revision.chipType();
  const Vorn::FapType fapType = vornStatus()->fapRevMajor(revision.major());
  for (U8 variant = 0; variant < numVariants(); ++variant) {
    if (!Layout::chipTypeVariantValid(chipType, variant)) continue;
    for (U32 row = Layout::index_min(chipType, variant); row < Layout::entries(chipType, variant); ++row) {
      const IvectIndex key = tableIndexToIvectIndex(row, fapType);
      const Vorn::IvecIndex index = heldFor(key, chipType, fapmask, /*traced=*/variant == defaultVariant);
      // The other entries of a Jericho2 row are IVEC indices, which every such row holds.
      batch.cmdEnq(ivectWriteCmdFactory(fapmask, vornStatus(), key, index, getWriteCmdData(key), variant));
    }
  }
}

Vorn::IvecIndex IvectTable::heldFor(const IvectIndex& ivectIndex, ChipType chipType, const Fapmask& fapmask,
                                    bool traced) const {
  const Vorn::IvecIndex* held = ivectEntries_->ivecIndex().find(ivectIndex);
  const Vorn::IvecIndex index = held ? *held : Vorn::IvecIndex(0);
  if (IvectWriteCmd::takes(chipType, ivectIndex, index)) return index;
  for (const Quillix::FapId fap : traced ? fapmask : Fapmask()) {
    ZEL_TRACE(0, "IvectTable::download ", ivectIndex, " with IVEC ", index, " is not sent to FAP ", fap, " (",
              chipType, "), which cannot hold it");
  }
  return 0;
}

}  // namespace Hardware::VornTunnel
