// The model of a packet chip. Together with a variant it selects the layout of a table entry.
#pragma once

#include <iosfwd>

#include "base/pilko/Types.h"

namespace Hardware {

enum class ChipType : U8 {
  unknown = 0,
  // First generation.
  bcm88375A0 = 4,
  bcm88375B0 = 5,
  bcm88470A0 = 6,
  bcm88470B0 = 7,
  bcm88680A0 = 8,
  // Second generation.
  bcm88690B0 = 10,
  bcm88800A0 = 11,
  bcm88850A0 = 12,
  bcm88859A2 = 14,
  bcm88480A0 = 15,
  bcm88480B0 = 16,
  // Later chips, of which only the sniff action table is known.
  bcm88860A0 = 17,
  bcm88890A0 = 20,
  bcm88870A0 = 25,
  // No chip: the in-LIF format that only software holds.
  software = 31,
};

// Prints the name ("BCM88690_B0"), or the number of a chip type that has none.
std::ostream& operator<<(std::ostream& out, const ChipType& chipType);

}  // namespace Hardware
