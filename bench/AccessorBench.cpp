// Filling an entry through an accessor, against the least that any code could do with offsets it must look
// up.
#include <cstring>

#include "Allocations.h"
#include "Limits.h"
#include "accessors/LifTable.h"

namespace {

using Hardware::ChipType;
using Hardware::LifTable;

constexpr int entryBytes = LifTable::storageBytes;

struct AccessorFill {
  void step() {
    // Makes the compiler treat the inputs as unknown, so that it cannot work out field positions
    // or stored bits at compile time.
    benchmark::DoNotOptimize(chip);
    benchmark::DoNotOptimize(variant);
    benchmark::DoNotOptimize(value);
    LifTable entry(chip, buf, sizeof buf, /*existing=*/false, variant);
    entry.statObjectCmdIs(value);
    entry.statObjectIdIs(value);
    entry.serviceTypeIs(value);
    entry.actionProfileIdxIs(value);
    entry.terminationTypeIs(value);
    entry.vsiIs(value);
    entry.destinationIs(value);
    entry.qosProfileIs(value);
    entry.inLifProfileIs(value);
    entry.globOutLifIs(value);
    entry.protectionPointerIs(value);
    entry.globInLifIs(value);
    benchmark::DoNotOptimize(buf);
  }

  alignas(U32) U8 buf[entryBytes] = {};
  ChipType chip = ChipType::bcm88690B0;
  U8 variant = 3;
  U8 value = 1;
};

// Replaces the bits under `mask` and keeps the rest of the word. The caller must keep `bits`
// within `mask`, since stray ones would be ORed into neighbouring fields.
void merge(U8* at, U32 mask, U32 bits) {
  U32 word;
  std::memcpy(&word, at, sizeof word);
  word = (word & ~mask) | bits;
  std::memcpy(at, &word, sizeof word);
}

struct PlainFill {
  void step() {
    // Forces the offsets and widths to be loaded in each step; as known constants they could be
    // folded into the masks.
    benchmark::DoNotOptimize(fields);
    benchmark::DoNotOptimize(value);
    for (const auto [offset, width] : fields) {
      constexpr int wordBits = AsicUtils::wordBits;
      U8* at = buf + offset / wordBits * sizeof(U32);
      // A field may straddle two words: {29, 17} has its low 3 bits at the top of word 0 and the
      // other 14 in word 1. The 64-bit mask holds both parts, and the first merge takes its low 32
      // bits.
      const U64 mask = ((U64{1} << width) - 1) << offset % wordBits;
      const U64 bits = U64{value} << offset % wordBits;
      merge(at, mask, bits);
      // {75, 21} ends exactly at bit 96, so its upper mask is zero and the next word is left
      // alone.
      if (mask >> wordBits) merge(at + sizeof(U32), mask >> wordBits, bits >> wordBits);
    }
    benchmark::DoNotOptimize(buf);
  }

  alignas(U32) U8 buf[entryBytes] = {};
  struct {
    U16 offset, width;
  } fields[12] = {{24, 5},  {29, 17}, {46, 3},  {49, 3},   {52, 3},   {58, 17},
                  {75, 21}, {96, 10}, {106, 8}, {114, 22}, {138, 14}, {152, 22}};
  U8 value = 1;
};

// Each turn counts its allocations as well as its time.
Bench::Loop accessorFill() {
  return [fill = std::make_shared<AccessorFill>(), batch = U64(1)](Bench::Round& round) mutable {
    const size_t before = Bench::allocations();
    const double seconds = Bench::turn([&] { fill->step(); }, batch);
    // Read before the results are stored, as storing them may allocate. It is the whole turn's
    // total, not a figure per step.
    const size_t allocations = Bench::allocations() - before;
    round.seconds["accessorFill"] = seconds;
    round.counters["accessorFill"]["allocations"] = double(allocations);
  };
}

const bool loops[] = {Bench::loop({"accessorFill"}, accessorFill), Bench::turns<PlainFill>("plainFill", 1)};

const auto timeLimit =
    Bench::Limit::ratio("Accessor and 12 setters / plain word updates", "accessorFill", "plainFill", 2);
const auto memoryLimit =
    Bench::Limit::counter("Accessor and 12 setters: allocations", "accessorFill", "allocations", 0);

}  // namespace
