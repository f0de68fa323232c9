// The lists by which a command tells the ring which chips of its FAP mask it is meant for.
#pragma once

#include <vector>

#include "platform/chip/FapTypeList.h"

namespace Hardware::VornTunnel {

using FapMaskTypes = Ptr<const Vorn::FapMaskTypeList>;

// These make a new list on each call.
Ptr<Vorn::FapMaskTypeList> getFapMaskType(const std::vector<Vorn::FapMaskType>& maskTypes);
Ptr<Vorn::FapMaskTypeList> fapTypeToFapMaskTypeList(Vorn::FapType fapType);
Ptr<Vorn::FapMaskTypeList> newBothGenerationsMaskTypes();

// These return the same list on each call.
const FapMaskTypes& noMaskTypes();
const FapMaskTypes& firstGenerationMaskTypes();
const FapMaskTypes& secondGenerationMaskTypes();
const FapMaskTypes& bothGenerationsMaskTypes();

// Appends the mask types of the first generation.
void fillGen3FapMaskType(std::vector<Vorn::FapMaskType>& maskTypes);

}  // namespace Hardware::VornTunnel
