#include "tcam/TcamTableBase.h"

#include <algorithm>
#include <ranges>
#include <span>

#include "base/zel/Trace.h"
#include "commands/TcamActions.h"
#include "commands/TcamUtils.h"

ZEL_SOURCE("TcamTable")
ZEL_TRACE_FACILITY("TcamTable")

namespace Hardware::VornTunnel {
namespace {

Vorn::FapRevMajorFunction entriesByMajor(const FapRevProperties& properties) {
  return [&properties](Vorn::FapRevMajor major) { return properties.of(major).tcamEntriesPerBank(); };
}

// The entries of the smallest and of the largest bank of the majors.
std::pair<U32, U32> banksOf(const std::vector<Vorn::FapRevMajor>& majors,
                            const FapRevProperties& properties) {
  if (majors.empty()) return {0, 0};
  const auto [least, greatest] =
      std::ranges::minmax(majors | std::views::transform(entriesByMajor(properties)));
  return {least, greatest};
}

U32 bitOf(Vorn::FapType fapType) { return U32{1} << Zel::valueOf(fapType); }

U32 sumOf(const std::vector<std::pair<Vorn::FapType, U32>>& entries) {
  U32 sum = 0;
  for (const auto& [fapType, bankEntries] : entries) sum += bankEntries;
  return sum;
}

}  // namespace

U32 TcamTableBase::entriesPerBank() const { return banksOf(majorsCounted(), *fapRevProperties()).first; }

U32 TcamTableBase::shadowEntriesPerBank() const {
  return banksOf(majorsCounted(), *fapRevProperties()).second;
}

std::vector<Vorn::FapRevMajor> TcamTableBase::majorsCounted() const {
  std::vector<Vorn::FapRevMajor> majors = majorsCutFor();
  for (const Vorn::FapRevMajor major : Vorn::supportedFapRevMajors(vornStatus(), Vorn::fapTypeUnknown)) {
    if (std::ranges::find(majors, major) == majors.end()) majors.push_back(major);
  }
  return majors;
}

std::vector<Vorn::FapRevMajor> TcamTableBase::majorsCutFor() const {
  const Vorn::SwitchLayout layout = vornStatus()->layoutInForce();
  std::vector<Vorn::FapRevMajor> majors;
  for (U32 rest = layout.majors(); rest != 0; rest &= rest - 1) {
    majors.insert(majors.begin(), Vorn::SwitchLayout::lowestOf(rest));
  }
  if (majors.empty() && layout.oldest() != Vorn::fapTypeUnknown)
    majors.push_back(fapRevOf(layout.oldest()).major());
  return majors;
}

U32 TcamTableBase::entriesPerBankOf(Vorn::FapType fapType, const Quillix::Fapmask& fapmask) const {
  U32 entries = keptEntriesOf(fapType);
  for (const Quillix::FapId fap : fapmask& vornStatus()->fapmaskOfType(fapType)) {
    entries = std::min(entries, entriesOnChipOf(fap));
  }
  return entries;
}

U32 TcamTableBase::entriesOnChipOf(Quillix::FapId fap) const {
  return fapRevProperties()->of(vornStatus()->fapRevision(fap).major()).tcamEntriesPerBank();
}

bool TcamTableBase::holdsImage(U32 offset, U32 length) const {
  const Image image = readImage(offset, length);
  return std::ranges::any_of(std::span(image).first(length), [](U8 byte) { return byte != 0; });
}

const TcamTableBase::Layout& TcamTableBase::layout() const {
  if (layout_) return *layout_;
  const std::vector<Vorn::FapRevMajor> majors = majorsCutFor();
  Layout layout{.actionSize = majors.empty() ? 0 : actionSizeNow()};
  const Ptr<Vorn::FapTypeList> fapTypes = Vorn::fapTypeListFactory();
  for (const Vorn::FapRevMajor major : majors) fapTypes->fapTypeIs(Vorn::fapRevMajorToFapType(major), true);
  for (const Vorn::FapType fapType : *fapTypes) {
    layout.entries.emplace_back(fapType, fapRevProperties()->of(fapType).tcamEntriesPerBank());
  }
  return layout_.emplace(std::move(layout));
}

U32 TcamTableBase::keptEntriesOf(Vorn::FapType fapType) const { return laidOutEntriesOf(fapType); }

U32 TcamTableBase::laidOutEntriesOf(Vorn::FapType fapType) const {
  for (const auto& [laidOut, entries] : layout().entries) {
    if (laidOut == fapType) return entries;
  }
  return 0;
}

U32 TcamTableBase::entriesOf(Vorn::FapType fapType) const { return keptEntriesOf(fapType); }

U32 TcamTableBase::entriesBefore(Vorn::FapType fapType) const {
  U32 entries = 0;
  for (const auto& [laidOut, bankEntries] : layout().entries) {
    if (laidOut < fapType) entries += bankEntries;
  }
  return entries;
}

U32 TcamTableBase::numTcamShadowEntries() const {
  ZEL_TRACE(3, __func__);
  U32 entries = 0;
  for (const auto& [fapType, bankEntries] : layout().entries) {
    ZEL_TRACE(3, "Supported fapType: ", fapType);
    entries += bankEntries;
  }
  ZEL_TRACE(3, "Number of Tcam entries: ", entries);
  return entries;
}

std::vector<Vorn::FapType> TcamTableBase::fapTypesHolding(U8 bank, U32 entryIndex) const {
  ZEL_ASSERT(bank < VornTcam::numTcamBanks);
  std::vector<Vorn::FapType> holding;
  for (const auto& [fapType, entries] : layout().entries) {
    if (entryIndex < keptEntriesOf(fapType)) holding.push_back(fapType);
  }
  return holding;
}

std::vector<Vorn::FapType> TcamTableBase::fapTypesKept() const {
  std::vector<Vorn::FapType> kept;
  for (const auto& [fapType, entries] : layout().entries) {
    if (keepsImagesOf(fapType)) kept.push_back(fapType);
  }
  return kept;
}

void TcamTableBase::checkKeeps(Vorn::FapType fapType) const {
  if (!keepsImagesOf(fapType)) Zel::raise<Zel::RangeError>(fapType, " has no images in ", name());
}

void TcamTableBase::checkKept(U32 bank, U32 entryIndex, Vorn::FapType fapType, U32 banks) const {
  checkKeeps(fapType);
  if (bank < banks && entryIndex < entriesOf(fapType)) return;
  Zel::raise<Zel::RangeError>("entry ", entryIndex, " of bank ", bank, " on ", fapType, " is not kept in ",
                              name());
}

std::optional<Vorn::FapType> TcamTableBase::typeKeptBeside(Vorn::FapType fapType) const {
  for (const auto& [laidOut, entries] : layout().entries) {
    if (laidOut != fapType && keepsImagesOf(laidOut)) return laidOut;
  }
  return std::nullopt;
}

Vorn::FapRevision TcamTableBase::fapRevOf(Vorn::FapType fapType) const {
  Vorn::FapRevMajor encoding = Vorn::majorUnknown;
  U32 encodingRows = 0;
  for (const auto& [major, properties] : fapRevProperties()->properties()) {
    if (!properties || Vorn::fapRevMajorToFapType(major) != fapType) continue;
    const U32 rows = properties->lifEntriesPerBank();
    if (encoding == Vorn::majorUnknown || rows > encodingRows || (rows == encodingRows && major < encoding)) {
      encoding = major;
      encodingRows = rows;
    }
  }
  // Only where the host removed the records of all the type's majors.
  if (encoding == Vorn::majorUnknown) return fapTypeToFapRevForTcamEntries(fapType, vornStatus());
  return {encoding, /*minor=*/0};
}

U32 TcamTableBase::actionSizeOf(Vorn::FapRevMajor major) {
  return tcamActionEntrySize(Vorn::FapRevision(major, /*minor=*/0).chipType());
}

U32 TcamTableBase::layoutTag() const {
  U32 tag = 0;
  for (const auto& [fapType, entries] : layout().entries) tag |= bitOf(fapType);
  return tag;
}

std::vector<std::pair<Vorn::FapType, U32>> TcamTableBase::entriesOfTag(U32 tag) const {
  std::vector<std::pair<Vorn::FapType, U32>> entries;
  for (U32 type = 0; type < 32; ++type) {
    if ((tag >> type & 1) == 0) continue;
    const Vorn::FapType fapType{type};
    if (!fapRevProperties()->typePropertiesHas(fapType)) return {};
    entries.emplace_back(fapType, fapRevProperties()->of(fapType).tcamEntriesPerBank());
  }
  return entries;
}

// An untagged region was cut for the FAP types present then, each with the same bytes for an entry as now.
std::vector<std::pair<Vorn::FapType, U32>> TcamTableBase::storedLayout(U32 oldTag, U64 oldSize) const {
  if (oldTag != 0) return entriesOfTag(oldTag);
  const U64 bytesPerEntry = size() / numTcamShadowEntries();
  std::vector<U32> candidates{layoutTag()};
  for (const auto& [fapType, entries] : layout().entries) candidates.push_back(bitOf(fapType));
  for (const U32 tag : candidates) {
    const auto entries = entriesOfTag(tag);
    if (U64{sumOf(entries)} * bytesPerEntry == oldSize) return entries;
  }
  return {};
}

void TcamTableBase::carry(std::span<const U8> old, U32 oldTag) {
  const auto before = storedLayout(oldTag, old.size());
  const U32 oldEntries = sumOf(before);
  const U32 images = std::max<U32>(sharedImagesPerEntry(), 1);
  if (oldEntries == 0 || old.size() % (U64{oldEntries} * images) != 0 ||
      old.size() < U64{oldEntries} * images) {
    ZEL_TRACE(0, name(), ": the layout before this one cut its region in a way that it cannot tell; its ",
              old.size(), " bytes of images are dropped");
    return;
  }
  if (sharedImagesPerEntry() != 0) return carryShared(old, oldEntries);
  carrySections(old, before);
}

// Each FAP type's section holds the same images in the same order in both regions, however large the
// sections are.
void TcamTableBase::carrySections(std::span<const U8> old,
                                  const std::vector<std::pair<Vorn::FapType, U32>>& before) {
  const U64 oldBytesPerEntry = old.size() / sumOf(before);
  const U64 bytesPerEntry = size() / numTcamShadowEntries();
  U64 oldOffset = 0;
  for (const auto& [fapType, entries] : before) {
    const auto section = old.subspan(oldOffset, entries * oldBytesPerEntry);
    oldOffset += section.size();
    const U64 kept =
        laidOutEntriesOf(fapType) == entries ? std::min(section.size(), entries * bytesPerEntry) : 0;
    doWriteTolvane(entriesBefore(fapType) * bytesPerEntry, section.data(), kept);
    traceDropped(section.subspan(kept), entrySize());
  }
  const auto carried = std::ranges::find_if(
      before, [this](const auto& section) { return laidOutEntriesOf(section.first) == section.second; });
  if (carried == before.end()) return;
  for (const auto& [fapType, entries] : layout().entries) {
    const bool cutAnew = std::ranges::none_of(
        before, [&](const auto& section) { return section.first == fapType && section.second == entries; });
    if (cutAnew) rebuildImagesOf(fapType, carried->first);
  }
}

// Image i lies at i times the image's size, which may have changed.
void TcamTableBase::carryShared(std::span<const U8> old, U32 oldEntries) {
  const U64 oldImageSize = old.size() / oldEntries / sharedImagesPerEntry();
  const U64 imageSize = size() / numTcamShadowEntries() / sharedImagesPerEntry();
  const U64 images = std::min(old.size() / oldImageSize, U64{size()} / imageSize);
  for (U64 image = 0; image < images; ++image) {
    doWriteTolvane(image * imageSize, &old[image * oldImageSize], std::min(oldImageSize, imageSize));
  }
  traceDropped(old.subspan(images * oldImageSize), oldImageSize);
}

void TcamTableBase::traceDropped(std::span<const U8> images, U64 imageSize) const {
  for (U64 at = 0; at < images.size(); at += imageSize) {
    const auto image = images.subspan(at, std::min(imageSize, images.size() - at));
    if (std::ranges::all_of(image, [](U8 byte) { return byte == 0; })) continue;
    ZEL_TRACE(0, name(), " has no room for ", image.size(),
              " bytes of images that the layout before this one held (", at,
              " bytes into what it drops); they are dropped");
  }
}

TcamTableBase::Image TcamTableBase::readImage(U32 offset, U32 length) const {
  Image image{};
  doReadTolvane(offset, image.data(), length);
  return image;
}

}  // namespace Hardware::VornTunnel
