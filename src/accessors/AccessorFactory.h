// Accessors by class name ("LifTable"), for callers that know a table only by its name. A name that no class
// has ends the process.
#pragma once

#include <memory>

#include "base/asic/AsicBase.h"

namespace Hardware {

// A new accessor that owns its entry: all zeros but the discriminators. The class must have the pair.
std::shared_ptr<AsicUtils::AsicBase> stringObj(const Pilko::String& name, ChipType chipType, U8 variant);

bool chipTypeVariantValid(const Pilko::String& name, ChipType chipType, U8 variant);

}  // namespace Hardware
