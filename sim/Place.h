// Where something lies in the simulated chips, and what lies there.
#pragma once

#include <map>
#include <vector>

#include "platform/chip/Fapmask.h"
#include "platform/mdb/TableIds.h"

namespace Sim {

ZEL_ENUM(Space, U8, memory, registers, managed, exactMatch)

// Stored as it stands in the chips' file.
struct Place {
  static Place at(Quillix::FapId fap, Space space, U32 block, U32 accessType, U32 address) {
    return {fap.value(), space, static_cast<U16>(block), static_cast<U16>(accessType), 0, address};
  }
  // On Jericho2 the managed tables share block and addresses, so their entries go by table and index.
  static Place managed(Quillix::FapId fap, VornMdb::ManagedTableId table, U32 entryIndex) {
    return {fap.value(), Space::managed, Zel::valueOf(table), 0, 0, entryIndex};
  }
  // The first place of an exact-match table.
  static Place exactMatch(Quillix::FapId fap, VornMdb::PhysicalTableId table, U8 core = 0) {
    return {fap.value(), Space::exactMatch, Zel::valueOf(table), core};
  }

  bool inTableOf(const Place& other) const {
    return fap == other.fap && space == other.space && table == other.table && instance == other.instance;
  }

  auto operator<=>(const Place&) const = default;
  U64 hash() const;
  friend std::ostream& operator<<(std::ostream& out, const Place& place);

  U8 fap = 0;
  Space space = Space::memory;
  U16 table = 0;      // the block, or the id of the managed or physical table
  U16 instance = 0;   // the access type, or the core of an exact-match table
  U16 keyFormat = 0;  // tells apart the kinds of key that share an exact-match table
  U64 index = 0;      // the address, the entry index, or the low half of the key
  U64 keyHigh = 0;
};
static_assert(sizeof(Place) == 24);

// The data words of one place. Empty where nothing is written, which is not the same as zeros.
using Words = std::vector<U32>;

using Image = std::map<Place, Words>;

}  // namespace Sim
