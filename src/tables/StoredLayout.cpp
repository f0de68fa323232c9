#include "tables/StoredLayout.h"

#include <cstring>

#include "base/zel/Trace.h"
#include "platform/shadow/Stored.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {

// The file, in little-endian words: Record at 0, Copy at copyOffset, the kept bytes of the chunk from
// bytesOffset. A stored format.
struct StoredLayout::Record {
  static constexpr U32 recorded = 0x4c415931;  // "LAY1"

  U32 magic = 0;
  U32 majors = 0;
  U32 oldest = 0;
  U32 maxFaps = 0;
};

struct StoredLayout::Copy {
  static constexpr U32 whole = 0x4b455054;  // "KEPT"

  U32 magic = 0;  // `whole` only once the bytes and the record are in
  U32 reserved = 0;
  U64 length = 0;
  Record record;
};

namespace {

constexpr U64 copyOffset = 64;
constexpr U64 bytesOffset = 4096;  // a page, so that the copy's storage can be given back

// The majors of a chip type: no start serves another.
constexpr U32 chipMajors = [] {
  U32 majors = 0;
  for (U32 major = 0; major <= Zel::valueOf(Vorn::majorBcm88870); ++major) {
    if (Vorn::FapRevision(Vorn::FapRevMajor{major}, 0).chipType() != ChipType::unknown) {
      majors |= Vorn::SwitchLayout::bitOf(Vorn::FapRevMajor{major});
    }
  }
  return majors;
}();

// As a start records it: the majors of chips, and the type of the oldest of them, or where none is, the type
// that the switch last had.
constexpr bool isLayout(U32 majors, U32 oldest, U32 maxFaps) {
  if ((majors & ~chipMajors) != 0 || maxFaps > Quillix::FapId::count) return false;
  if (majors != 0) {
    return oldest == Zel::valueOf(Vorn::fapRevMajorToFapType(Vorn::SwitchLayout::lowestOf(majors)));
  }
  return oldest <= Zel::valueOf(Vorn::fapTypeJ3) && oldest != Zel::valueOf(Vorn::fapTypeLegacy);
}

}  // namespace

StoredLayout::StoredLayout(Tolvane::TolvaneChunk& chunk)
    : chunk_(chunk),
      file_(chunk.directory(), "layout-" + chunk.name(), bytesOffset + chunk.size(),
            Tolvane::SharedMapping::Access::owner) {
  static_assert(sizeof(Record) == 16 && sizeof(Copy) == 32 && copyOffset + sizeof(Copy) <= bytesOffset);
  const auto bytes = file_.bytes();
  if (keeping()) {
    const auto copy = ShadowLib::fetch<Copy>(&bytes[copyOffset]);
    ZEL_TRACE(0, "A change of the layout of local memory was interrupted: the ", copy.length,
              " bytes that it kept are put back");
    chunk_.write(0, &bytes[bytesOffset], copy.length);
    file_.willStore(U64{0}, sizeof copy.record);
    std::memcpy(bytes.data(), &copy.record, sizeof copy.record);
  }

  const auto record = ShadowLib::fetch<Record>(bytes.data());
  if (record.magic != Record::recorded) return;
  if (!isLayout(record.majors, record.oldest, record.maxFaps)) {
    ZEL_TRACE(0, "The recorded layout of local memory is damaged: the layout follows the chips present");
    return;
  }
  recorded_ = {record.majors, Vorn::FapType{record.oldest}, record.maxFaps};
}

Vorn::SwitchLayout StoredLayout::toServe(const Vorn::Status& status) const {
  return recorded_.joinedWith(status.layoutOfFapsPresent());
}

bool StoredLayout::keeping() const {
  const auto copy = ShadowLib::fetch<Copy>(&file_.bytes()[copyOffset]);
  return copy.magic == Copy::whole && copy.length <= chunk_.size();
}

void StoredLayout::keep(U64 length) {
  if (keeping()) return;
  const auto bytes = file_.bytes();
  file_.willStore(bytesOffset, length);
  chunk_.read(0, &bytes[bytesOffset], length);
  Copy copy{.length = length, .record = ShadowLib::fetch<Record>(bytes.data())};
  file_.willStore(copyOffset, sizeof copy);
  std::memcpy(&bytes[copyOffset], &copy, sizeof copy);
  file_.willStore(copyOffset, sizeof Copy::whole);
  ShadowLib::commit(&bytes[copyOffset], Copy::whole);
  ZEL_TRACE(0, "Local memory is laid out anew: ", length, " bytes are kept until the new layout is whole");
}

void StoredLayout::recordIs(const Vorn::SwitchLayout& layout) {
  ZEL_SASSERT(keeping(), "the layout is recorded only while a copy is kept");
  const Record record{Record::recorded, layout.majors(), Zel::valueOf(layout.oldest()), layout.maxFaps()};
  file_.willStore(U64{0}, sizeof record);
  std::memcpy(file_.bytes().data(), &record, sizeof record);
  recorded_ = layout;
}

void StoredLayout::drop() {
  if (!keeping()) return;
  file_.willStore(copyOffset, sizeof(U32));
  ShadowLib::commit<U32>(&file_.bytes()[copyOffset], 0);
  file_.discardFrom(bytesOffset);
}

}  // namespace Hardware::VornTunnel
