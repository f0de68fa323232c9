// How a simulated chip reads the messages for its exact-match tables.
#pragma once

#include <span>

#include "base/asic/ChipType.h"
#include "platform/schan/SchanDevice.h"
#include "sim/Place.h"

namespace Sim {

// The first generation's messages, and bulk messages, name these tables by number and not by route.
inline constexpr auto isemA = VornMdb::PhysicalTableId::physicalTableIsem1;
inline constexpr auto isemB = VornMdb::PhysicalTableId::physicalTableIsem2;
inline constexpr auto esem = VornMdb::PhysicalTableId::physicalTableEsem;

// The table that such a message's address word selects. Any other number ends the process.
Place selectedTable(Quillix::FapId fap, U32 selector);

// What an add or a delete does to a table.
struct KeyChange {
  Place place;
  // The request as it was sent, which its accessor can decode; for a PlainEmRequest the payload. Empty for a
  // delete.
  std::span<const U32> words;
};

class RequestDecoder {
 public:
  // The result points into `cmdlet`.
  KeyChange decode(Hardware::ChipType chipType, const Quillix::Route& route,
                   const Quillix::SchanCmdletBuf& cmdlet);

 private:
  // Requests come in runs of one kind, so the search for a variant starts from the last one found.
  U8 isemVariant_ = 0;
  U8 esemVariant_ = 0;
};

}  // namespace Sim
