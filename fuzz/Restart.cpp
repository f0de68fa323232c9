// A new agent over the local memory of a killed one, which the input damages first.
//
// For each generation a killed agent's state directory is made once, when an input first asks for it, with
// requests on every road, and kept in memory. Each input then lays that directory down again, damages the
// shadows and starts an agent on it, which serves the same requests. Nothing may end the process, and no
// index may have two owners.
//
// The input: one byte for the generation (first, second, mixed), then any number of damages of eight bytes:
//
//   place   which table's records, which table's frame (its header and the trailer before it), or the
//           exact-match region behind the tables
//   record  (2 bytes) which record; below 0x8000 one of those that the killed agent wrote (of the exact-match
//           region, whose records are 64-byte blocks, also each block behind one), else any
//   at      (2 bytes) which byte of it
//   kind    flip a bit, set a byte, set a word to ones, fill with 0xff, fill with 0, copy the eight bytes
//           there from another record, set a word to a count
//   value   (2 bytes) the bit, the byte, the record to copy from or the count
//
// VORN_FUZZ_VERBOSE=1 lists the places of each generation, and VORN_FUZZ_SKIP=J2EedbAcTable,AradIhpLifTable
// leaves those tables undamaged.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/zel/Output.h"
#include "fuzz/Switch.h"
#include "platform/memory/HwTableBase.h"

namespace {

using Pilko::String;
namespace fs = std::filesystem;

constexpr std::string_view generations[] = {"first", "second", "mixed"};
constexpr U32 pageBytes = 4096, blockBytes = 64;

template <class T>
bool allZero(std::span<const T> bytes) {
  static constexpr std::array<T, pageBytes> zeros{};
  for (size_t at = 0; at < bytes.size(); at += pageBytes) {
    const size_t length = std::min<size_t>(pageBytes, bytes.size() - at);
    if (std::memcmp(&bytes[at], zeros.data(), length) != 0) return false;
  }
  return true;
}

// The files of a state directory, without their pages of zeros.
class Snapshot {
 public:
  explicit Snapshot(const String& directory) {
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
      File& file = files_[entry.path().filename()];
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<char> page(pageBytes);
      for (U64 offset = 0; in.read(page.data(), pageBytes) || in.gcount() > 0; offset += in.gcount()) {
        page.resize(in.gcount());
        if (!allZero(std::span<const char>(page))) file.pages.emplace_back(offset, page);
        file.size = offset + in.gcount();
        page.resize(pageBytes);
      }
    }
  }

  void layDown(const String& directory) const {
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
    for (const auto& [name, file] : files_) {
      std::ofstream out(fs::path(directory) / name, std::ios::binary);
      for (const auto& [offset, page] : file.pages) out.seekp(offset).write(page.data(), page.size());
      out.close();
      fs::resize_file(fs::path(directory) / name, file.size);
    }
  }

 private:
  struct File {
    U64 size = 0;
    std::vector<std::pair<U64, std::vector<char>>> pages;
  };
  std::map<String, File> files_;
};

// A stretch of local memory, and the records in it.
struct Area {
  String name;
  U64 offset, recordBytes, records;
  std::vector<U32> written;  // the records that are not all zeros
};

struct Pristine {
  Snapshot snapshot;
  std::vector<Area> records, frames;
  Area exactMatch;
};

std::vector<U32> writtenOf(const Tolvane::TolvaneChunk& memory, const Area& area) {
  std::vector<U32> written;
  for (U32 record = 0; record < area.records; ++record) {
    if (!allZero(memory.bytes(area.offset + record * area.recordBytes, area.recordBytes))) {
      written.push_back(record);
    }
  }
  return written;
}

// The tables' data areas in the order of their offsets, the frames between them, and what lies behind.
void learnLayout(Fuzz::Switch& agent, Pristine& pristine) {
  std::map<U64, const Hardware::Vorn::HwTableBase*> tables;
  for (const auto& [name, table] : agent.hwShadow->table()) {
    const auto* shadow = dynamic_cast<const Hardware::Vorn::HwTableBase*>(table.get());
    if (shadow && shadow->tolvaneOffset() != 0 && shadow->entrySize() != 0 &&
        shadow->size() >= shadow->entrySize()) {
      tables[shadow->tolvaneOffset()] = shadow;
    }
  }
  const Tolvane::TolvaneChunk& memory = *agent.localMemory;
  U64 end = 0;
  for (const auto& [offset, shadow] : tables) {
    pristine.frames.push_back({shadow->name() + " frame", end, offset - end, 1});
    pristine.records.push_back(
        {shadow->name(), offset, shadow->entrySize(), shadow->size() / shadow->entrySize()});
    end = offset + shadow->size();
  }
  pristine.exactMatch = {"exact-match region", end, blockBytes, (memory.size() - end) / blockBytes};
  // An area's header lies in the block behind its label, and is all zeros while the table is empty.
  std::set<U32> exactMatch;
  for (const U32 block : writtenOf(memory, pristine.exactMatch)) exactMatch.insert({block, block + 1});
  pristine.exactMatch.written.assign(exactMatch.begin(), exactMatch.end());
  for (Area& area : pristine.records) area.written = writtenOf(memory, area);
}

