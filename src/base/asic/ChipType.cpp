/*
 * Turns a chip type into text for streams, with a fixed name for each listed value and a number
 * for the rest.
 */
#include "base/asic/ChipType.h"

#include <ostream>

namespace Hardware {

std::ostream& operator<<(std::ostream& out, const ChipType& chipType) {
  switch (chipType) {
    case ChipType::bcm88375A0: return out << "BCM88375_A0";
    case ChipType::bcm88375B0: return out << "BCM88375_B0";
    case ChipType::bcm88470A0: return out << "BCM88470_A0";
    case ChipType::bcm88470B0: return out << "BCM88470_B0";
    case ChipType::bcm88680A0: return out << "BCM88680_A0";
    case ChipType::bcm88690B0: return out << "BCM88690_B0";
    case ChipType::bcm88800A0: return out << "BCM88800_A0";
    case ChipType::bcm88850A0: return out << "BCM88850_A0";
    case ChipType::bcm88859A2: return out << "BCM88859_A2";
    case ChipType::bcm88480A0: return out << "BCM88480_A0";
    case ChipType::bcm88480B0: return out << "BCM88480_B0";
    case ChipType::bcm88860A0: return out << "BCM88860_A0";
    case ChipType::bcm88890A0: return out << "BCM88890_A0";
    case ChipType::bcm88870A0: return out << "BCM88870_A0";
    case ChipType::software: return out << "Software";
    // A U8 would print as a character, so the cast makes it a number: unknown comes out as "0",
    // and a value with no enumerator, such as 9, as "9".
    default: return out << static_cast<unsigned>(chipType);
  }
}

}  // namespace Hardware
