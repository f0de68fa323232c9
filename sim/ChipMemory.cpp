#include "sim/ChipMemory.h"

#include <algorithm>
#include <atomic>

#include "base/zel/Assert.h"

namespace Sim {
namespace {

// The file is sparse, so only what is used takes room. This holds full tables on several FAPs.
constexpr U32 recordLimit = 1 << 23;
constexpr U32 bucketCount = 1 << 20;

// Keeps the stores on either side in order, as a process that dies between them leaves them.
void inOrder() { std::atomic_signal_fence(std::memory_order_seq_cst); }

}  // namespace

struct ChipMemory::Contents {
  std::span<const U32> span() const { return {words, size}; }

  U32 size;
  U32 words[maxWords];
};

// A record keeps its place for good, written or not, so a chain only ever grows at its head.
struct ChipMemory::Record {
  Place place;
  U32 next;
  Contents contents;
};

// Records are numbered from 1, so that a new file, all zeros, is an empty table.
struct ChipMemory::File {
  Counters counters;
  U32 lastRecord;
  U32 recordInWrite;
  Contents contentsInWrite;
  Hardware::ChipType chipTypes[Quillix::FapId::count];
  U32 buckets[bucketCount];
  Record records[recordLimit];
};

ChipMemory::ChipMemory(const Tolvane::StateDirectory& directory)
    : mapping_(directory, "chips", sizeof(File), Tolvane::SharedMapping::Access::peer),
      file_(*static_cast<File*>(static_cast<void*>(mapping_.bytes().data()))) {}

Hardware::ChipType ChipMemory::chipType(Quillix::FapId fap) const {
  return fap == Quillix::FapId::null() ? Hardware::ChipType::unknown : file_.chipTypes[fap.value()];
}

void ChipMemory::chipTypeIs(Quillix::FapId fap, Hardware::ChipType chipType) {
  ZEL_ASSERT(fap != Quillix::FapId::null());
  file_.chipTypes[fap.value()] = chipType;
}

ChipMemory::Counters& ChipMemory::counters() const { return file_.counters; }

std::span<const U32> ChipMemory::read(const Place& place) const {
  finishWrite();
  const Record* record = find(place, place.hash() % bucketCount);
  return record ? record->contents.span() : std::span<const U32>();
}

bool ChipMemory::write(const Place& place, std::span<const U32> words) {
  ZEL_SASSERT(words.size() <= maxWords, "no entry has ", words.size(), " words");
  finishWrite();
  const U32 bucket = place.hash() % bucketCount;
  Record* record = find(place, bucket);
  if (record ? std::ranges::equal(record->contents.span(), words) : words.empty()) return false;
  if (!record) record = &add(place, bucket);

  file_.contentsInWrite.size = static_cast<U32>(words.size());
  std::ranges::copy(words, file_.contentsInWrite.words);
  inOrder();
  file_.recordInWrite = static_cast<U32>(record - file_.records);
  finishWrite();
  return true;
}

void ChipMemory::forEach(const std::function<void(const Place&, std::span<const U32>)>& visit) const {
  finishWrite();
  for (const Record& record : std::span(file_.records + 1, file_.lastRecord)) {
    if (record.contents.size != 0) visit(record.place, record.contents.span());
  }
}

ChipMemory::Record* ChipMemory::find(const Place& place, U32 bucket) const {
  for (U32 number = file_.buckets[bucket]; number != 0; number = file_.records[number].next) {
    if (file_.records[number].place == place) return &file_.records[number];
  }
  return nullptr;
}

ChipMemory::Record& ChipMemory::add(const Place& place, U32 bucket) {
  ZEL_SASSERT(file_.lastRecord + 1 < recordLimit, "the simulated chips are out of memory");
  const U32 number = ++file_.lastRecord;
  Record& record = file_.records[number];
  record.place = place;
  record.next = file_.buckets[bucket];
  inOrder();
  file_.buckets[bucket] = number;
  return record;
}

// Also completes the write of a process that died in it.
void ChipMemory::finishWrite() const {
  if (file_.recordInWrite == 0) return;
  inOrder();
  file_.records[file_.recordInWrite].contents = file_.contentsInWrite;
  inOrder();
  file_.recordInWrite = 0;
  inOrder();
}

}  // namespace Sim