// VORN_FUZZ_VERBOSE=1 lists the places that the first byte of a damage chooses.
void listPlaces(std::string_view generation, const Pristine& pristine) {
  if (!std::getenv("VORN_FUZZ_VERBOSE")) return;
  const auto list = [&](size_t place, const Area& area) {
    std::fprintf(stderr, "%.*s place %zu: %s, %llu records of %llu bytes, %zu written\n",
                 int(generation.size()), generation.data(), place, area.name.c_str(),
                 static_cast<unsigned long long>(area.records),
                 static_cast<unsigned long long>(area.recordBytes), area.written.size());
  };
  const size_t tables = pristine.records.size();
  for (size_t i = 0; i < tables; ++i) list(i, pristine.records[i]);
  for (size_t i = 0; i < tables; ++i) list(tables + i, pristine.frames[i]);
  list(2 * tables, pristine.exactMatch);
}

// Ends this process once the agent has served every road, as a kill would.
[[noreturn]] void serveAndDie(std::string_view generation, const String& directory) {
  Fuzz::Switch agent(generation, directory, /*download=*/true);
  agent.start();
  agent.request(Fuzz::everyRoad(generation));
  agent.finish();
  raise(SIGKILL);
  _exit(1);
}

std::optional<Sim::TemporaryDirectory> work;

void restart(std::string_view generation, const Pristine& pristine, const auto& damage) {
  const Zel::Capture quiet;
  pristine.snapshot.layDown(work->path());
  Fuzz::Switch agent(generation, work->path(), /*download=*/true);
  damage(*agent.localMemory);
  agent.start();
  agent.request(Fuzz::everyRoad(generation));
  agent.finish();
  agent.expectOneOwnerEach();
}

// Made on first use, so that one input alone makes only its generation's.
const Pristine& pristineOf(std::string_view generation) {
  static std::map<std::string_view, Pristine> pristines;
  if (const auto found = pristines.find(generation); found != pristines.end()) return found->second;
  if (!work) work.emplace();
  const Sim::TemporaryDirectory killed;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) serveAndDie(generation, killed.path());
  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(child, &status, 0);  // the fuzzer's timer interrupts it
  } while (waited < 0 && errno == EINTR);
  if (waited != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
    std::fprintf(stderr, "the agent that was to be killed ended with status %d\n", status);
    std::abort();
  }
  Pristine& pristine =
      pristines.emplace(generation, Pristine{Snapshot(killed.path()), {}, {}, {}}).first->second;
  restart(generation, pristine, [](Tolvane::TolvaneChunk&) {});
  // The layout, from an agent that finds the undamaged directory.
  pristine.snapshot.layDown(work->path());
  Fuzz::Switch agent(generation, work->path(), /*download=*/false);
  agent.start();
  learnLayout(agent, pristine);
  listPlaces(generation, pristine);
  return pristine;
}

void damage(Tolvane::TolvaneChunk& memory, const Pristine& pristine, std::span<const U8> input) {
  const auto u16 = [&](size_t at) { return static_cast<U16>(input[at] | input[at + 1] << 8); };
  const size_t places = 2 * pristine.records.size() + 1;
  const U8 place = input[0];
  const U16 record = u16(1), at = u16(3), value = u16(6);
  const U8 kind = input[5];

  const bool isRecord = place % places < pristine.records.size();
  const Area& area = isRecord                      ? pristine.records[place % places]
                     : place % places + 1 < places ? pristine.frames[place % places - pristine.records.size()]
                                                   : pristine.exactMatch;
  if (area.records == 0 || area.recordBytes == 0 || Fuzz::skipped(area.name)) return;
  const auto recordAt = [&](U16 chosen) {
    return chosen < 0x8000 && !area.written.empty() ? area.written[chosen % area.written.size()]
                                                    : chosen % area.records;
  };
  const std::span<U8> bytes =
      memory.bytes(area.offset + recordAt(record) * area.recordBytes, area.recordBytes);
  const size_t byte = at % bytes.size(), word = byte / 4 * 4, word8 = byte / 8 * 8;
  switch (kind % 7) {
    case 0: bytes[byte] ^= 1 << value % 8; break;
    case 1: bytes[byte] = value; break;
    case 2:
      if (word + 4 <= bytes.size()) std::memset(&bytes[word], 0xff, 4);
      break;
    case 3: std::ranges::fill(bytes, 0xff); break;
    case 4: std::ranges::fill(bytes, 0); break;
    case 5:
      if (word8 + 8 <= bytes.size()) {
        const U64 from = area.offset + recordAt(value) * area.recordBytes + word8;
        std::memmove(&bytes[word8], memory.bytes(from, 8).data(), 8);
      }
      break;
    case 6:
      if (word + 4 <= bytes.size()) {
        const U32 count = value;
        std::memcpy(&bytes[word], &count, 4);
      }
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const U8* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view generation = generations[data[0] % std::size(generations)];
  const Pristine& pristine = pristineOf(generation);
  constexpr size_t damageBytes = 8;
  restart(generation, pristine, [&](Tolvane::TolvaneChunk& memory) {
    for (size_t at = 1; at + damageBytes <= size; at += damageBytes)
      damage(memory, pristine, {data + at, damageBytes});
  });
  return 0;
}
