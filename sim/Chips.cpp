/*
 * Carries out the commands sent to the simulated chips and gives access to what the chips then
 * hold. execute() works out places and words by opcode, and its writes go through store(), which
 * reports and counts them on their way to the memory. The queries walk the written places, so an
 * erased place looks like one never written. hold() and release() control when the chips turn
 * busy.
 */
#include "sim/Chips.h"

#include <algorithm>
#include <cstring>

#include "platform/mdb/Utils.h"

namespace Sim {

using Quillix::Opcode;
using Quillix::Route;
using Quillix::SchanCmdletBuf;

// The parameter has been moved from by the time memory_ is made, so memory_ uses directory_, which
// must be declared before it.
Chips::Chips(Ptr<const Tolvane::StateDirectory> directory)
    : directory_(std::move(directory)), memory_(*directory_) {}

void Chips::chipTypeIs(Quillix::FapId fap, Hardware::ChipType type) {
  if (chipType(fap) == type) return;
  // Wiped while the old type still stands, so that a process dying in between never leaves the new
  // type with old contents.
  wipe(fap);
  memory_.chipTypeIs(fap, type);
}

void Chips::wipe(Quillix::FapId fap) {
  // Goes straight to the memory, past onWrite and the counters. Writing during the walk is
  // possible because an erased record keeps its place.
  memory_.forEach([&](const Place& place, auto) {
    if (place.fap == fap.value()) memory_.write(place, {});
  });
}

void Chips::hold(U64 cmdlets) {
  // Zero means that no countdown runs. hold(2) lets two more cmdlets through and turns busy after
  // the second; hold(0) turns busy at once.
  cmdletsUntilHeld_ = cmdlets;
  busyIs(cmdlets == 0);
}

void Chips::release() {
  cmdletsUntilHeld_ = 0;
  busyIs(false);
}

Words Chips::read(const Place& place) const {
  // Copied, because the memory's words last only until the next write.
  const auto words = memory_.read(place);
  return {words.begin(), words.end()};
}

Image Chips::image(const Quillix::Fapmask& faps) const {
  return select([&](const Place& place) { return faps.fapId(place.fap); });
}

bool Chips::holds(const Image& image) const {
  size_t places = 0;
  bool same = true;
  memory_.forEach([&](const Place& place, std::span<const U32> words) {
    ++places;
    if (!same) return;
    const auto found = image.find(place);
    same = found != image.end() && std::ranges::equal(found->second, words);
  });
  // The count catches places that only the image has: two matching places on the chips do not
  // equal an image of three. All FAPs count, so an image of some of them fails if another holds
  // anything.
  return same && places == image.size();
}

Image Chips::tableOf(const Place& place) const {
  return select([&](const Place& other) { return other.inTableOf(place); });
}

Image Chips::select(const std::function<bool(const Place&)>& wanted) const {
  Image image;
  memory_.forEach([&](const Place& place, std::span<const U32> words) {
    if (wanted(place)) image.try_emplace(place, words.begin(), words.end());
  });
  return image;
}

void Chips::execute(const Route& route, const SchanCmdletBuf& cmdlet) {
  const Hardware::ChipType type = chipType(route.fap);
  ZEL_SASSERT(type != Hardware::ChipType::unknown, "FAP ", route.fap, " has no chip");
  if (onCmdlet) onCmdlet(route, cmdlet);

  // To the memory, a write of no words would be an erasure.
  const auto data = [&] {
    ZEL_SASSERT(route.wordCount > SchanCmdletBuf::dataWord, "the write carries no data");
    return std::span(cmdlet.words + SchanCmdletBuf::dataWord, cmdlet.words + route.wordCount);
  };
  switch (const Opcode opcode = cmdlet.header().opcode) {
    case Opcode::memoryWrite: store(addressed(route, cmdlet, Space::memory), data()); break;
    case Opcode::registerWrite: store(addressed(route, cmdlet, Space::registers), data()); break;
    case Opcode::dmaDownload: download(route, cmdlet); break;
    case Opcode::exactMatchBulk: bulk(route, cmdlet); break;
    case Opcode::exactMatchRequest:
    case Opcode::exactMatchWrite: {
      const KeyChange change = decoder_.decode(type, route, cmdlet);
      store(change.place, change.words);
      break;
    }
    default: ZEL_FAIL("false", "FAP ", route.fap, " knows no opcode ", opcode);
  }
  // Counted after the work, so the cmdlet that ends the countdown is still carried out.
  if (cmdletsUntilHeld_ != 0 && --cmdletsUntilHeld_ == 0) busyIs(true);
}

Place Chips::addressed(const Route& route, const SchanCmdletBuf& cmdlet, Space space) const {
  // Both conditions are needed: a managed table on a chip without MDB is still placed by block,
  // access type and address.
  if (route.managedTable &&
      VornMdb::Constants::fapRevMajorHasMdb(chipTypeToFapRevMajor(chipType(route.fap)))) {
    return Place::managed(route.fap, *route.managedTable, route.entryIndex);
  }
  const Quillix::CmdletHeader header = cmdlet.header();
  return Place::at(route.fap, space, header.dstBlk, header.accType, cmdlet.address());
}

void Chips::download(const Route& route, const SchanCmdletBuf& cmdlet) {
  ZEL_ASSERT(route.wordCount >= SchanCmdletBuf::dmaDownloadWords);
  const auto [address, entrySize, count, skipOddRows] = cmdlet.dmaDownload();
  U32 row[ChipMemory::maxWords];
  ZEL_SASSERT(entrySize != 0 && entrySize % sizeof(U32) == 0 && entrySize <= sizeof row, "no entry has ",
              entrySize, " bytes");

  const std::span<const U8> source = directory_->bus().resolve(address, U64{entrySize} * count);
  Place place = addressed(route, cmdlet, Space::memory);
  // With entries of 12 bytes and a count of 3, rows of three words start at 0, 12 and 24. They go
  // to indices i, i+1 and i+2, or to i, i+2 and i+4 if odd rows are skipped.
  for (size_t offset = 0; offset < source.size(); offset += entrySize) {
    std::memcpy(row, &source[offset], entrySize);
    store(place, {row, entrySize / sizeof(U32)});
    place.index += skipOddRows ? 2 : 1;
  }
}

// A table is cut into equal slices, and a key lies in the one that its hash selects. The dump of a slice
// holds the first words of as many of its entries as fit, and zeros after them.
void Chips::bulk(const Route& route, const SchanCmdletBuf& cmdlet) {
  enum Word : U32 { clearWord = 2, dumpAddressWord, firstEntryWord = 5, lastEntryWord };
  constexpr U32 slices = 128;
  constexpr size_t dumpEntryBytes = 12;

  ZEL_ASSERT(route.wordCount > lastEntryWord && cmdlet.words[firstEntryWord] <= cmdlet.words[lastEntryWord]);
  // Entries 256 to 511 make 256 entries and slice 1, which takes the keys whose hash leaves 1 when
  // divided by 128. The range must not be reversed, and the 64-bit sum keeps a full 32-bit range
  // from wrapping to a zero divisor.
  const U64 sliceEntries = U64{cmdlet.words[lastEntryWord]} - cmdlet.words[firstEntryWord] + 1;
  const U64 slice = cmdlet.words[firstEntryWord] / sliceEntries;
  const Place table = selectedTable(route.fap, cmdlet.address());

  std::span<U8> dump;
  if (const U64 address = cmdlet.doubleWord(dumpAddressWord)) {
    dump = directory_->bus().resolve(address, sliceEntries * dumpEntryBytes);
    std::ranges::fill(dump, 0);
  }
  memory_.forEach([&](const Place& place, std::span<const U32> words) {
    if (!place.inTableOf(table) || place.hash() % slices != slice) return;
    // The span is empty if no dump was asked for or once it is full; clearing goes on either way.
    // The copy must precede the clearing, which overwrites the words.
    if (!dump.empty()) {
      std::memcpy(dump.data(), words.data(), std::min(dumpEntryBytes, words.size_bytes()));
      dump = dump.subspan(dumpEntryBytes);
    }
    if (cmdlet.words[clearWord]) store(place, {});
  });
}

void Chips::store(const Place& place, std::span<const U32> words) {
  // Called before the write, so the hook gets the old words and the new. Storing the same words
  // twice at a new place adds two writes but one change.
  if (onWrite) onWrite(place, read(place), {words.begin(), words.end()});
  ++memory_.counters().writes;
  if (memory_.write(place, words)) ++memory_.counters().changes;
}

}  // namespace Sim
