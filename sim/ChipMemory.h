// The contents of all simulated chips: a hash table in a file of the state directory, which any process may
// open. A process that is killed in the middle of a write leaves the old words or the new, never a mixture.
#pragma once

#include <functional>
#include <span>

#include "base/asic/ChipType.h"
#include "platform/memory/SharedMapping.h"
#include "sim/Place.h"

namespace Sim {

class ChipMemory {
 public:
  // The widest entry of any table.
  static constexpr U32 maxWords = 20;

  explicit ChipMemory(const Tolvane::StateDirectory& directory);

  Hardware::ChipType chipType(Quillix::FapId fap) const;
  void chipTypeIs(Quillix::FapId fap, Hardware::ChipType chipType);

  // The words last until the next write.
  std::span<const U32> read(const Place& place) const;
  // No words make the place unwritten. Tells whether anything changed.
  bool write(const Place& place, std::span<const U32> words);
  // Visits every written place, in the order in which they were first written.
  void forEach(const std::function<void(const Place&, std::span<const U32>)>& visit) const;

  // Kept in the file for the chips, so that they outlive the process too.
  struct Counters {
    U64 writes;
    U64 changes;
  };
  Counters& counters() const;

 private:
  struct Contents;
  struct Record;
  struct File;

  Record* find(const Place& place, U32 bucket) const;
  Record& add(const Place& place, U32 bucket);
  void finishWrite() const;

  Tolvane::SharedMapping mapping_;
  File& file_;
};

}  // namespace Sim
